/*
 * Runs xdotool as a child process, so that pointer and key events reach Qt through the X server,
 * and watches with an event filter whether they arrive. Drag is a list of steps, each made of
 * xdotool arguments and a condition on the TPointerLog; a timer sends a step only once the one
 * before it has been seen. Filter and timer both run on the GUI thread, so the log needs no lock.
 */
#include "support/ui/RealDisplay.h"

#include <QDeadlineTimer>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "support/ui/WindowTest.h"

namespace {

// Lets one pixel of difference pass in one direction: (10, 12) is near (10, 13), but not (11, 13),
// whose distance is 2.
bool Near(QPoint a, QPoint b) {
    return (a - b).manhattanLength() <= 1;
}

// What the surface has seen of the pointer so far.
class TPointerLog : public QObject {
public:
    bool FPressed = false;
    // Starts outside the widget, so no target inside it counts as reached before an event comes:
    // even (0, 0) is 2 away.
    QPoint FMovedTo{-1, -1};
    QPoint FDraggedTo{-1, -1};
    bool FDropped = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                FPressed = true;
                break;
            case QEvent::MouseMove:
                FMovedTo = static_cast<QMouseEvent*>(event)->position().toPoint();
                break;
            case QEvent::DragEnter:
            case QEvent::DragMove:
                // The enter and move events both derive from QDropEvent, so one cast serves both.
                FDraggedTo = static_cast<QDropEvent*>(event)->position().toPoint();
                break;
            case QEvent::Drop:
                FDropped = true;
                break;
            default:
                break;
        }
        // The base class returns false, so the surface still handles the events itself.
        return QObject::eventFilter(watched, event);
    }
};

QStringList PointAt(const QWidget& surface, QPoint point) {
    const QPoint global = surface.mapToGlobal(point);
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

}  // namespace

bool TRealDisplay::IsActive() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool TRealDisplay::Xdotool(const QStringList& arguments, QString* output) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // False after ten seconds, but also when xdotool cannot be started; the second wait collects
    // the killed process.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output != nullptr)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList TRealDisplay::WindowTitles(qint64 processId) {
    QString ids;
    Xdotool({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(processId)}, &ids);
    QStringList titles;
    // The search prints one window id per line; when it prints nothing, the result is an empty
    // list.
    for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString title;
        if (Xdotool({QStringLiteral("getwindowname"), id}, &title) && !title.isEmpty())
            titles.append(title);
    }
    return titles;
}

bool TRealDisplay::Drag(QWidget& surface, QPoint from, QPoint to, int timeoutMs) {
    TPointerLog log;
    surface.installEventFilter(&log);
    // Qt starts a drag on the second move with the button down, once the pointer is further than
    // the drag distance from the press; then its own loop runs until the release.
    const QPoint nudged = from + QPoint(0, 2);
    struct TStep {
        QStringList FArguments;
        std::function<bool()> FSeen;
    };
    const std::vector<TStep> steps{
        {PointAt(surface, from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")},
         [&] { return log.FPressed; }},
        {PointAt(surface, nudged), [&] { return Near(log.FMovedTo, nudged); }},
        {PointAt(surface, to), [&] { return Near(log.FDraggedTo, to); }},
        {{QStringLiteral("mouseup"), QStringLiteral("1")}, [&] { return log.FDropped; }},
    };
    // Driven by a timer, which also runs inside the drag's own loop.
    size_t next = 0;
    bool failed = false;
    QDeadlineTimer deadline(timeoutMs);
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // next counts the steps already sent, so next - 1 is the one whose effect is still
        // awaited. Until it shows, each tick returns without sending anything.
        if (next > 0 && !steps[next - 1].FSeen()) {
            if (!deadline.hasExpired())
                return;
            // Lets go of the drag, so no loop is left waiting for a pointer that never comes.
            failed = true;
            driver.stop();
            Xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("mouseup"),
                     QStringLiteral("1")});
            return;
        }
        // With four steps, sending the mouseup makes next 4. The first tick after the drop is seen
        // sends nothing and makes it 5, and only that ends the wait below as a success.
        if (next < steps.size() && !Xdotool(steps[next].FArguments))
            failed = true;
        ++next;
    });
    driver.start(10);
    // Waits five seconds longer than the deadline, so that the timer's own timeout can release the
    // button before this wait gives up.
    const bool ended = WaitUntil([&] { return failed || next > steps.size(); }, timeoutMs + 5000);
    driver.stop();
    surface.removeEventFilter(&log);
    return ended && !failed;
}
