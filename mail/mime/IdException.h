#pragma once

#include <QByteArray>

#include "platform/Exception.h"

// Failures of the mail connections. Each carries a message the user is shown as it stands.
class EIdException : public Exception {
public:
    using Exception::Exception;
};
// Name resolution, connect, read or write failed, or the peer closed the connection.
class EIdSocketError : public EIdException {
public:
    using EIdException::EIdException;
};
// A socket wait ran past its time-out.
class EIdReadTimeout : public EIdSocketError {
public:
    using EIdSocketError::EIdSocketError;
};
// The user cancelled a socket wait: the connection is dropped, and the wait counts as timed out.
class EIdCancelled : public EIdReadTimeout {
public:
    using EIdReadTimeout::EIdReadTimeout;
};
// The connection was gone (closed, or closing with 421) at a mail's first command: nothing of the
// mail reached the server, so it may go again over a new connection.
class EIdConnectionGone : public EIdSocketError {
public:
    using EIdSocketError::EIdSocketError;
};
// TLS could not be negotiated: STARTTLS refused, handshake or certificate check failed.
class EIdTLSError : public EIdException {
public:
    using EIdException::EIdException;
};
// The server answered with an unexpected reply; the raw reply is kept.
class EIdReplyError : public EIdException {
public:
    EIdReplyError(const QString& message, int code, QByteArray reply)
        : EIdException(message), FCode(code), FReply(std::move(reply)) {}
    int Code() const { return FCode; }
    const QByteArray& Reply() const { return FReply; }

private:
    int FCode;
    QByteArray FReply;
};
// The server offers no SASL mechanism that the client can use.
class EIdSASLNotSupported : public EIdException {
public:
    using EIdException::EIdException;
};
// A mail that cannot be written safely (line break in a header, bad envelope address...).
class EIdMessageError : public EIdException {
public:
    using EIdException::EIdException;
};
