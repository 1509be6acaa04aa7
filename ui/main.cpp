#include <QApplication>

#include "ui/common/ApplicationSetup.h"
#include "ui/common/UiServices.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    SetUpApplication(app);
    // The main window is not built yet; say so rather than exit silently.
    UiServices().MessageDlg(nullptr, QStringLiteral("Pelmora: the main window is not built yet."),
                            TMsgDlgType::Information, TMsgDlgButtons::Ok);
    return 0;
}
