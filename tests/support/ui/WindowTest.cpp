#include "support/ui/WindowTest.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QPixmap>
#include <QTest>
#include <algorithm>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString SaveScreenshot(QWidget& widget, const QString& name) {
    if (!widget.isVisible())
        widget.show();
    // Layouts settle over several passes (a splitter lays out its children after its own resize).
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    const QString folder = QStringLiteral(PELMORA_SCREENSHOTS);
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') +
                         (name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name) +
                         QStringLiteral(".png");
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
    return file;
}

void TypeText(QWidget* widget, const QString& text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QTest::keyClicks(widget, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

QStringList TabChain(QWidget& first, int count) {
    QWidget* window = first.window();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    first.setFocus(Qt::TabFocusReason);
    QStringList names;
    for (int press = 0;; ++press) {
        QWidget* focus = QApplication::focusWidget();
        names.append(focus != nullptr ? focus->objectName() : QStringLiteral("(none)"));
        if (press == count || focus == nullptr)
            return names;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
}

QString WriteTestIcon(const QString& path, int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(QColor(0x20, 0x60, 0xc0));
    EXPECT_TRUE(icon.save(path)) << path.toStdString();
    return path;
}
