#include <QApplication>
#include <exception>
#include <memory>
#include <optional>

#include "mail/project/AutoExecFile.h"
#include "mail/project/ConfigFile.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ApplicationSetup.h"
#include "ui/common/FontConfigPreload.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UnattendedUiServices.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/DataModuleTagEdit.h"

namespace {

bool IsUnattended(int argc, char* argv[]) {
    TAutoExecFile arguments = TAutoExecFile::Create();
    for (int i = 1; i < argc; ++i)
        arguments.AddParam(QString::fromLocal8Bit(argv[i]));
    return arguments.GetAutoExec();
}

}  // namespace

int main(int argc, char* argv[]) {
    const TFontConfigPreload fonts;
    // An unattended run without a display (a scheduled job) has no one to see it or answer it: it
    // runs offscreen and answers for itself, rather than failing to start or waiting for ever.
    const bool unattendedWithoutDisplay = IsUnattended(argc, argv) && !HasDisplay();
    if (unattendedWithoutDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    SetUpApplication(app);
    TUnattendedUiServices unattended;
    std::optional<TUiServicesScope> services;
    if (unattendedWithoutDisplay)
        services.emplace(unattended);
    // The process-wide settings and CSV live from here until every window is gone.
    TConfigFile& settings = TConfigFile::GetInstance();
    // The tag editor's module before the main window: the template frame's buttons use it.
    TDataModuleTagEdit tagEdit;
    std::unique_ptr<TFormMain> form;
    try {
        form = std::make_unique<TFormMain>(settings, TGlobalCsv::GetInstance(),
                                           QApplication::arguments().mid(1));
    } catch (...) {
        ShowHandlerFailure(nullptr, std::current_exception());
        return 1;
    }
    QApplication::exec();
    // An unattended run that did not succeed reports it to its caller; so does one that had to
    // answer for its absent user.
    const int exitCode = unattended.HasAnswered() ? 1 : form->GetExitCode();
    form.reset();
    TConfigFile::Clear();
    return exitCode;
}
