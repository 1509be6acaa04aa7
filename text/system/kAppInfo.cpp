/*
 * Looks up version strings by number. The constructor stores each table entry under a case-folded
 * path, and GetVersionInfo builds the same path from a key, so both must go through StringPath.
 */
#include "text/system/kAppInfo.h"

#include <array>

#include "platform/Exception.h"

namespace {

// The position is the number callers pass, so the order must stay.
constexpr std::array<const char*, 12> EntryKeys = {"Comments",        "CompanyName",      "FileDescription",
                                                   "FileVersion",     "InternalName",     "LegalCopyright",
                                                   "LegalTradeMarks", "OriginalFilename", "PrivateBuild",
                                                   "ProductName",     "ProductVersion",   ""};

// Keys of a version block match without regard to case, as the system's lookup does.
QString StringPath(quint32 translation, const QString& key) {
    // The low word comes first, each padded to four hex digits: 0x00020001 gives "00010002".
    return QStringLiteral("\\StringFileInfo\\%1%2\\%3")
        .arg(translation & 0xFFFFu, 4, 16, QChar(u'0'))
        .arg(translation >> 16, 4, 16, QChar(u'0'))
        .arg(key)
        .toCaseFolded();
}

}  // namespace

TkAppInfo::TkAppInfo() : TkAppInfo(VersionTable::Pelmora, VersionTable::Translation) {}

TkAppInfo::TkAppInfo(std::span<const VersionTable::TEntry> strings, quint32 translation)
    : FTranslation(translation) {
    if (strings.empty())
        throw Exception(QStringLiteral("バージョン情報を取得できません"));
    for (const VersionTable::TEntry& entry : strings)
        FBlock.insert(StringPath(translation, QString::fromUtf8(entry.Key)), QString::fromUtf8(entry.Value));
}

QString TkAppInfo::GetVersionInfo(int number) const {
    // The bound leaves out the empty last key, so valid numbers run from 0 to 10.
    if (number < 0 || number >= static_cast<int>(EntryKeys.size()) - 1)
        return QString();
    return FBlock.value(
        StringPath(FTranslation, QString::fromLatin1(EntryKeys[static_cast<size_t>(number)])));
}
