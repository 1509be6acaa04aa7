#include "mail/net/SendMailerIndy10.h"

#include <QSysInfo>
#include <algorithm>

#include "mail/mime/IdCoderHeader.h"
#include "mail/mime/IdException.h"
#include "mail/mime/IdMessage.h"
#include "mail/model/MailUtils.h"
#include "mail/net/IdSMTPStatusEvent.h"
#include "mail/net/SaslMechanism.h"
#include "mail/net/SmtpClient.h"
#include "text/encoding/CodePage.h"
#include "text/strings/EastAsianWidth.h"

namespace {

QString CharsetOf(int codePage) {
    return TCodePage::GetInstance().CodePageToCharset(quint16(codePage)).toUpper();
}

bool HasFullWidth(const QString& s) {
    // Asked once per string, as the answer holds for all its characters.
    const bool ambiguousWide = LocaleCountsAmbiguousWide();
    return std::any_of(s.begin(), s.end(), [&](QChar c) { return IsFullWidthChar(c, ambiguousWide); });
}

bool HasNonAscii(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x80; });
}

// A header value outside ASCII as encoded words. One that reads as a list of mailboxes (Reply-To
// with a Japanese name) keeps its addresses outside the words, or no reader would find them.
QString EncodeHeaderValue(const QString& name, const QString& value, int codePage) {
    std::vector<TMailboxText::TMailbox> boxes = TMailboxText::ParseList(value);
    // An empty list must be ruled out first, because all_of is true for an empty range.
    const bool mailboxes = !boxes.empty() && std::all_of(boxes.begin(), boxes.end(), [](const auto& box) {
        return TMailUtils::IsMailAddress(box.Address);
    });
    if (!mailboxes)
        return TMailUtils::B64HeaderEncode(value, codePage);
    for (TMailboxText::TMailbox& box : boxes)
        box.Name = TMailUtils::ConvertCharSet(box.Name, codePage);
    // The last argument is the header name's length plus two, the width of "Reply-To: " being 8 +
    // 2 = 10.
    return QString::fromLatin1(
        IdCoderHeader::EncodeAddress(boxes, 'B', CharsetOf(codePage), false, name.size() + 2));
}

void ConvertNames(TIdMessage& message, int codePage) {
    // Only display names are converted; the addresses stay as the mail gave them.
    message.From.Name = TMailUtils::ConvertCharSet(message.From.Name, codePage);
    for (auto* list : {&message.Recipients, &message.CCList, &message.BccList})
        for (TIdEmailAddressItem& item : *list)
            item.Name = TMailUtils::ConvertCharSet(item.Name, codePage);
}

}  // namespace

TSendMailerIndy10::TSendMailerIndy10() = default;
TSendMailerIndy10::~TSendMailerIndy10() = default;

