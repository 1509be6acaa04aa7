/*
 * Shows one window built from the command-line arguments and runs the event loop.
 */
#include <QApplication>

#include "assoc/FormTavolexMain.h"
#include "ui/common/ApplicationSetup.h"

// mid(1) drops the program name, so a start without arguments gives the window an empty list.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavolex  関連づけ設定ソフト"));
    SetUpApplication(app);
    TFormTavolexMain window(QApplication::arguments().mid(1));
    window.show();
    return QApplication::exec();
}
