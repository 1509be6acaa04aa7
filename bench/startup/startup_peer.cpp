// The peer: a minimal Qt Widgets program with one empty 700 x 555 window, ended at its first paint.
#include <QApplication>
#include <QWidget>

#include "FirstPaintExit.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(700, 555);
    TFirstPaintExit exit;
    window.installEventFilter(&exit);
    window.show();
    return QApplication::exec();
}
