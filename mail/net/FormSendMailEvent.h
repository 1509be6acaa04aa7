#pragma once

#include <QString>

#include "mail/net/IdSMTPStatusEvent.h"

class TSendMailEventLog;

// Turns the SMTP protocol text into log lines: one line at each change of direction (the chunks
// that follow in the same direction are dropped), client lines prefixed "> ". Credentials never
// reach the log: every client line of an AUTH exchange is "****", the message after DATA ".".
class TFormSendMailEvent : public TIdSMTPStatusEvent {
public:
    explicit TFormSendMailEvent(TSendMailEventLog* sink);

    void OnSent(const void* sender, const QString& text, const QString& data) override;
    void OnReceived(const void* sender, const QString& text, const QString& data) override;

    // The text with its ends trimmed. The chunks are the raw dialogue, so only its own line breaks
    // break lines: a server's text "<CR><LF>" is shown as it came.
    static QString Normalise(const QString& data);

private:
    enum class TDirection { None, Received, Sent };

    TSendMailEventLog* FSink;
    TDirection FLastDirection = TDirection::None;
    QString FLastSentText = QStringLiteral("0");
    bool FAuthenticating = false;
};
