#pragma once

#include <QString>
#include <QUrl>

#include "text/DocumentOpener.h"

// What windows ask of the desktop: opening files and addresses, and the dialogs that would block.
// Windows reach it through UiServices(), so tests install their own answers.
class IUiServices : public IDocumentOpener {
public:
};

// The desktop's own services.
class TQtUiServices : public IUiServices {
public:
    bool OpenPath(const QString& path) override;
    bool OpenUrl(const QUrl& url) override;
};

// The services in use: the desktop's unless a TUiServicesScope is alive.
IUiServices& UiServices();

// Puts other services in place for its lifetime.
class TUiServicesScope {
public:
    explicit TUiServicesScope(IUiServices& services);
    ~TUiServicesScope();
    TUiServicesScope(const TUiServicesScope&) = delete;
    TUiServicesScope& operator=(const TUiServicesScope&) = delete;

private:
    IUiServices* FPrevious;
};
