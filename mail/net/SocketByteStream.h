#pragma once

#include <sys/socket.h>

#include <memory>

#include "mail/net/ByteStream.h"

// IByteStream over a non-blocking POSIX socket, with TLS through OpenSSL 3.
class TSocketByteStream : public IByteStream {
public:
    // Lines longer than this raise rather than grow the buffer without end.
    static constexpr int MaxLineLength = 64 * 1024;

    TSocketByteStream();
    ~TSocketByteStream() override;
    TSocketByteStream(const TSocketByteStream&) = delete;
    TSocketByteStream& operator=(const TSocketByteStream&) = delete;

    void SetPump(TPump pump) override;
    void SetLookupCancel(TCancelled cancelled) override;
    void SetCancel(TCancelled cancelled) override;
    void Connect(const QString& host, quint16 port, int timeoutMs) override;
    QByteArray ReadLine(int timeoutMs) override;
    void Write(QByteArrayView data, int timeoutMs) override;
    void StartTls(const QString& host, int timeoutMs) override;
    bool IsTls() const override;
    bool IsLoopback() const override;
    void Close() override;
    bool IsOpen() const override;

    // 127.0.0.0/8, ::1 and the IPv4-mapped loopback addresses.
    static bool IsLoopbackAddress(const sockaddr& address);

private:
    struct TData;
    std::unique_ptr<TData> FData;
};
