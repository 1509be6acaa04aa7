#pragma once

#include <QString>
#include <memory>

#include "mail/net/ByteStream.h"
#include "mail/net/MailTimeouts.h"

// The POP3 log-in of POP before SMTP (RFC 1939): greeting, USER and PASS, then QUIT.
class TPop3Client {
public:
    TPop3Client(std::unique_ptr<IByteStream> stream, const TMailTimeouts& timeouts);
    ~TPop3Client();

    // Connects and logs in; raises EIdReplyError on a "-ERR" reply, EIdSocketError otherwise.
    void Connect(const QString& host, quint16 port, const QString& userName, const QString& password);
    void Disconnect();

private:
    QByteArray Command(const QByteArray& line, const char* what);
    QByteArray Expect(const QByteArray& reply, const char* what);

    std::unique_ptr<IByteStream> FStream;
    TMailTimeouts FTimeouts;
};
