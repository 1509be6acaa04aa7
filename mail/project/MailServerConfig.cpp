/*
 * Holds one SMTP server setting and moves it between memory and an INI section. Values enter
 * either through Init, which stores them as given, or through LoadFromIni, which trims or limits
 * some of them on the way. Passwords are plain text in the fields and are converted only at the
 * INI boundary: SaveToIni passes them through Encrypt, LoadFromIni through Decrypt together with
 * the version stored beside them. Nothing is validated while loading or saving, so a caller that
 * needs a usable setting runs Check first and reads the error text when it returns false.
 */
#include "mail/project/MailServerConfig.h"

#include "mail/mime/TextLines.h"
#include "platform/DataProtection.h"
#include "platform/Exception.h"
#include "text/encoding/Base64.h"
#include "text/ini/IniFile.h"

namespace {

// The key names are the stored format: renaming one makes values already saved under the old name
// read as their defaults. A key added here also belongs in IniKeys, which the list uses to clear a
// section.
const QString KeyVersion = QStringLiteral("VERSION");
const QString KeySmtpServer = QStringLiteral("SmtpServer");
const QString KeySmtpServerPort = QStringLiteral("SmtpServerPort");
const QString KeySmtpAuthType = QStringLiteral("SmtpAuthType");
const QString KeySmtpUserID = QStringLiteral("SmtpUserID");
const QString KeySmtpPassword = QStringLiteral("SmtpPassword");
const QString KeySmtpSSLMethod = QStringLiteral("SmtpSSLMethod");
const QString KeyUsePopBeforeSmtp = QStringLiteral("UsePopBeforeSmtp");
const QString KeyPopServer = QStringLiteral("PopServer");
const QString KeyPopServerPort = QStringLiteral("PopServerPort");
const QString KeyPopUserID = QStringLiteral("PopUserID");
const QString KeyPopUserPassword = QStringLiteral("PopUserPassword");
const QString KeyPopBeforeSmtpTime = QStringLiteral("PopBeforeSmtpTime");

// Both ends are included, so 0 and 65535 pass while -1 and 65536 fail.
bool IsPort(int port) {
    return port >= 0 && port <= 65535;
}

}  // namespace

TMailServerConfig::TMailServerConfig() = default;

TMailServerConfig::TMailServerConfig(const QString& smtpServer, int smtpServerPort, int smtpAuthType,
                                     const QString& smtpUserID, const QString& smtpPassword,
                                     int smtpSSLMethod, bool usePopBeforeSmtp, const QString& popServer,
                                     int popServerPort, const QString& popUserID,
                                     const QString& popUserPassword, int popBeforeSmtpTime) {
    Init(smtpServer, smtpServerPort, smtpAuthType, smtpUserID, smtpPassword, smtpSSLMethod, usePopBeforeSmtp,
         popServer, popServerPort, popUserID, popUserPassword, popBeforeSmtpTime);
}

// The fields start from their defaults and are then overwritten by Assign. The class name in the
// call fixes this class's version, since a derived part does not exist yet while the base is being
// constructed.
TMailServerConfig::TMailServerConfig(const TMailServerConfig& other) {
    TMailServerConfig::Assign(other);
}

TMailServerConfig::~TMailServerConfig() = default;

void TMailServerConfig::Init(const QString& smtpServer, int smtpServerPort, int smtpAuthType,
                             const QString& smtpUserID, const QString& smtpPassword, int smtpSSLMethod,
                             bool usePopBeforeSmtp, const QString& popServer, int popServerPort,
                             const QString& popUserID, const QString& popUserPassword,
                             int popBeforeSmtpTime) {
    FSmtpServer = smtpServer;
    FSmtpServerPort = smtpServerPort;
    FSmtpAuthType = smtpAuthType;
    FSmtpUserID = smtpUserID;
    FSmtpPassword = smtpPassword;
    FSmtpSSLMethod = smtpSSLMethod;
    FUsePopBeforeSmtp = usePopBeforeSmtp;
    FPopServer = popServer;
    FPopServerPort = popServerPort;
    FPopUserID = popUserID;
    FPopUserPassword = popUserPassword;
    FPopBeforeSmtpTime = popBeforeSmtpTime;
}

