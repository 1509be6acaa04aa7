#pragma once

#include <QString>

#include "mail/model/MailData.h"
#include "mail/net/SendMailerIndy10.h"

// What a send run asks of the SMTP sender. Every failure raises an Exception.
class ISendRunSender {
public:
    virtual ~ISendRunSender() = default;
    // Logs in to the POP server and out again, then waits waitMiniSecond ms.
    virtual void ConnectPop(const QString& host, int port, const QString& userName, const QString& password,
                            int waitMiniSecond) = 0;
    // A new SMTP connection in place of the earlier one.
    virtual void Connect() = 0;
    // One mail over the open connection; it counts as sent only when this returns.
    virtual void Send(const IMailData& mail, int codePage) = 0;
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
    void Connect() override { FSender.Connect(); }
    void Send(const IMailData& mail, int codePage) override { FSender.Send(mail, codePage); }
    bool IsConnected() const override { return FSender.IsConnected(); }

private:
    TSendMailerIndy10& FSender;
};
