#pragma once

#include <QHash>
#include <QString>
#include <span>

#include "text/system/VersionTable.h"

// The standard string entries of the program's version block, by number (0 "Comments" ... 10
// "ProductVersion"). The block is the table generated from the project's version at build time.
class TkAppInfo {
public:
    // Pelmora's own block.
    TkAppInfo();
    // A given block: its string entries under one translation (code page << 16 | language).
    // No entries means no block and raises Exception.
    TkAppInfo(std::span<const VersionTable::TEntry> strings, quint32 translation);
    TkAppInfo(const TkAppInfo&) = delete;
    TkAppInfo& operator=(const TkAppInfo&) = delete;

    // The entry's value; an unknown number, 11 or a missing entry gives the empty text.
    QString GetVersionInfo(int number) const;

private:
    quint32 FTranslation = 0;
    QHash<QString, QString> FBlock;  // case-folded "\StringFileInfo\LLLLCCCC\Key" -> value
};
