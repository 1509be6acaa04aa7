#include <QApplication>
#include <exception>
#include <memory>

#include "mail/project/ConfigFile.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ApplicationSetup.h"
#include "ui/common/SlotGuard.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/DataModuleTagEdit.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    SetUpApplication(app);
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
    // An unattended run that did not succeed reports it to its caller.
    const int exitCode = form->GetExitCode();
    form.reset();
    TConfigFile::Clear();
    return exitCode;
}
