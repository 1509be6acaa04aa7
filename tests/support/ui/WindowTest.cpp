#include "support/ui/WindowTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTabBar>
#include <QTest>
#include <algorithm>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it gets one try even with a time-out of 0,
    // and another after the last round of events.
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
    // EXPECT and not ASSERT, since gtest's fatal assertions work just in functions that return
    // void; the path is returned even when saving failed.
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

void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // A dialog over an active window counts as active to Qt's own wait before it has the focus.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &window; }))
        << window.metaObject()->className() << " never became the active window";
}

void PressKey(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr)
        target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no widget takes the key";
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // A button's letter presses it as a click that shows for a moment; it is done when it is up.
    const auto allUp = [] {
        const QList<QWidget*> widgets = QApplication::allWidgets();
        return std::none_of(widgets.begin(), widgets.end(), [](const QWidget* widget) {
            const auto* button = qobject_cast<const QAbstractButton*>(widget);
            return button != nullptr && button->isDown();
        });
    };
    ASSERT_TRUE(WaitUntil(allUp)) << "a button stays down";
}

void RightClick(QWidget& widget, QPoint at) {
    if (at == QPoint(-1, -1))
        at = widget.rect().center();
    QWidget* window = widget.window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget.mapTo(window, at));
}

QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

QStringList MnemonicClashes(const QWidget& window) {
    QMap<QKeySequence, QStringList> owners;
    const auto claim = [&](const QString& text, const QString& owner) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            owners[key].append(owner);
    };
    const auto shown = [&](const QWidget* widget) {
        return widget->isVisibleTo(&window) && widget->isEnabled();
    };
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() != nullptr && shown(label))
            claim(label->text(), label->objectName());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (shown(button))
            claim(button->text(), button->objectName());
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        if (shown(box))
            claim(box->title(), box->objectName());
    for (const QTabBar* tabs : window.findChildren<QTabBar*>())
        if (shown(tabs))
            for (int i = 0; i < tabs->count(); ++i)
                claim(tabs->tabText(i), tabs->tabText(i));
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        if (shown(bar))
            for (const QAction* menu : bar->actions())
                claim(menu->text(), menu->text());
    if (const auto* menu = qobject_cast<const QMenu*>(&window))
        for (const QAction* item : menu->actions())
            if (item->isVisible())
                claim(item->text(), item->text());
    QStringList clashes;
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner)
        if (owner->size() > 1)
            clashes.append(owner.key().toString() + QStringLiteral(": ") + owner->join(u' '));
    return clashes;
}

QString WriteTestIcon(const QString& path, int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(QColor(0x20, 0x60, 0xc0));
    EXPECT_TRUE(icon.save(path)) << path.toStdString();
    return path;
}
