// Starts Pelmora as its program does and ends at the main window's first paint.
#include <QApplication>

#include "FirstPaintExit.h"
#include "mail/project/ConfigFile.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ApplicationSetup.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/DataModuleTagEdit.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    SetUpApplication(app);
    TDataModuleTagEdit tagEdit;
    TFormMain form(TConfigFile::GetInstance(), TGlobalCsv::GetInstance());
    TFirstPaintExit exit;
    form.installEventFilter(&exit);
    return QApplication::exec();
}
