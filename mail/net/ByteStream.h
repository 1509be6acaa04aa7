#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

// The byte stream the mail clients talk through: a socket with optional TLS, or a fake in tests.
// Every wait has a time-out in milliseconds and raises EIdReadTimeout when it passes; while it
// waits, the pump (when set) runs between short slices so the caller's window stays responsive.
class IByteStream {
public:
    using TPump = std::function<void()>;
    using TCancelled = std::function<bool()>;

    virtual ~IByteStream() = default;
    virtual void SetPump(TPump pump) = 0;
    // Asked while Connect looks the host name up: true gives the lookup up (the user cancelled).
    virtual void SetLookupCancel(TCancelled) {}
    // Asked between the slices of every wait: true closes the connection and raises EIdCancelled.
    virtual void SetCancel(TCancelled) {}
    // Raises EIdSocketError when the host is not found or no address of it accepts the connection.
    virtual void Connect(const QString& host, quint16 port, int timeoutMs) = 0;
    // One line with its line end (LF, normally CR LF). Raises EIdSocketError when the peer closes
    // before a whole line arrived or a line passes the length limit.
    virtual QByteArray ReadLine(int timeoutMs) = 0;
    virtual void Write(QByteArrayView data, int timeoutMs) = 0;
    // TLS 1.2 or newer over the open connection, the peer's certificate checked against the trusted
    // roots and the host name. Input read before the handshake is discarded. Raises EIdTLSError.
    virtual void StartTls(const QString& host, int timeoutMs) = 0;
    virtual bool IsTls() const = 0;
    // The peer of the open connection is this machine (127.0.0.0/8, ::1).
    virtual bool IsLoopback() const = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

using TByteStreamFactory = std::function<std::unique_ptr<IByteStream>()>;
