// Linked into both sides of the start-up benchmark. From the application object's construction on,
// it watches for the first frame of a window: the window and all its children painted and the frame
// handed to the platform. Then it writes "painted" on standard output, so the span from the process
// start to that moment is taken from outside without the teardown, and ends the event loop.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>

namespace {

bool IsWindow(const QObject* object) {
    return object->isWindowType() ||
           (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow());
}

// The events in which a window paints: its exposure, an update request, or a paint of its own.
bool IsFrameEvent(const QEvent& event) {
    return event.type() == QEvent::Expose || event.type() == QEvent::UpdateRequest ||
           event.type() == QEvent::Paint;
}

class TFirstFrameReport : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (FReported || !IsWindow(watched) || !IsFrameEvent(*event))
            return false;
        if (event->type() == QEvent::Paint)
            FPainted = true;
        if (FInFrame)
            return false;
        // Delivered here rather than after the filter, so the report follows the children's paint
        // and the flush that the outermost of these events runs. The window's own filters see no
        // frame events in either program.
        FInFrame = true;
        watched->event(event);
        FInFrame = false;
        if (FPainted)
            Report();
        return true;
    }

private:
    void Report() {
        FReported = true;
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }

    bool FInFrame = false;
    bool FPainted = false;
    bool FReported = false;
};

void InstallFirstFrameReport() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new TFirstFrameReport(application));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstFrameReport)
