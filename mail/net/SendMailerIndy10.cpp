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
#include "text/EastAsianWidth.h"
#include "text/encoding/CodePage.h"

namespace {

QString CharsetOf(int codePage) {
    return TCodePage::GetInstance().CodePageToCharset(quint16(codePage)).toUpper();
}

bool HasFullWidth(const QString& s) {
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
    const bool mailboxes = !boxes.empty() && std::all_of(boxes.begin(), boxes.end(), [](const auto& box) {
        return TMailUtils::IsMailAddress(box.Address);
    });
    if (!mailboxes)
        return TMailUtils::B64HeaderEncode(value, codePage);
    for (TMailboxText::TMailbox& box : boxes)
        box.Name = TMailUtils::ConvertCharSet(box.Name, codePage);
    return QString::fromLatin1(
        IdCoderHeader::EncodeAddress(boxes, 'B', CharsetOf(codePage), false, name.size() + 2));
}

QList<TIdEmailAddressItem> Items(const TMailAddressPairDynArray& pairs, int codePage) {
    QList<TIdEmailAddressItem> items;
    for (const IMailAddressPairPtr& pair : pairs)
        items.append({TMailUtils::ConvertCharSet(pair->GetName(), codePage), pair->GetAddress()});
    return items;
}

}  // namespace

TSendMailerIndy10::TSendMailerIndy10() = default;
TSendMailerIndy10::~TSendMailerIndy10() = default;

QString TSendMailerIndy10::HeloName() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

void TSendMailerIndy10::Connect() {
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
    try {
        if (FIdSMTP->HasCapability("STARTTLS"))
            FIdSMTP->StartTls(FHost);
        FIdSMTP->Authenticate(TSaslMechanism::CreateRegistered(FAuthUserID, FAuthPassword));
    } catch (const EIdException&) {
        // Mails after a failed STARTTLS or log-in must not go out over the same connection, in
        // clear text or unauthenticated.
        FIdSMTP->Close();
        throw;
    }
}

std::unique_ptr<TIdMessage> TSendMailerIndy10::CreateMessage(const IMailData& mail, int codePage) {
    const QString encoding = codePage == 50220 ? QStringLiteral("7bit") : QStringLiteral("8bit");
    const QString charset = CharsetOf(codePage);
    const QString textType = QStringLiteral("text/plain; charset=\"%1\"").arg(charset);
    auto message = std::make_unique<TIdMessage>();
    message->ContentTransferEncoding = encoding;
    message->HeaderCharSet = charset;
    message->From = {TMailUtils::ConvertCharSet(mail.GetFrom()->GetName(), codePage),
                     mail.GetFrom()->GetAddress()};
    message->Recipients = Items(mail.GetTo(), codePage);
    message->CCList = Items(mail.GetCc(), codePage);
    message->BccList = Items(mail.GetBcc(), codePage);
    for (const QString& line : mail.GetHeader()) {
        const QString name = line.section(u'=', 0, 0);
        if (name.isEmpty() || HasFullWidth(name))
            continue;
        QString value = mail.GetHeaderValue(name);
        // Every value outside ASCII is encoded, not only full-width ones: raw bytes would reach the
        // reader garbled.
        if (HasNonAscii(value))
            value = EncodeHeaderValue(name, value, codePage);
        message->SetExtraHeader(name, value);
    }
    message->Subject = TMailUtils::ConvertCharSet(mail.GetSubject(), codePage);
    const QString body = TMailUtils::ConvertCharSet(mail.GetBody(), codePage);
    const TMailDataAttachedDynArray attached = mail.GetAttached();
    if (attached.empty()) {
        message->ContentType = textType;
        message->CharSet = charset;
        message->Body = body;
    } else {
        message->ContentType = QStringLiteral("multipart/mixed");
        message->MessageParts.push_back(
            {false, textType, charset, encoding, QString(), body, QString(), QString()});
        for (const IMailDataAttachedPtr& file : attached)
            message->MessageParts.push_back({true, QStringLiteral("application/octet-stream;"), QString(),
                                             QString(), QString(), QString(), file->GetPath(),
                                             file->GetName()});
    }
    if (!mail.GetMessageId().isEmpty())
        message->SetExtraHeader(QStringLiteral("Message-Id"), mail.GetMessageId());
    return message;
}

void TSendMailerIndy10::Send(const IMailData& mail, int codePage) {
    if (const QStringList errors = mail.GetLineBreakErrors(); !errors.isEmpty())
        throw EIdMessageError(errors.join(u'\n'));
    const std::unique_ptr<TIdMessage> message = CreateMessage(mail, codePage);
    const QString xMailer = message->GetExtraHeader(QStringLiteral("X-Mailer"));
    message->SetExtraHeader(QStringLiteral("X-Mailer"), QString());
    message->MailAgent = xMailer.isEmpty() ? FXMailer : xMailer;
    FCodePage = codePage;
    SendMessage(*message);
}

void TSendMailerIndy10::SendMessage(TIdMessage& message) {
    if (!IsConnected())
        throw EIdSocketError(QStringLiteral("Not connected."));
    // 8-bit text only where the server takes it; any other is sent 7-bit safe.
    bool eightBit = FIdSMTP->HasCapability("8BITMIME");
    QByteArray bytes = message.SaveToBytes(eightBit);
    if (FSmtpAuthType > 0 && !FSecured) {
        FSecured = true;
        SecureAndAuthenticate();
        // The capabilities that count are those announced inside TLS.
        if (FIdSMTP->HasCapability("8BITMIME") != eightBit) {
            eightBit = !eightBit;
            bytes = message.SaveToBytes(eightBit);
        }
    }
    FIdSMTP->SendMail(message.EnvelopeFrom(), message.EnvelopeRecipients(), bytes);
}

void TSendMailerIndy10::Disconnect() {
    if (FIdSMTP && FIdSMTP->IsConnected())
        FIdSMTP->Quit();
    FIdSMTP.reset();
}

void TSendMailerIndy10::AddListener(TIdSMTPStatusEvent* listener) {
    FListeners.push_back(listener);
}

void TSendMailerIndy10::RemoveListener(TIdSMTPStatusEvent* listener) {
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

void TSendMailerIndy10::IdLogEventOnSent(const void* sender, const QString& text, const QString& data) {
    for (TIdSMTPStatusEvent* listener : FListeners)
        listener->OnSent(sender, text, data);
}

void TSendMailerIndy10::IdLogEventOnReceived(const void* sender, const QString& text, const QString& data) {
    for (TIdSMTPStatusEvent* listener : FListeners)
        listener->OnReceived(sender, text, data);
}
