#pragma once

#include <QString>
#include <QStringList>

class TNamedMailServerConfig;

// What the server editor's fields hold, apart from its window: the mapping to and from a setting
// and the input checks.
struct TConfigSmtpInput {
    QString Name;
    QString Smtp;
    QString SmtpPort;
    bool SmtpAuth = false;
    QString SmtpUserId;
    QString SmtpPassword;
    int SmtpSSLMethod = 0;
    bool PopBeforeSmtp = false;
    QString Pop;
    QString PopPort;
    QString PopUserID;
    QString PopUserPassword;
    QString PopBeforeSmtpTime;

    static TConfigSmtpInput FromConfig(const TNamedMailServerConfig& config);
    // Numbers that do not read take the defaults of a new setting; servers, the POP user and its
    // password are trimmed as the setting's setters do.
    void ToConfig(TNamedMailServerConfig& config) const;
    // The text of every broken rule, in the order the user is told them; empty when the input is
    // good.
    QStringList Validate() const;
};
