/*
 * Keeps the three save targets of a project in one ini section, told apart by a number at the end
 * of each key. The list walks its fixed slots and passes each index to the item, which builds its
 * own keys.
 */
#include "mail/project/SendMailSaveInfo.h"

#include "text/ini/IniFile.h"

namespace {

// "Enable" and 2 give "Enable2".
QString Key(const char* name, int index) {
    return QLatin1String(name) + QString::number(index);
}

bool IsIndex(int index) {
    return index >= 0 && index < TSendMailSaveInfoList::GetCount();
}

}  // namespace

void TSendMailSaveInfo::LoadFromIni(const TMemIniFile& ini, const QString& section, int index) {
    Enable = ini.ReadBool(section, Key("Enable", index), false);
    FileName = ini.ReadString(section, Key("FileName", index), QString());
    WritingType = ini.ReadInteger(section, Key("WritingType", index), Overwrite);
}

void TSendMailSaveInfo::SaveToIni(TMemIniFile& ini, const QString& section, int index) const {
    ini.WriteBool(section, Key("Enable", index), Enable);
    ini.WriteString(section, Key("FileName", index), FileName);
    ini.WriteInteger(section, Key("WritingType", index), WritingType);
}

// The caller gets a copy; a change to it counts once it is handed to SetItem.
TSendMailSaveInfo TSendMailSaveInfoList::GetItem(int index) const {
    return IsIndex(index) ? FInfos[static_cast<size_t>(index)] : TSendMailSaveInfo();
}

void TSendMailSaveInfoList::SetItem(int index, const TSendMailSaveInfo& info) {
    if (IsIndex(index))
        FInfos[static_cast<size_t>(index)] = info;
}

// Slots without keys are reset to disabled, no file name and Overwrite.
void TSendMailSaveInfoList::LoadFromIni(const TMemIniFile& ini, const QString& section) {
    for (int i = 0; i < GetCount(); ++i)
        FInfos[static_cast<size_t>(i)].LoadFromIni(ini, section, i);
}

void TSendMailSaveInfoList::SaveToIni(TMemIniFile& ini, const QString& section) const {
    for (int i = 0; i < GetCount(); ++i)
        FInfos[static_cast<size_t>(i)].SaveToIni(ini, section, i);
}
