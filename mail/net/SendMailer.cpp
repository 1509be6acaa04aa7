/*
 * Holds the settings of a send run and performs the POP log-in that may precede it. Streams made
 * here share one anti-freeze object, which supplies their pump and both cancel checks as well as
 * the wait after the log-in.
 */
#include "mail/net/SendMailer.h"

#include "mail/mime/IdException.h"
#include "mail/net/Pop3Client.h"
#include "mail/net/SocketByteStream.h"

TSendMailer::TSendMailer() : FIdAntiFreeze(std::make_unique<TIdAntiFreeze>()) {}
TSendMailer::~TSendMailer() = default;

void TSendMailer::SetSmtp(const QString& host, int port, int smtpAuthType, const QString& userId,
                          const QString& password) {
    FHost = host;
    FPort = port;
    FSmtpAuthType = smtpAuthType;
    FAuthUserID = userId;
    FAuthPassword = password;
}

void TSendMailer::SetXMailer(const QString& xMailer) {
    FXMailer = xMailer;
}

quint16 TSendMailer::CheckPort(int port) {
    // Checked before the cast, which would otherwise wrap 65536 to port 0.
    if (port < 0 || port > 65535)
        throw EIdSocketError(QStringLiteral("Invalid port %1.").arg(port));
    return quint16(port);
}

std::unique_ptr<IByteStream> TSendMailer::CreateStream() const {
    std::unique_ptr<IByteStream> stream =
        FStreamFactory ? FStreamFactory() : std::make_unique<TSocketByteStream>();
    // The callbacks ask the anti-freeze object at each call, so a pump or cancel set later still
    // takes effect. They capture this, so the stream must not outlive the mailer.
    stream->SetPump([this] { IdPOP3OnWork(); });
    stream->SetLookupCancel([this] { return FIdAntiFreeze->IsLookupCancelled(); });
    stream->SetCancel([this] { return FIdAntiFreeze->IsCancelled(); });
    return stream;
}

void TSendMailer::ConnectPop(const QString& host, int port, const QString& userName, const QString& password,
                             int waitMiniSecond) {
    TPop3Client client(CreateStream(), FTimeouts);
    client.Connect(host, CheckPort(port), userName, password);
    FIdAntiFreeze->Process();
    // The wait passes before Disconnect, and a cancel cuts it short without raising.
    FIdAntiFreeze->Sleep(waitMiniSecond);
    client.Disconnect();
}
