#pragma once

#include <QByteArrayList>
#include <QStringList>
#include <memory>

#include "mail/net/ByteStream.h"

// A scripted in-memory server. Script rows:
//   "S: text"   a server line (CR LF added); consecutive S rows arrive in one read
//   "C: text"   the exact line the client must write next (CR LF added)
//   "C: <DATA>" the message content up to and including the final dot line
//   "TLS" / "TLS FAIL"  the client starts TLS here, which succeeds or fails
//   "DROP"      the connection breaks: reads and writes fail
//   "HANG"      the next read times out
//   "REFUSE"    (first row) the connect fails
//   "LOOPBACK"  (first row) the server is on this machine; without it the server is remote
//   "--"        the next connection starts here
// Everything the client writes is compared with the C rows as it comes; Errors() lists every
// difference, rows left unplayed and bytes sent after the script ended.
class TFakeScript {
public:
    explicit TFakeScript(QStringList rows) : FRows(std::move(rows)) {}

    QStringList Errors();  // also checks that the whole script was played
    const QByteArrayList& Payloads() const { return FPayloads; }
    QByteArray Written() const { return FWritten; }
    int Connects() const { return FConnects; }

private:
    friend class TFakeByteStream;
    bool IsClientRow() const;
    void Match(bool final);
    [[noreturn]] void Abort(const QString& error);

    QStringList FRows;
    qsizetype FCursor = 0;
    QByteArray FPending;  // written, not yet matched
    QByteArray FWritten;
    QByteArray FBuffer;  // server bytes not yet read
    QByteArrayList FPayloads;
    QStringList FErrors;
    bool FDropped = false;
    int FConnects = 0;
};

// What the in-memory streams share: the open and TLS state, and the pump.
class TMemoryStream : public IByteStream {
public:
    void SetPump(TPump pump) override { FPump = std::move(pump); }
    bool IsTls() const override { return FTls; }
    bool IsLoopback() const override { return FLoopback; }
    void Close() override { FOpen = false; }
    bool IsOpen() const override { return FOpen; }

protected:
    TPump FPump;
    bool FOpen = false;
    bool FTls = false;
    bool FLoopback = false;
};

class TFakeByteStream : public TMemoryStream {
public:
    explicit TFakeByteStream(std::shared_ptr<TFakeScript> script) : FScript(std::move(script)) {}

    void Connect(const QString& host, quint16 port, int timeoutMs) override;
    QByteArray ReadLine(int timeoutMs) override;
    void Write(QByteArrayView data, int timeoutMs) override;
    void StartTls(const QString& host, int timeoutMs) override;

    static TByteStreamFactory Factory(const std::shared_ptr<TFakeScript>& script) {
        return [script] { return std::make_unique<TFakeByteStream>(script); };
    }

private:
    std::shared_ptr<TFakeScript> FScript;
};

// A server that sends the given bytes, whatever the client writes, then closes: for feeding a
// client arbitrary replies (fuzzing). Reads hand out one line each; the bytes after the last line
// end are a line cut off by the close.
class TRawServerStream : public TMemoryStream {
public:
    explicit TRawServerStream(QByteArray server) : FServer(std::move(server)) {}

    void Connect(const QString& host, quint16 port, int timeoutMs) override;
    QByteArray ReadLine(int timeoutMs) override;
    void Write(QByteArrayView data, int timeoutMs) override;
    void StartTls(const QString& host, int timeoutMs) override;

    const QByteArray& Written() const { return FWritten; }
    // The server lines the client has read.
    const QByteArrayList& Read() const { return FRead; }

private:
    QByteArray FServer;
    qsizetype FAt = 0;
    QByteArray FWritten;
    QByteArrayList FRead;
};
