/*
 * Keeps an ordered list of named server settings, which it owns, and the index of the selected
 * one, with -1 for no selection. In the INI file the main section holds the count and the
 * selection, and each item has a numbered section of its own. Loading also accepts a main section
 * that holds a single setting directly, and saving turns that layout into the numbered one.
 */
#include "mail/project/NamedMailServerConfigList.h"

#include <algorithm>

#include "text/ini/IniFile.h"

namespace {

const QString KeyCount = QStringLiteral("Count");
const QString KeyItemIndex = QStringLiteral("ItemIndex");

// Numbers start at 0 and follow the name directly: "Server" and 2 give "Server2".
QString ItemSection(const QString& section, int index) {
    return section + QString::number(index);
}

}  // namespace

TNamedMailServerConfigList::TNamedMailServerConfigList() = default;

TNamedMailServerConfigList::TNamedMailServerConfigList(const TNamedMailServerConfigList& other) {
    Assign(other);
}

TNamedMailServerConfigList& TNamedMailServerConfigList::operator=(const TNamedMailServerConfigList& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

TNamedMailServerConfigList::~TNamedMailServerConfigList() = default;

void TNamedMailServerConfigList::Assign(const TNamedMailServerConfigList& other) {
    // Clearing the items of a list assigned to itself would destroy the source before it is
    // copied.
    if (this == &other)
        return;
    FItems.clear();
    for (const auto& item : other.FItems)
        FItems.push_back(std::make_unique<TNamedMailServerConfig>(*item));
    FItemIndex = other.FItemIndex;
}

bool TNamedMailServerConfigList::Equals(const TNamedMailServerConfigList& other) const {
    // Passing both end iterators makes lists of different length unequal. The items can be
    // dereferenced because Add and SetItems refuse null.
    return FItemIndex == other.FItemIndex &&
           std::equal(FItems.begin(), FItems.end(), other.FItems.begin(), other.FItems.end(),
                      [](const auto& a, const auto& b) { return a->Equals(*b); });
}

void TNamedMailServerConfigList::Clear() {
    FItems.clear();
    FItemIndex = -1;
}

void TNamedMailServerConfigList::Add(std::unique_ptr<TNamedMailServerConfig> item) {
    if (item)
        FItems.push_back(std::move(item));
}

void TNamedMailServerConfigList::Delete(int index) {
    if (index >= 0 && index < GetCount())
        FItems.erase(FItems.begin() + index);
}

// The list keeps ownership: the pointer is valid until its item is deleted, replaced or cleared.
TNamedMailServerConfig* TNamedMailServerConfigList::GetItems(int index) const {
    return index >= 0 && index < GetCount() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

void TNamedMailServerConfigList::SetItems(int index, std::unique_ptr<TNamedMailServerConfig> item) {
    if (item && index >= 0 && index < GetCount())
        FItems[static_cast<size_t>(index)] = std::move(item);
}

// An index beyond the last item also gives null, through the range check in GetItems.
TNamedMailServerConfig* TNamedMailServerConfigList::GetSelectedItem() const {
    return FItemIndex < 0 ? nullptr : GetItems(FItemIndex);
}

void TNamedMailServerConfigList::SaveToIni(TMemIniFile& ini, const QString& section) const {
    // Keys of a single setting stored directly in this section are removed, since the items now go
    // to their own sections.
    for (const QString& key : TMailServerConfig::IniKeys())
        ini.DeleteKey(section, key);
    ini.DeleteKey(section, TNamedMailServerConfig::KeyName);
    ini.WriteInteger(section, KeyCount, GetCount());
    ini.WriteInteger(section, KeyItemIndex, FItemIndex);
    for (int i = 0; i < GetCount(); ++i)
        FItems[static_cast<size_t>(i)]->SaveToIni(ini, ItemSection(section, i));
    // After a list shrinks from 5 items to 3, sections 3 and 4 would otherwise be left over from
    // the earlier save.
    ini.EraseNumberedSections(section, GetCount());
}

void TNamedMailServerConfigList::LoadFromIni(const TMemIniFile& ini, const QString& section) {
    Clear();
    if (!ini.SectionExists(section))
        return;  // no servers stored, not the older layout
    const int count = ini.ReadInteger(section, KeyCount, -1);
    // Without a count the section itself is read as the one setting, which becomes the selected
    // item.
    if (count < 0) {
        auto item = std::make_unique<TNamedMailServerConfig>();
        item->LoadFromIni(ini, section);
        FItems.push_back(std::move(item));
        FItemIndex = 0;
        return;
    }
    // Every stored item has a section of its own, so the document bounds a damaged count.
    const int stored = static_cast<int>(std::min<qsizetype>(count, ini.ReadSections().size()));
    for (int i = 0; i < stored; ++i) {
        auto item = std::make_unique<TNamedMailServerConfig>();
        item->LoadFromIni(ini, ItemSection(section, i));
        FItems.push_back(std::move(item));
    }
    FItemIndex = ini.ReadInteger(section, KeyItemIndex, -1);
}
