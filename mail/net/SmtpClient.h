#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "mail/net/ByteStream.h"
#include "mail/net/MailTimeouts.h"

class EIdReplyError;
class TSaslMechanism;

// One mail made ready for the wire before it goes out: its envelope checked, its content
// dot-stuffed.
struct TSmtpMail {
    QByteArray From;
    QByteArrayList Recipients;
    QByteArray Payload;  // the DATA payload, final dot line included
    bool Ascii = true;   // the content holds no 8-bit byte
};

// One SMTP reply: the code and every line as received, line ends included.
struct TSmtpReply {
    int Code = 0;
    QByteArrayList Lines;

    QByteArray Raw() const { return Lines.join(); }
    // The text of every line after the code, without line ends.
    QByteArrayList Texts() const;
};

// The SMTP protocol over one byte stream (RFC 5321, STARTTLS RFC 3207, AUTH RFC 4954, PIPELINING
// RFC 2920 for the envelope). Every failure raises; a failure of the stream, a 421 reply, a failed
// Connect or STARTTLS also closes the connection, so nothing more is sent over it.
class TSmtpClient {
public:
    // Every piece of protocol text as written (sent true) or read: one command line, one block of
    // message content, or one whole reply.
    using TLogHook = std::function<void(bool sent, QByteArrayView data)>;
    static constexpr int DataBlockSize = 64 * 1024;

    TSmtpClient(std::unique_ptr<IByteStream> stream, const TMailTimeouts& timeouts, TLogHook log);
    ~TSmtpClient();

    // Opens the connection, reads the 220 greeting and greets with EHLO, or HELO when EHLO is not
    // answered with 250. On failure the connection is closed.
    void Connect(const QString& host, quint16 port, const QString& heloName);
    bool IsConnected() const;
    bool IsTls() const;
    bool HasCapability(const QByteArray& keyword) const;
    QByteArrayList AuthMechanisms() const;

    // STARTTLS, the handshake for host, and EHLO again. Raises EIdTLSError and closes the
    // connection when the server refuses or the handshake fails.
    void StartTls(const QString& host);
    // Tries the mechanisms that the server announces and that are ready, from the last one back,
    // until one succeeds; only a 504 (mechanism not supported) moves on to the next, any other
    // refusal raises. Mechanisms that send the password itself are left out unless the connection
    // is inside TLS or to a loopback address. Raises EIdSASLNotSupported when no mechanism is left
    // to try, else the refusal (the first 504 when every one was unsupported).
    void Authenticate(const std::vector<std::unique_ptr<TSaslMechanism>>& registered);
    // One mail transaction. The mail counts as sent only when this returns (2xx after the final
    // dot). A refused step is followed by RSET and raises EIdReplyError. When the first command
    // finds the connection closed (or is answered 421), nothing was sent: EIdConnectionGone. A
    // message with 8-bit bytes goes with BODY=8BITMIME where the server offers it; the caller makes
    // it 7-bit where not.
    void SendMail(const QByteArray& from, const QByteArrayList& recipients, const QByteArray& message);
    // The same for a mail made ready before. whileAnswered runs once the final dot is written,
    // before its reply is read (the time the server takes to answer); it must not raise.
    void SendMail(const TSmtpMail& mail, const std::function<void()>& whileAnswered = {});
    // Raises EIdMessageError when an address holds a line break.
    static TSmtpMail Prepare(const QByteArray& from, const QByteArrayList& recipients,
                             const QByteArray& message);
    // QUIT and its reply, then the connection is closed; a broken connection is just closed.
    void Quit();
    void Close();

    // The DATA payload of a message: line ends made CR LF, leading dots doubled, final dot line.
    static QByteArray DotStuff(const QByteArray& message);

private:
    TSmtpReply ReadReply(int timeoutMs);
    void LogReply(const TSmtpReply& reply) const;
    TSmtpReply Command(const QByteArray& line, int timeoutMs);
    // Command whose reply must be one of the codes (a code below 10 matches its class, 2 = 2xx).
    TSmtpReply Expect(const QByteArray& line, int timeoutMs, std::initializer_list<int> codes);
    void WriteLogged(QByteArrayView data, int timeoutMs);
    void Greet(const QString& heloName, bool helloFallback);
    void Rset();
    void Envelope(const QByteArray& from, const QByteArrayList& recipients, bool eightBit);
    static EIdReplyError Refusal(const QByteArray& command, const TSmtpReply& reply);
    [[noreturn]] static void Fail(const QByteArray& command, const TSmtpReply& reply);
    template <class F>
    auto Guard(F&& f) -> decltype(f());

    std::unique_ptr<IByteStream> FStream;
    TMailTimeouts FTimeouts;
    TLogHook FLog;
    QString FHeloName;
    QByteArrayList FCapabilities;
    bool FConnected = false;
    int FReplies = 0;  // replies read over the connections
};
