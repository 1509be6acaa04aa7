// The peer: a minimal Qt Widgets program with one 700 x 555 window, ended at its first paint. It
// paints the same caption and one Japanese label in the same font as the main window, so both sides
// pay for loading the Japanese font and the comparison is the window's own work.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "FirstPaintExit.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pelmora"));
    window.resize(700, 555);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("CSVファイル"), &window));
    TFirstPaintExit exit;
    window.installEventFilter(&exit);
    window.show();
    return QApplication::exec();
}
