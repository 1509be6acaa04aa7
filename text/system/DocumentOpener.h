#pragma once

#include <QString>
#include <QUrl>

// Hands a file, folder or URL to the desktop's default application. The user-interface layer
// provides it, so code without a display can ask for it and tests can answer.
class IDocumentOpener {
public:
    virtual ~IDocumentOpener() = default;
    // A local file or folder.
    virtual bool OpenPath(const QString& path) = 0;
    // Web and mail addresses only (http, https, mailto); other schemes are refused.
    virtual bool OpenUrl(const QUrl& url) = 0;
};
