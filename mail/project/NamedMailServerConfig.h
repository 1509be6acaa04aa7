#pragma once

#include "mail/project/MailServerConfig.h"

// A server setting with the name under which it is listed and chosen.
class TNamedMailServerConfig : public TMailServerConfig {
public:
    TNamedMailServerConfig();
    explicit TNamedMailServerConfig(const QString& name);
    TNamedMailServerConfig(const TNamedMailServerConfig& other);

    void SaveToIni(TMemIniFile& ini, const QString& section) const override;
    // A setting stored without "Name" is listed under its SMTP host.
    void LoadFromIni(const TMemIniFile& ini, const QString& section) override;
    // The settings; the name too when other is named.
    void Assign(const TMailServerConfig& other) override;
    // Only another named setting with the same name and settings is equal.
    bool Equals(const TMailServerConfig& other) const override;

    QString GetName() const { return FName; }
    void SetName(const QString& value) { FName = value; }

    static const QString KeyName;

private:
    QString FName;
};
