#pragma once

#include <QString>

// A listener of the SMTP protocol text. data is one chunk as the client wrote or read it; text
// is an accompanying note that listeners need not use.
class TIdSMTPStatusEvent {
public:
    virtual ~TIdSMTPStatusEvent() = default;
    virtual void OnSent(const void* sender, const QString& text, const QString& data) = 0;
    virtual void OnReceived(const void* sender, const QString& text, const QString& data) = 0;
};
