#pragma once

#include <QString>
#include <QStringList>

class TMemIniFile;

// One SMTP server setting, with the optional POP-before-SMTP log-in, its checks and INI form.
class TMailServerConfig {
public:
    static constexpr int CurrentVersion = 2;

    TMailServerConfig();
    TMailServerConfig(const QString& smtpServer, int smtpServerPort, int smtpAuthType,
                      const QString& smtpUserID, const QString& smtpPassword, int smtpSSLMethod,
                      bool usePopBeforeSmtp, const QString& popServer, int popServerPort,
                      const QString& popUserID, const QString& popUserPassword, int popBeforeSmtpTime);
    // The settings of other; its error text is not copied.
    TMailServerConfig(const TMailServerConfig& other);
    TMailServerConfig& operator=(const TMailServerConfig&) = delete;  // Assign copies polymorphically
    virtual ~TMailServerConfig();

    // Writes the twelve values straight into the fields (no trim, no clamp).
    void Init(const QString& smtpServer, int smtpServerPort, int smtpAuthType, const QString& smtpUserID,
              const QString& smtpPassword, int smtpSSLMethod, bool usePopBeforeSmtp, const QString& popServer,
              int popServerPort, const QString& popUserID, const QString& popUserPassword,
              int popBeforeSmtpTime);

    // Passwords go out protected for the current user; raises Exception when they cannot be.
    virtual void SaveToIni(TMemIniFile& ini, const QString& section) const;
    virtual void LoadFromIni(const TMemIniFile& ini, const QString& section);
    virtual void Assign(const TMailServerConfig& other);
    // True when other is a TMailServerConfig of any kind with the same twelve settings.
    virtual bool Equals(const TMailServerConfig& other) const;

    // The first broken rule goes into the error text; true when there is none.
    bool Check();
    QString GetErrorMessage() const { return FErrorMessage; }

    // The stored form of a password in the current version; raises Exception when the protection
    // fails. Empty stays empty.
    static QString Encrypt(const QString& value);
    // Version 2: protected; 1: Base64 of UTF-8; other: as it stands. A protected value that does
    // not turn back reads as empty.
    static QString Decrypt(const QString& value, int version);
    static QString DecryptUtf8Base64(const QString& value);
    static QString EncryptUtf8Base64(const QString& value);

    // The keys one setting writes into its section.
    static const QStringList& IniKeys();

    QString GetSmtpServer() const { return FSmtpServer; }
    void SetSmtpServer(const QString& value) { FSmtpServer = Trimmed(value); }
    int GetSmtpServerPort() const { return FSmtpServerPort; }
    void SetSmtpServerPort(int value) { FSmtpServerPort = value; }
    int GetSmtpAuthType() const { return FSmtpAuthType; }
    void SetSmtpAuthType(int value) { FSmtpAuthType = value; }
    QString GetSmtpUserID() const { return FSmtpUserID; }
    void SetSmtpUserID(const QString& value) { FSmtpUserID = value; }
    QString GetSmtpPassword() const { return FSmtpPassword; }
    void SetSmtpPassword(const QString& value) { FSmtpPassword = value; }
    int GetSmtpSSLMethod() const { return FSmtpSSLMethod; }
    void SetSmtpSSLMethod(int value) { FSmtpSSLMethod = value >= 0 && value <= 3 ? value : 3; }
    bool GetUsePopBeforeSmtp() const { return FUsePopBeforeSmtp; }
    void SetUsePopBeforeSmtp(bool value) { FUsePopBeforeSmtp = value; }
    QString GetPopServer() const { return FPopServer; }
    void SetPopServer(const QString& value) { FPopServer = Trimmed(value); }
    int GetPopServerPort() const { return FPopServerPort; }
    void SetPopServerPort(int value) { FPopServerPort = value; }
    QString GetPopUserID() const { return FPopUserID; }
    void SetPopUserID(const QString& value) { FPopUserID = Trimmed(value); }
    QString GetPopUserPassword() const { return FPopUserPassword; }
    void SetPopUserPassword(const QString& value) { FPopUserPassword = Trimmed(value); }
    int GetPopBeforeSmtpTime() const { return FPopBeforeSmtpTime; }
    void SetPopBeforeSmtpTime(int value) { FPopBeforeSmtpTime = value; }

private:
    // Blanks and control characters (up to U+0020) go from both ends; other spaces, such as the
    // ideographic space, belong to the text.
    static QString Trimmed(const QString& value);

    QString FSmtpServer;
    int FSmtpServerPort = 25;
    int FSmtpAuthType = 0;
    QString FSmtpUserID;
    QString FSmtpPassword;
    int FSmtpSSLMethod = 3;
    bool FUsePopBeforeSmtp = false;
    QString FPopServer;
    int FPopServerPort = 110;
    QString FPopUserID;
    QString FPopUserPassword;
    int FPopBeforeSmtpTime = 300;
    QString FErrorMessage;
};
