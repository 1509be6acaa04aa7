#pragma once

#include "assoc/AssociationFolders.h"
#include "assoc/LinkExtentionBase.h"

// A change of an association that could not be written.
class LinkException : public Exception {
public:
    using Exception::Exception;
};

// The association as the desktop keeps it: a shared-mime-info package gives the extension's glob a
// MIME type named after the ProgID, an application entry declaring that type holds the description,
// the open command and the icon, and mimeapps.list makes that entry the type's default. Only files
// named after the extension's ProgID are ever written or removed, so other programs' associations
// stay as they are.
class TLinkExtentionWinXp : public TLinkExtentionBase {
public:
    void Link(const QString& ext, const QString& command, const QString& iconFile, int iconIndex,
              const QString& fileType, bool allUsers) override;
    void Unlink(const QString& ext, bool allUsers) override;
    QString GetCommand(const QString& ext) override;
    QString GetProgramFile(const QString& ext) override;
    QString GetFileTypeKey(const QString& ext) override;
    QIcon GetSmallIcon(const QString& ext) override;
    QString GetFileTypeName(const QString& ext) override;
    TIconInfo GetIconInfo(const QString& ext) override;

    // The ProgID of an extension ("PLMXFile" for ".PLMX"), the MIME type it stands for
    // ("application/x-plmxfile") and the name of the application entry that registers it.
    static QString ProgId(const QString& ext);
    static QString MimeType(const QString& ext);
    static QString DesktopFileName(const QString& ext);

protected:
    // The folders a change of the target goes to; raises LinkException when the user who started
    // the tool has no account to find them by.
    static TAssociationFolders TargetFolders(bool allUsers);
    // Tells the desktop that the files of folders changed (its caches are rebuilt).
    static void NotifyDesktop(const TAssociationFolders& folders);
};
