/*
 * Carries one server setting between the stored config and plain text fields, and checks that
 * text. FromConfig turns numbers into text for editing, and ToConfig reads them back, with a
 * fallback where a number does not read. Validate changes nothing and is not called by ToConfig,
 * so a caller that wants bad input refused must run it first.
 */
#include "ui/servers/ConfigSmtpInput.h"

#include "mail/project/NamedMailServerConfig.h"

namespace {

// The integer a field reads as, or fallback when it does not read as one.
int IntOr(const QString& text, int fallback) {
    // The flag is needed because toInt also gives 0 on failure: " 25 " reads as 25, while "" and
    // "25a" give the fallback.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

TConfigSmtpInput TConfigSmtpInput::FromConfig(const TNamedMailServerConfig& config) {
    TConfigSmtpInput input;
    input.Name = config.GetName();
    input.Smtp = config.GetSmtpServer();
    input.SmtpPort = QString::number(config.GetSmtpServerPort());
    // An auth type above 0 becomes a plain yes, which ToConfig writes back as 1.
    input.SmtpAuth = config.GetSmtpAuthType() > 0;
    input.SmtpUserId = config.GetSmtpUserID();
    input.SmtpPassword = config.GetSmtpPassword();
    input.SmtpSSLMethod = config.GetSmtpSSLMethod();
    input.PopBeforeSmtp = config.GetUsePopBeforeSmtp();
    input.Pop = config.GetPopServer();
    input.PopPort = QString::number(config.GetPopServerPort());
    input.PopUserID = config.GetPopUserID();
    input.PopUserPassword = config.GetPopUserPassword();
    input.PopBeforeSmtpTime = QString::number(config.GetPopBeforeSmtpTime());
    return input;
}

void TConfigSmtpInput::ToConfig(TNamedMailServerConfig& config) const {
    config.SetName(Name);
    config.SetSmtpServer(Smtp);
    // The fallback matters most for the POP numbers, which Validate skips while POP before SMTP is
    // off: an empty POP port is then stored as 110.
    config.SetSmtpServerPort(IntOr(SmtpPort, 25));
    config.SetSmtpAuthType(SmtpAuth ? 1 : 0);
    config.SetSmtpUserID(SmtpUserId);
    config.SetSmtpPassword(SmtpPassword);
    config.SetSmtpSSLMethod(SmtpSSLMethod);
    config.SetUsePopBeforeSmtp(PopBeforeSmtp);
    config.SetPopServer(Pop);
    config.SetPopServerPort(IntOr(PopPort, 110));
    config.SetPopUserID(PopUserID);
    config.SetPopUserPassword(PopUserPassword);
    config.SetPopBeforeSmtpTime(IntOr(PopBeforeSmtpTime, 300));
}

QStringList TConfigSmtpInput::Validate() const {
    // The fallbacks make unreadable text break a rule: port "abc" reads as 0, just like "0", and a
    // wait of "abc" reads as -1, while a wait of "0" passes. An empty port reports only the
    // missing text, not the wrong number too.
    struct TRule {
        bool FBroken;
        const char16_t* FText;
    };
    // Blanks count as input: only a field with no characters at all is empty.
    const TRule rules[] = {
        {Name.isEmpty(), u"設定名が入力されていません。"},
        {Smtp.isEmpty(), u"SMTPサーバーが入力されていません。"},
        {SmtpPort.isEmpty(), u"SMTPサーバーのポート番号が入力されていません。"},
        {!SmtpPort.isEmpty() && IntOr(SmtpPort, 0) == 0, u"SMTPサーバーのポート番号に間違いがあります。"},
        {PopBeforeSmtp && Pop.isEmpty(), u"POPサーバーが入力されていません。"},
        {PopBeforeSmtp && PopPort.isEmpty(), u"POPサーバーのポート番号が入力されていません。"},
        {PopBeforeSmtp && !PopPort.isEmpty() && IntOr(PopPort, 0) == 0,
         u"POPサーバーのポート番号に間違いがあります。"},
        {PopBeforeSmtp && PopUserID.isEmpty(), u"POPサーバーのユーザーIDが入力されていません。"},
        {PopBeforeSmtp && IntOr(PopBeforeSmtpTime, -1) < 0, u"認証後待ち時間に間違いがあります。"},
        {SmtpAuth && SmtpUserId.isEmpty(), u"SMTP認証のユーザーIDが入力されていません。"},
        {SmtpAuth && SmtpPassword.isEmpty(), u"SMTP認証のパスワードが入力されていません。"},
    };
    QStringList texts;
    for (const TRule& rule : rules)
        if (rule.FBroken)
            texts << QString::fromUtf16(rule.FText);
    return texts;
}
