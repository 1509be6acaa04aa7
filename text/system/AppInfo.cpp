/*
 * Finds a version text in two steps: the enum value indexes a fixed array of key names, and that
 * name is then searched for in a table of keys and UTF-8 texts. Only their order ties enum and
 * array together, so a new or moved enumerator needs the same change at the same position in the
 * array.
 */
#include "text/system/AppInfo.h"

#include <array>

#include "text/system/VersionTable.h"

namespace {

// In the order of TVerResourceKey.
constexpr std::array<const char*, 12> KeyTexts = {"Comments",        "CompanyName",      "FileDescription",
                                                  "FileVersion",     "InternalName",     "LegalCopyright",
                                                  "LegalTrademarks", "OriginalFilename", "PrivateBuild",
                                                  "ProductName",     "ProductVersion",   "SpecialBuild"};

}  // namespace

QString TAppInfo::GetVersionInfo(TVerResourceKey keyWord) {
    const QString key = KeyText(keyWord);
    if (key.isEmpty())
        return QString();
    // Keys of a version block match without regard to case.
    for (const VersionTable::TEntry& entry : VersionTable::Pelmora) {
        if (key.compare(QLatin1String(entry.Key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.Value);
    }
    return QString();
}

QString TAppInfo::KeyText(TVerResourceKey keyWord) {
    // vrFileVersion is 3 and gives "FileVersion"; a value past the array gives a null text, which
    // ends GetVersionInfo before its search.
    const auto index = static_cast<size_t>(keyWord);
    return index < KeyTexts.size() ? QString::fromLatin1(KeyTexts[index]) : QString();
}
