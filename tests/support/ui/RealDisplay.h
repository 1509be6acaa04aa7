#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

// Window tests that need what only a real X server does: a drag with the server's own pointer
// (Qt's drag runs its own event loop and takes the pointer), the titles the window system shows.
// Their programs are named *DisplayTest and run under Xvfb with the platform xcb; the pointer and
// keys come from xdotool, so events take the road they take for a user.
class TRealDisplay {
public:
    // Whether the application runs on a real X server; a display test asserts it first.
    static bool IsActive();
    // Runs xdotool with the arguments and waits for it; whether it succeeded. Its output in output.
    static bool Xdotool(const QStringList& arguments, QString* output = nullptr);
    // The titles the window system shows (the X property _NET_WM_NAME) for the windows of a
    // process, those without a title left out.
    static QStringList WindowTitles(qint64 processId);
    // Presses the left button at from (a point of surface), drags to to and releases it there.
    // Each step waits until surface has seen the previous one; the drag ends (and is let go of)
    // within timeoutMs either way. Whether the drop reached surface.
    static bool Drag(QWidget& surface, QPoint from, QPoint to, int timeoutMs = 15000);
};
