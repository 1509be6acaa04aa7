/*
 * Adds a name to a server setting by extending the base class's save, load, copy and comparison,
 * each of which runs the base part as well.
 */
#include "mail/project/NamedMailServerConfig.h"

#include "text/ini/IniFile.h"

const QString TNamedMailServerConfig::KeyName = QStringLiteral("Name");

TNamedMailServerConfig::TNamedMailServerConfig() = default;

TNamedMailServerConfig::TNamedMailServerConfig(const QString& name) : FName(name) {}

TNamedMailServerConfig::TNamedMailServerConfig(const TNamedMailServerConfig& other)
    : TMailServerConfig(other), FName(other.FName) {}

void TNamedMailServerConfig::SaveToIni(TMemIniFile& ini, const QString& section) const {
    TMailServerConfig::SaveToIni(ini, section);
    ini.WriteString(section, KeyName, FName);
}

void TNamedMailServerConfig::LoadFromIni(const TMemIniFile& ini, const QString& section) {
    TMailServerConfig::LoadFromIni(ini, section);
    // The base must load first: the fallback is the host it has just read and trimmed.
    FName = ini.ReadString(section, KeyName, GetSmtpServer());
}

void TNamedMailServerConfig::Assign(const TMailServerConfig& other) {
    TMailServerConfig::Assign(other);
    // An unnamed source leaves the present name in place.
    if (const auto* named = dynamic_cast<const TNamedMailServerConfig*>(&other))
        FName = named->FName;
}

bool TNamedMailServerConfig::Equals(const TMailServerConfig& other) const {
    const auto* named = dynamic_cast<const TNamedMailServerConfig*>(&other);
    // The null test comes first because it guards the access to the name.
    return named != nullptr && TMailServerConfig::Equals(other) && FName == named->FName;
}
