#include <QApplication>

#include "assoc/FormTavolexMain.h"
#include "ui/common/ApplicationSetup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolex"));
    SetUpApplication(app);
    TFormTavolexMain window(QApplication::arguments().mid(1));
    window.show();
    return QApplication::exec();
}
