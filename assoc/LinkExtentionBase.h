#pragma once

#include <QIcon>
#include <QString>

#include "platform/Exception.h"

// The icon of an association: its file and its index in that file.
struct TIconInfo {
    QString FileName;
    int Index = 0;
};

// An extension the engines refuse.
class IllegalExtException : public Exception {
public:
    using Exception::Exception;
};

// Writes, removes and reads the association of one file extension (with its leading ".") with a
// program, for all users or for the current user.
class TLinkExtentionBase {
public:
    virtual ~TLinkExtentionBase() = default;

    virtual void Link(const QString& ext, const QString& command, const QString& iconFile, int iconIndex,
                      const QString& fileType, bool allUsers) = 0;
    virtual void Unlink(const QString& ext, bool allUsers) = 0;
    virtual QString GetCommand(const QString& ext) = 0;
    virtual QString GetProgramFile(const QString& ext) = 0;
    virtual QString GetFileTypeKey(const QString& ext) = 0;
    virtual QIcon GetSmallIcon(const QString& ext) = 0;
    virtual QString GetFileTypeName(const QString& ext) = 0;
    virtual TIconInfo GetIconInfo(const QString& ext) = 0;

    // Raises IllegalExtException "拡張子に間違いがあります。" unless ext is "." followed by 1 to 32
    // of A-Z a-z 0-9 _ + - (nothing else can stand in a file-name glob safely).
    static void CheckExt(const QString& ext);
};
