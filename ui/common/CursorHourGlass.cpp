#include "ui/common/CursorHourGlass.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

TCursorHourGlass::TCursorHourGlass(Qt::CursorShape cursor) {
    QGuiApplication::setOverrideCursor(QCursor(cursor));
}

TCursorHourGlass::~TCursorHourGlass() {
    QGuiApplication::restoreOverrideCursor();
}

std::unique_ptr<ICursorHourGlass> CreateCursorHourGlass(Qt::CursorShape cursor) {
    auto hourGlass = std::make_unique<TCursorHourGlass>(cursor);
    // User input waits: a click handled here would run in the middle of the caller's action.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return hourGlass;
}
