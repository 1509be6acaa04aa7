/*
 * Sends mails over a single SMTP connection and reports its traffic to the registered listeners.
 * Connect builds a stream and a client around it, SendMessage needs that connection open, and
 * Disconnect ends it. TLS and the log-in wait until the first mail, with FSecured recording that
 * they were started on the current connection.
 */
#include "mail/SendMailerIndy10.h"

#include <QSysInfo>
#include <algorithm>

#include "mail/IdException.h"
#include "mail/IdMessage.h"
#include "mail/IdSMTPStatusEvent.h"
#include "mail/SaslMechanism.h"
#include "mail/SmtpClient.h"

TSendMailerIndy10::TSendMailerIndy10() = default;
TSendMailerIndy10::~TSendMailerIndy10() = default;

QString TSendMailerIndy10::HeloName() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

void TSendMailerIndy10::Connect() {
    FIdSMTP.reset();  // closes the earlier connection without QUIT
    // A new connection has no TLS and no log-in yet; a flag left set would make SendMessage skip
    // both.
    FSecured = false;
    std::unique_ptr<IByteStream> stream = CreateStream();
    // The pump has to be set before the stream is moved into the client. It captures this, as does
    // the log callback.
    stream->SetPump([this] { IdSMTPOnWork(); });
    FIdSMTP = std::make_unique<TSmtpClient>(std::move(stream), FTimeouts,
                                            [this](bool sent, const QByteArray& data) {
                                                // Saves decoding the traffic, mail data included,
                                                // when nobody listens.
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
    // Where the server offers STARTTLS, the upgrade comes first so that the credentials travel
    // encrypted.
    if (FIdSMTP->HasCapability("STARTTLS"))
        FIdSMTP->StartTls(FHost);
    try {
        FIdSMTP->Authenticate(TSaslMechanism::CreateRegistered(FAuthUserID, FAuthPassword));
    } catch (const EIdException&) {
        // Mails after a failed log-in must not go out unauthenticated over the same connection.
        FIdSMTP->Close();
        throw;
    }
}

void TSendMailerIndy10::SendMessage(TIdMessage& message) {
    if (!IsConnected())
        throw EIdSocketError(QStringLiteral("Not connected."));
    // The mail is serialized before anything is sent, so a failure here leaves the connection as
    // it was.
    const QByteArray bytes = message.SaveToBytes();
    // An authentication type of 0 or below skips both TLS and the log-in.
    if (FSmtpAuthType > 0 && !FSecured) {
        FSecured = true;
        SecureAndAuthenticate();
    }
    FIdSMTP->SendMail(message.EnvelopeFrom(), message.EnvelopeRecipients(), bytes);
}

void TSendMailerIndy10::Disconnect() {
    if (FIdSMTP && FIdSMTP->IsConnected())
        FIdSMTP->Quit();
    FIdSMTP.reset();
}

// The listener is not owned and must be removed before it is destroyed. One added twice is called
// twice; RemoveListener drops both entries.
void TSendMailerIndy10::AddListener(TIdSMTPStatusEvent* listener) {
    FListeners.push_back(listener);
}

void TSendMailerIndy10::RemoveListener(TIdSMTPStatusEvent* listener) {
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

void TSendMailerIndy10::IdLogEventOnSent(const void* sender, const QString& text, const QString& data) {
    // Walks the live list, so a listener must not add or remove listeners from inside its
    // callback.
    for (TIdSMTPStatusEvent* listener : FListeners)
        listener->OnSent(sender, text, data);
}

void TSendMailerIndy10::IdLogEventOnReceived(const void* sender, const QString& text, const QString& data) {
    for (TIdSMTPStatusEvent* listener : FListeners)
        listener->OnReceived(sender, text, data);
}
