/*
 * Opens local files and web or mail addresses through the desktop, reached by a service pointer
 * that a scope object can swap for its lifetime.
 */
#include "ui/UiServices.h"

#include <QDesktopServices>

namespace {

IUiServices*& Current() {
    static TQtUiServices desktop;
    static IUiServices* current = &desktop;
    return current;
}

}  // namespace

bool TQtUiServices::OpenPath(const QString& path) {
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool TQtUiServices::OpenUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return false;
    return QDesktopServices::openUrl(url);
}

IUiServices& UiServices() {
    return *Current();
}

TUiServicesScope::TUiServicesScope(IUiServices& services) : FPrevious(Current()) {
    Current() = &services;
}

// Scopes must end in reverse order of creation, since each restores the pointer it found.
TUiServicesScope::~TUiServicesScope() {
    Current() = FPrevious;
}
