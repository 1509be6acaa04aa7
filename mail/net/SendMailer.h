#pragma once

#include <QString>
#include <memory>

#include "mail/net/ByteStream.h"
#include "mail/net/IdAntiFreeze.h"
#include "mail/net/MailTimeouts.h"

// The SMTP settings of one send run, the default X-Mailer text, the anti-freeze object and the
// POP-before-SMTP log-in.
class TSendMailer {
public:
    TSendMailer();
    virtual ~TSendMailer();
    TSendMailer(const TSendMailer&) = delete;
    TSendMailer& operator=(const TSendMailer&) = delete;

    void SetSmtp(const QString& host, int port, int smtpAuthType, const QString& userId,
                 const QString& password);
    void SetXMailer(const QString& xMailer);
    // Logs in to the POP server and out again, then waits waitMiniSecond ms; raises on failure.
    void ConnectPop(const QString& host, int port, const QString& userName, const QString& password,
                    int waitMiniSecond);

    // The window sets its message pump here (QCoreApplication::processEvents).
    TIdAntiFreeze& GetAntiFreeze() { return *FIdAntiFreeze; }
    void SetTimeouts(const TMailTimeouts& timeouts) { FTimeouts = timeouts; }
    // Tests put an in-memory stream in place of the socket.
    void SetStreamFactory(TByteStreamFactory factory) { FStreamFactory = std::move(factory); }

protected:
    void IdPOP3OnWork() const { FIdAntiFreeze->Process(); }
    std::unique_ptr<IByteStream> CreateStream() const;
    static quint16 CheckPort(int port);

    QString FHost;
    int FPort = 0;
    int FSmtpAuthType = 0;
    QString FAuthUserID;
    QString FAuthPassword;
    QString FXMailer;
    std::unique_ptr<TIdAntiFreeze> FIdAntiFreeze;
    TMailTimeouts FTimeouts;
    TByteStreamFactory FStreamFactory;
};
