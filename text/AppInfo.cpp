/*
 * Answers version queries from a fixed table compiled into the program. Both public methods go
 * through Find, which uses the key's number as the table index, so rows and keys must stay in
 * step. A key outside the table gives a null string.
 */
#include "text/AppInfo.h"

#include "text/VersionTable.h"

namespace {

struct TEntry {
    const char* key;
    const char* value;
};

#define PELMORA_STRINGIFY2(x) #x
#define PELMORA_STRINGIFY(x) PELMORA_STRINGIFY2(x)
#define PELMORA_FILE_VERSION                 \
    PELMORA_STRINGIFY(PELMORA_VERSION_MAJOR) \
    "." PELMORA_STRINGIFY(PELMORA_VERSION_MINOR) "." PELMORA_STRINGIFY(PELMORA_VERSION_PATCH) ".0"

// In the order of TVerResourceKey.
constexpr TEntry Entries[] = {
    {"Comments", ""},
    {"CompanyName", "Brelvane"},
    {"FileDescription", "Pelmora"},
    {"FileVersion", PELMORA_FILE_VERSION},
    {"InternalName", "pelmora"},
    {"LegalCopyright", ""},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "pelmora"},
    {"PrivateBuild", ""},
    {"ProductName", "Pelmora"},
    {"ProductVersion", PELMORA_VERSION_TEXT},
    {"SpecialBuild", ""},
};

const TEntry* Find(TAppInfo::TVerResourceKey keyWord) {
    // The cast to an unsigned type turns a negative key into a huge index, so the one comparison
    // below covers both ends.
    const auto index = static_cast<size_t>(keyWord);
    return index < std::size(Entries) ? &Entries[index] : nullptr;
}

}  // namespace

QString TAppInfo::GetVersionInfo(TVerResourceKey keyWord) {
    const TEntry* entry = Find(keyWord);
    return entry ? QString::fromUtf8(entry->value) : QString();
}

QString TAppInfo::KeyText(TVerResourceKey keyWord) {
    const TEntry* entry = Find(keyWord);
    return entry ? QString::fromLatin1(entry->key) : QString();
}