QString TSendMailerIndy10::HeloName() {
    const QString name = QSysInfo::machineHostName();
    // The greeting command needs an argument, so a machine without a name still gives one.
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

void TSendMailerIndy10::Connect() {
    FAhead.reset();
    FIdSMTP.reset();  // closes the earlier connection without QUIT
    FSecured = false;
    std::unique_ptr<IByteStream> stream = CreateStream();
    stream->SetPump([this] { IdSMTPOnWork(); });
    FIdSMTP =
        std::make_unique<TSmtpClient>(std::move(stream), FTimeouts, [this](bool sent, QByteArrayView data) {
            if (FListeners.empty())
                return;
            const QString text = QString::fromUtf8(data);
            if (sent)
                IdLogEventOnSent(this, QString(), text);
            else
                IdLogEventOnReceived(this, QString(), text);
        });
    FIdSMTP->Connect(FHost, CheckPort(FPort), HeloName());
}

bool TSendMailerIndy10::IsConnected() const {
    return FIdSMTP && FIdSMTP->IsConnected();
}

void TSendMailerIndy10::SecureAndAuthenticate() {
    if (FSmtpAuthType <= 0 || FSecured)
        return;
    if (!IsConnected())
        throw EIdConnectionGone(QStringLiteral("Not connected."));
    FSecured = true;
    try {
        if (FIdSMTP->HasCapability("STARTTLS"))
            FIdSMTP->StartTls(FHost);
        FIdSMTP->Authenticate(TSaslMechanism::CreateRegistered(FAuthUserID, FAuthPassword));
    } catch (...) {
        // Mails after a failed STARTTLS or log-in must not go out over the same connection, in
        // clear text or unauthenticated.
        FIdSMTP->Close();
        throw;
    }
}

// The message that the mail itself fills (as for the preview), in the forms of the code page.
std::unique_ptr<TIdMessage> TSendMailerIndy10::CreateMessage(const IMailData& mail, int codePage) {
    // Code page 50220 is ISO-2022-JP, which switches character sets by escape sequences and so
    // needs 7-bit bytes only.
    const QString encoding = codePage == 50220 ? QStringLiteral("7bit") : QStringLiteral("8bit");
    const QString charset = CharsetOf(codePage);
    const QString textType = QStringLiteral("text/plain; charset=\"%1\"").arg(charset);
    auto message = std::make_unique<TIdMessage>();
    mail.SetMessage(*message, true);
    message->ContentTransferEncoding = encoding;
    message->HeaderCharSet = charset;
    ConvertNames(*message, codePage);
    const QString messageId = QStringLiteral("Message-Id");
    // A copy, because the loop changes the headers it walks through.
    const QList<QPair<QString, QString>> headers = message->GetExtraHeaders();
    for (const auto& [name, value] : headers) {
        // Header names must be ASCII, so a header with a full-width name gets an empty value
        // instead of an encoded one.
        if (HasFullWidth(name))
            message->SetExtraHeader(name, QString());
        // Every value outside ASCII is encoded, not only full-width ones: raw bytes would reach the
        // reader garbled. The mail's own Message-Id goes as it is.
        else if (HasNonAscii(value) && !(name == messageId && !mail.GetMessageId().isEmpty()))
            message->SetExtraHeader(name, EncodeHeaderValue(name, value, codePage));
    }
    message->Subject = TMailUtils::ConvertCharSet(message->Subject, codePage);
    // Converted into a copy before the branch, since the multipart case clears the message's own
    // body.
    const QString body = TMailUtils::ConvertCharSet(message->Body, codePage);
    if (message->MessageParts.empty()) {
        message->ContentType = textType;
        message->CharSet = charset;
        message->Body = body;
    } else {
        message->ContentType = QStringLiteral("multipart/mixed");
        message->Body.clear();
        // The text goes in front of the existing parts, so a reader meets it before the
        // attachments.
        message->MessageParts.insert(message->MessageParts.begin(), {false, textType, charset, encoding,
                                                                     QString(), body, QString(), QString()});
    }
    return message;
}

std::unique_ptr<TIdMessage> TSendMailerIndy10::CreateSendMessage(const IMailData& mail, int codePage) const {
    // Checked before anything is built, as a line break inside a header value would begin a new
    // header. All errors are reported together, one per line.
    if (const QStringList errors = mail.GetLineBreakErrors(); !errors.isEmpty())
        throw EIdMessageError(errors.join(u'\n'));
    std::unique_ptr<TIdMessage> message = CreateMessage(mail, codePage);
    // Read before the header is emptied on the next line. The mail's own X-Mailer wins over the
    // default, and either one ends up in MailAgent.
    const QString xMailer = message->GetExtraHeader(QStringLiteral("X-Mailer"));
    message->SetExtraHeader(QStringLiteral("X-Mailer"), QString());
    message->MailAgent = xMailer.isEmpty() ? FXMailer : xMailer;
    return message;
}

void TSendMailerIndy10::Send(const IMailData& mail, int codePage, const IMailData* next) {
    std::optional<TBuiltAhead> ahead = TakeAhead(mail, codePage);
    if (ahead && ahead->Failure)
        std::rethrow_exception(ahead->Failure);
    FCodePage = codePage;
    Transmit(ahead ? *ahead->Wire : Build(mail, codePage), next, codePage);
}

void TSendMailerIndy10::SendMessage(const TIdMessage& message) {
    FAhead.reset();
    Transmit(Wire(message), nullptr, 0);
}

TSmtpMail TSendMailerIndy10::Wire(const TIdMessage& message) {
    if (!IsConnected())
        throw EIdConnectionGone(QStringLiteral("Not connected."));
    // 8-bit text only where the server takes it; any other is sent 7-bit safe.
    bool eightBit = FIdSMTP->HasCapability("8BITMIME");
    QByteArray bytes = message.SaveToBytes(eightBit);
    SecureAndAuthenticate();
    // The capabilities that count are those announced inside TLS.
    if (FIdSMTP->HasCapability("8BITMIME") != eightBit) {
        eightBit = !eightBit;
        bytes = message.SaveToBytes(eightBit);
    }
    return TSmtpClient::Prepare(message.EnvelopeFrom(), message.EnvelopeRecipients(), bytes);
}

TSmtpMail TSendMailerIndy10::Build(const IMailData& mail, int codePage) {
    return Wire(*CreateSendMessage(mail, codePage));
}

// Over a connection that is open and secured, so that its build meets every check that it would
// meet in its own Send, in the same order.
TSendMailerIndy10::TBuiltAhead TSendMailerIndy10::BuildAhead(const IMailData& mail, int codePage) {
    TBuiltAhead ahead{&mail, codePage, FIdSMTP->HasCapability("8BITMIME"), std::nullopt, nullptr};
    try {
        ahead.Wire = Build(mail, codePage);
    } catch (...) {
        ahead.Failure = std::current_exception();
    }
    return ahead;
}

// A connection that has gone since builds afresh, so that the mail meets its checks as it would
// have: the connection first.
std::optional<TSendMailerIndy10::TBuiltAhead> TSendMailerIndy10::TakeAhead(const IMailData& mail,
                                                                           int codePage) {
    std::optional<TBuiltAhead> ahead = std::exchange(FAhead, std::nullopt);
    if (!ahead || ahead->Mail != &mail || ahead->CodePage != codePage || !IsConnected() ||
        ahead->EightBit != FIdSMTP->HasCapability("8BITMIME"))
        return std::nullopt;
    return ahead;
}

// The next mail is built while the server answers the final dot; it is kept only when this mail
// was sent.
void TSendMailerIndy10::Transmit(const TSmtpMail& wire, const IMailData* next, int codePage) {
    std::optional<TBuiltAhead> ahead;
    FIdSMTP->SendMail(wire, [&] {
        if (next)
            ahead = BuildAhead(*next, codePage);
    });
    FAhead = std::move(ahead);
}

void TSendMailerIndy10::Disconnect() {
    FAhead.reset();
    if (FIdSMTP && FIdSMTP->IsConnected())
        FIdSMTP->Quit();
    FIdSMTP.reset();
}

void TSendMailerIndy10::AddListener(TIdSMTPStatusEvent* listener) {
    // The pointer is not owned: a listener must be removed before it is destroyed, and one added
    // twice is called twice.
    FListeners.push_back(listener);
}

void TSendMailerIndy10::RemoveListener(TIdSMTPStatusEvent* listener) {
    // Takes out every entry of this listener; an unknown one changes nothing.
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

void TSendMailerIndy10::IdLogEventOnSent(const void* sender, const QString& text, const QString& data) {
    // Walks the vector itself, so a listener must not add or remove listeners from inside its
    // callback.
    for (TIdSMTPStatusEvent* listener : FListeners)
        listener->OnSent(sender, text, data);
}

void TSendMailerIndy10::IdLogEventOnReceived(const void* sender, const QString& text, const QString& data) {
    for (TIdSMTPStatusEvent* listener : FListeners)
        listener->OnReceived(sender, text, data);
}
