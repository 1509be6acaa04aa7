#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    // The main window is not built yet; say so rather than exit silently.
    QMessageBox::information(nullptr, QStringLiteral("Pelmora"),
                             QStringLiteral("Pelmora: the main window is not built yet."));
    return 0;
}
