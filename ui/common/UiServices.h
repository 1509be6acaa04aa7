#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "text/system/DocumentOpener.h"

class QWidget;

// One entry of a file dialog's type list.
struct TFileDialogFileType {
    QString DisplayName;
    QString FileMask;
    static TFileDialogFileType Create(const QString& displayName, const QString& fileMask) {
        return {displayName, fileMask};
    }
};
using TFileDialogFileTypeDynArray = QList<TFileDialogFileType>;

// What the folder picker shows.
struct TSelectDirectoryRequest {
    QString Title;
    QString Prompt;
    QString InitialFolder;
    TFileDialogFileTypeDynArray FileTypes;
};

// What windows ask of the desktop: opening files and addresses, and the dialogs that would block.
// Windows reach it through UiServices(), so tests install their own answers.
class IUiServices : public IDocumentOpener {
public:
    // Lets the user pick a folder; true with the folder when the user confirms.
    virtual bool SelectDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder) = 0;
};

// The desktop's own services.
class TQtUiServices : public IUiServices {
public:
    bool OpenPath(const QString& path) override;
    bool OpenUrl(const QUrl& url) override;
    bool SelectDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder) override;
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
