#pragma once

#include <memory>

#include "assoc/LinkExtentionBase.h"

// What the tool's window asks of the association engine; each call uses an engine of its own.
class TLinkExtention {
public:
    static std::unique_ptr<TLinkExtentionBase> CreateLinkExtention();

    static void Link(const QString& ext, const QString& command, const QString& iconFile, int iconIndex,
                     const QString& fileType, bool allUsers);
    static void Unlink(const QString& ext, bool allUsers);
    static QString GetCommand(const QString& ext);
    static QString GetFileTypeName(const QString& ext);
    static TIconInfo GetIconInfo(const QString& ext);
};
