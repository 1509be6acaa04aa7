#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "mail/project/NamedMailServerConfig.h"

class TMemIniFile;

// The named server settings of a project and the index of the one in use (-1: none). Index
// errors never raise: reads outside the list answer none, writes outside it do nothing.
class TNamedMailServerConfigList {
public:
    TNamedMailServerConfigList();
    TNamedMailServerConfigList(const TNamedMailServerConfigList& other);
    TNamedMailServerConfigList& operator=(const TNamedMailServerConfigList& other);
    ~TNamedMailServerConfigList();

    // Copies of the other list's items and its index.
    void Assign(const TNamedMailServerConfigList& other);
    bool Equals(const TNamedMailServerConfigList& other) const;

    void Clear();
    void Add(std::unique_ptr<TNamedMailServerConfig> item);
    void Delete(int index);
    TNamedMailServerConfig* GetItems(int index) const;
    // Puts item at index and frees the one it replaces; outside the list item is dropped.
    void SetItems(int index, std::unique_ptr<TNamedMailServerConfig> item);
    int GetCount() const { return static_cast<int>(FItems.size()); }
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value) { FItemIndex = value; }
    TNamedMailServerConfig* GetSelectedItem() const;

    // "Count" and "ItemIndex" in section, each item in section followed by its index. Numbered
    // sections beyond the count and the keys of the older single-server layout are removed, so
    // no password of an earlier list stays behind.
    void SaveToIni(TMemIniFile& ini, const QString& section) const;
    // Without "Count" (the older layout) the section itself holds the one selected setting; without
    // the section the list stays empty.
    void LoadFromIni(const TMemIniFile& ini, const QString& section);

private:
    std::vector<std::unique_ptr<TNamedMailServerConfig>> FItems;
    int FItemIndex = -1;
};
