#pragma once

#include <QString>
#include <functional>

#include "mail/model/MailData.h"
#include "mail/net/SendMailerIndy10.h"

// What a send run asks of the SMTP sender. Every failure raises an Exception.
class ISendRunSender {
public:
    virtual ~ISendRunSender() = default;
    // Asked during every wait on a server: true ends the wait at once (EIdCancelled).
    virtual void SetCancel(std::function<bool()> cancelled) = 0;
    // Logs in to the POP server and out again, then waits waitMiniSecond ms.
    virtual void ConnectPop(const QString& host, int port, const QString& userName, const QString& password,
                            int waitMiniSecond) = 0;
    // A new SMTP connection in place of the earlier one, secured and logged in when the settings
    // ask for authentication: a refused log-in or STARTTLS fails the connection, not a mail.
    virtual void Connect() = 0;
    // One mail over the open connection; it counts as sent only when this returns. Raises
    // EIdConnectionGone when nothing of it reached the server because the connection was gone.
    // next: the mail that goes next over this connection, if any (built while the server answers
    // this one); it must live until its own Send.
    virtual void Send(const IMailData& mail, int codePage, const IMailData* next) = 0;
    virtual bool IsConnected() const = 0;
};

// The run's sender on the real one.
class TSendRunSender : public ISendRunSender {
public:
    explicit TSendRunSender(TSendMailerIndy10& sender) : FSender(sender) {}

    void ConnectPop(const QString& host, int port, const QString& userName, const QString& password,
                    int waitMiniSecond) override {
        FSender.ConnectPop(host, port, userName, password, waitMiniSecond);
    }
    void SetCancel(std::function<bool()> cancelled) override {
        FSender.GetAntiFreeze().SetCancel(std::move(cancelled));
    }
    void Connect() override {
        FSender.Connect();
        FSender.SecureAndAuthenticate();
    }
    void Send(const IMailData& mail, int codePage, const IMailData* next) override {
        FSender.Send(mail, codePage, next);
    }
    bool IsConnected() const override { return FSender.IsConnected(); }

private:
    TSendMailerIndy10& FSender;
};
