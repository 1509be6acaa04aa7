#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// Handles events until the condition holds or the time-out passes; whether it held. Use it as
// ASSERT_TRUE(WaitUntil(...)) so a wait that never ends fails instead of hanging.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Shows the widget if it is hidden, lets it lay out and paint, and writes it to
// build/screenshots/<name>.png (name: the widget's class name when empty). The file's path.
QString SaveScreenshot(QWidget& widget, const QString& name = QString());

// Types text into widget as a user does: ASCII key by key, other text (Japanese) as the input
// method hands it over, committed in one piece.
void TypeText(QWidget* widget, const QString& text);

// Activates the window of first, gives first the focus and presses Tab count times; the object
// names of the widgets that had the focus, first included. The way a keyboard user goes round.
QStringList TabChain(QWidget& first, int count);

// Shows the window as its modal run does and waits until it is the active window, so keys reach
// it; fails the test when it never becomes active.
void ShowActive(QWidget& window);

// A key as the keyboard delivers it: to the open pop-up menu, else to the focused widget, else to
// the active window. Returns when a button the key pressed has been clicked.
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A right-button click at a point of widget (its centre when none is given), delivered through the
// window system as the mouse delivers it, so the widget gets its context-menu event too.
void RightClick(QWidget& widget, QPoint at = QPoint(-1, -1));

// The object name of the widget that has the focus; empty when none has.
QString FocusName();

// The mnemonic letters (Alt+letter) that more than one control of the window takes among those
// shown and enabled together (a disabled control takes no letter): buddied labels, buttons, group boxes, tabs
// and the menu bar's menus, or the items of a pop-up menu. Qt goes round such controls (moving the focus or
// the highlight) instead of pressing or opening one. Each clash as "Alt+U: LabelUser LabelPopUser", by the
// controls' object names (a tab, menu or item by its text).
QStringList MnemonicClashes(const QWidget& window);

// Writes a square picture of one colour, as an icon file; the file's path.
QString WriteTestIcon(const QString& path, int size = 32);

// The child with that object name and type; fails the test (and returns null) when there is none.
template <class T>
T* Control(const QObject& parent, const char* name) {
    T* control = parent.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr)
        ADD_FAILURE() << "no control " << name << " in " << parent.metaObject()->className();
    return control;
}