void TMailServerConfig::SaveToIni(TMemIniFile& ini, const QString& section) const {
    // The version describes how the two passwords below are encoded. Encrypt produces only the
    // current form, so a setting loaded from an older section is converted the next time it is
    // saved.
    ini.WriteInteger(section, KeyVersion, CurrentVersion);
    ini.WriteString(section, KeySmtpServer, FSmtpServer);
    ini.WriteInteger(section, KeySmtpServerPort, FSmtpServerPort);
    ini.WriteInteger(section, KeySmtpAuthType, FSmtpAuthType);
    ini.WriteString(section, KeySmtpUserID, FSmtpUserID);
    ini.WriteString(section, KeySmtpPassword, Encrypt(FSmtpPassword));
    ini.WriteInteger(section, KeySmtpSSLMethod, FSmtpSSLMethod);
    ini.WriteBool(section, KeyUsePopBeforeSmtp, FUsePopBeforeSmtp);
    ini.WriteString(section, KeyPopServer, FPopServer);
    ini.WriteInteger(section, KeyPopServerPort, FPopServerPort);
    ini.WriteString(section, KeyPopUserID, FPopUserID);
    ini.WriteString(section, KeyPopUserPassword, Encrypt(FPopUserPassword));
    ini.WriteInteger(section, KeyPopBeforeSmtpTime, FPopBeforeSmtpTime);
}

// The fallback values match the field initialisers in the class, so a section without any of these
// keys gives the same settings as a default-constructed object. The error text of an earlier Check
// is left alone.
void TMailServerConfig::LoadFromIni(const TMemIniFile& ini, const QString& section) {
    // Read before the passwords because both Decrypt calls depend on it. A section without the key
    // counts as version 0, whose passwords are taken as plain text.
    const int version = ini.ReadInteger(section, KeyVersion, 0);
    SetSmtpServer(ini.ReadString(section, KeySmtpServer, QString()));
    FSmtpServerPort = ini.ReadInteger(section, KeySmtpServerPort, 25);
    FSmtpAuthType = ini.ReadInteger(section, KeySmtpAuthType, 0);
    FSmtpUserID = ini.ReadString(section, KeySmtpUserID, QString());
    FSmtpPassword = Decrypt(ini.ReadString(section, KeySmtpPassword, QString()), version);
    // The setter limits the value to 0 through 3: a stored 7 or -1 becomes 3, the same as a
    // missing key.
    SetSmtpSSLMethod(ini.ReadInteger(section, KeySmtpSSLMethod, 3));
    FUsePopBeforeSmtp = ini.ReadBool(section, KeyUsePopBeforeSmtp, false);
    SetPopServer(ini.ReadString(section, KeyPopServer, QString()));
    FPopServerPort = ini.ReadInteger(section, KeyPopServerPort, 110);
    SetPopUserID(ini.ReadString(section, KeyPopUserID, QString()));
    // Trimming comes after decryption because blanks around the password are hidden inside the
    // encoded form. The SMTP password above is stored without a trim, so blanks at its ends are
    // kept.
    SetPopUserPassword(Decrypt(ini.ReadString(section, KeyPopUserPassword, QString()), version));
    FPopBeforeSmtpTime = ini.ReadInteger(section, KeyPopBeforeSmtpTime, 300);
}

// Assigning an object to itself is harmless, as each field then receives its own value. The error
// text of the target stays until its next Check.
void TMailServerConfig::Assign(const TMailServerConfig& other) {
    Init(other.FSmtpServer, other.FSmtpServerPort, other.FSmtpAuthType, other.FSmtpUserID,
         other.FSmtpPassword, other.FSmtpSSLMethod, other.FUsePopBeforeSmtp, other.FPopServer,
         other.FPopServerPort, other.FPopUserID, other.FPopUserPassword, other.FPopBeforeSmtpTime);
}

// Compares the decrypted passwords, so two settings loaded from different storage versions can be
// equal. The error text does not count.
bool TMailServerConfig::Equals(const TMailServerConfig& other) const {
    return FSmtpServer == other.FSmtpServer && FSmtpServerPort == other.FSmtpServerPort &&
           FSmtpAuthType == other.FSmtpAuthType && FSmtpUserID == other.FSmtpUserID &&
           FSmtpPassword == other.FSmtpPassword && FSmtpSSLMethod == other.FSmtpSSLMethod &&
           FUsePopBeforeSmtp == other.FUsePopBeforeSmtp && FPopServer == other.FPopServer &&
           FPopServerPort == other.FPopServerPort && FPopUserID == other.FPopUserID &&
           FPopUserPassword == other.FPopUserPassword && FPopBeforeSmtpTime == other.FPopBeforeSmtpTime;
}

