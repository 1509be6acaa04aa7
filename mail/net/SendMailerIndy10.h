#pragma once

#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "mail/model/MailData.h"
#include "mail/net/SendMailer.h"
#include "mail/net/SmtpClient.h"

class TIdMessage;
class TIdSMTPStatusEvent;

// Sends mails over one SMTP connection at a time. Connect greets the server; with authentication
// on, the first Send of a connection first runs STARTTLS (when offered) and SASL. The connection
// is closed without QUIT when the next Connect or the destructor replaces it.
class TSendMailerIndy10 : public TSendMailer {
public:
    TSendMailerIndy10();
    ~TSendMailerIndy10() override;

    void Connect();
    // Builds the message of the mail in the code page (50220 ISO-2022-JP, else UTF-8) and sends it
    // over the open connection; raises on failure, also for a mail whose header texts hold line
    // breaks. The mail counts as sent only when this returns.
    // next: the mail this connection sends next, which must live until then. Its message is built
    // while the server answers this mail's final dot, and its Send takes it from there; when that
    // build failed, its Send raises the failure. Any other call (a Send of another mail, Connect,
    // Disconnect) drops it, and so does a failure of this mail.
    void Send(const IMailData& mail, int codePage, const IMailData* next = nullptr);
    // The MIME message of one mail: what IMailData::SetMessage fills, in the code page's forms.
    static std::unique_ptr<TIdMessage> CreateMessage(const IMailData& mail, int codePage);
    // The message Send writes for the mail: refused for header texts with line breaks, the mail's
    // X-Mailer header as the mail agent, else the sender's.
    std::unique_ptr<TIdMessage> CreateSendMessage(const IMailData& mail, int codePage) const;
    // Sends a built message over the open connection; raises on failure, EIdConnectionGone when
    // nothing of it reached the server because the connection was gone. The mail counts as sent
    // only when this returns.
    void SendMessage(const TIdMessage& message);
    // With authentication on, STARTTLS (when offered) and the log-in over the open connection, once
    // per connection; the first Send does it when it has not been done. Raises on failure and then
    // closes the connection: nothing goes over it in clear text or unauthenticated.
    void SecureAndAuthenticate();
    void Disconnect();
    bool IsConnected() const;

    // The listener list; listeners are not owned.
    void AddListener(TIdSMTPStatusEvent* listener);
    void RemoveListener(TIdSMTPStatusEvent* listener);
    void IdLogEventOnSent(const void* sender, const QString& text, const QString& data);
    void IdLogEventOnReceived(const void* sender, const QString& text, const QString& data);

private:
    // The next mail, made ready while the server answered the one before: its wire form for this
    // connection, or the failure to build it.
    struct TBuiltAhead {
        const IMailData* Mail = nullptr;
        int CodePage = 0;
        bool EightBit = false;
        std::optional<TSmtpMail> Wire;
        std::exception_ptr Failure;
    };

    void IdSMTPOnWork() const { FIdAntiFreeze->Process(); }
    static QString HeloName();
    // The mail's bytes in the form of the open connection, after STARTTLS and the log-in when this
    // is its first mail, and their envelope; raises as Send does, in the same order.
    TSmtpMail Wire(const TIdMessage& message);
    TSmtpMail Build(const IMailData& mail, int codePage);
    TBuiltAhead BuildAhead(const IMailData& mail, int codePage);
    // What was built ahead for the mail, if it still holds for the connection; dropped either way.
    std::optional<TBuiltAhead> TakeAhead(const IMailData& mail, int codePage);
    void Transmit(const TSmtpMail& wire, const IMailData* next, int codePage);

    std::unique_ptr<TSmtpClient> FIdSMTP;
    bool FSecured = false;
    std::vector<TIdSMTPStatusEvent*> FListeners;
    int FCodePage = 0;
    std::optional<TBuiltAhead> FAhead;
};
