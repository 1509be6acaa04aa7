// The peer: a minimal Qt Widgets program with one 700 x 555 window holding one Japanese label, shown at
// once. Its application font is the main window's (Noto Sans CJK JP, 8 points), so both sides pay for
// loading the Japanese font and rasterising its glyphs, and the comparison is the main window's own work.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK JP"), 8);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pelmora"));
    window.resize(700, 555);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("CSVファイルの場所"), &window));
    window.show();
    return QApplication::exec();
}