// The order of the tests decides which message is shown when several rules are broken. User ID and
// password matter only with an authentication type above 0, and the POP rules only when POP before
// SMTP is on: type 0 with an empty user ID passes, type 1 with the same ID fails.
bool TMailServerConfig::Check() {
    // The result is derived from this text, so a message left from an earlier call would make a
    // corrected setting fail again.
    FErrorMessage.clear();
    if (FSmtpServer.isEmpty())
        FErrorMessage = QStringLiteral("SMTPサーバーが設定されていません。");
    else if (!IsPort(FSmtpServerPort))
        FErrorMessage = QStringLiteral("SMTPサーバーのポート番号に間違いがあります。");
    else if (FSmtpAuthType > 0 && FSmtpUserID.isEmpty())
        FErrorMessage = QStringLiteral("SMTP認証のユーザーIDが設定されていません。");
    else if (FSmtpAuthType > 0 && FSmtpPassword.isEmpty())
        FErrorMessage = QStringLiteral("SMTP認証のパスワードが設定されていません。");
    else if (FUsePopBeforeSmtp && FPopServer.isEmpty())
        FErrorMessage = QStringLiteral("POPサーバーが設定されていません。");
    else if (FUsePopBeforeSmtp && !IsPort(FPopServerPort))
        FErrorMessage = QStringLiteral("POPサーバーのポート番号に間違いがあります。");
    else if (FUsePopBeforeSmtp && FPopBeforeSmtpTime < 0)
        FErrorMessage = QStringLiteral("認証後の待ち時間に間違いがあります。");
    return FErrorMessage.isEmpty();
}

QString TMailServerConfig::Encrypt(const QString& value) {
    // Without this exit an empty password would be stored as a protected blob and no longer be
    // recognisable as empty in the INI file.
    if (value.isEmpty())
        return QString();
    QByteArray blob;
    QString error;
    if (!TDataProtection::Protect(value.toUtf8(), blob, error))
        throw Exception(QStringLiteral("パスワードを保護できません。\n%1").arg(error));
    // The protected bytes are binary, and Base64 makes them fit for a text value in the INI file.
    return TBase64::Encode(blob, false);
}

QString TMailServerConfig::Decrypt(const QString& value, int version) {
    if (value.isEmpty())
        return QString();
    if (version == 1)
        return DecryptUtf8Base64(value);
    // Reached for version 0 and any other number that is neither 1 nor the current one; the text
    // is returned unchanged.
    if (version != CurrentVersion)
        return value;
    QByteArray plain;
    // A failure is not raised, so the other settings still load. With SMTP authentication on, the
    // empty SMTP password is then reported by Check as not set.
    return TDataProtection::Unprotect(TBase64::Decode(value), plain) ? QString::fromUtf8(plain) : QString();
}

QString TMailServerConfig::DecryptUtf8Base64(const QString& value) {
    return QString::fromUtf8(TBase64::Decode(value));
}

// The counterpart of DecryptUtf8Base64, giving the version 1 form: "abc" becomes "YWJj". SaveToIni
// does not use it.
QString TMailServerConfig::EncryptUtf8Base64(const QString& value) {
    return TBase64::Encode(value.toUtf8(), false);
}

QString TMailServerConfig::Trimmed(const QString& value) {
    return TTextLines::TrimControls(value);
}

// Built on the first call and shared afterwards, so the returned reference stays valid. The name
// key of the derived class is not among them.
const QStringList& TMailServerConfig::IniKeys() {
    static const QStringList keys = {
        KeyVersion,      KeySmtpServer,      KeySmtpServerPort,   KeySmtpAuthType, KeySmtpUserID,
        KeySmtpPassword, KeySmtpSSLMethod,   KeyUsePopBeforeSmtp, KeyPopServer,    KeyPopServerPort,
        KeyPopUserID,    KeyPopUserPassword, KeyPopBeforeSmtpTime};
    return keys;
}
