#include "mail/net/SmtpClient.h"

#include "mail/mime/IdException.h"
#include "mail/net/SaslMechanism.h"
#include "text/strings/Utility.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int MaxReplyLines = 1000;
// Responses sent in one AUTH exchange before the client cancels it.
constexpr int MaxAuthSteps = 10;

// What is left of a time-out that started at the deadline's start, never below zero: a line that
// has already arrived is still taken, a wait for one ends at once.
int MsLeft(TClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return int(std::max<long long>(left, 0));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Strips every trailing CR and LF, not just one pair. The result is a view, so the caller's bytes
// must outlive it.
QByteArrayView Chomp(QByteArrayView line) {
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A command line must not carry a line break of its own: that would be a second command.
void CheckCommand(const QByteArray& line) {
    // Raises before anything is written, so the dialogue with the server stays in step.
    if (line.contains('\r') || line.contains('\n') || line.contains('\0'))
        throw EIdMessageError(QStringLiteral("A line break is not allowed in an SMTP command or address."));
}

// With {2, 251} a 250 matches, because 250 / 100 is 2; a 550 does not, because 550 / 100 is 5.
bool Matches(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code || (c < 10 && code / 100 == c))
            return true;
    return false;
}

// The words of a command that may appear in a message: never an AUTH response or argument.
QString Verb(const QByteArray& command) {
    const QByteArrayList words = command.split(' ');
    // "AUTH PLAIN" with a response behind it is cut to "AUTH PLAIN".
    if (words.value(0).compare("AUTH", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(words.mid(0, 2).join(' '));
    if (words.value(0).toUpper() == "MAIL" || words.value(0).toUpper() == "RCPT")
        return QString::fromUtf8(command);
    return QString::fromLatin1(words.value(0));
}

}  // namespace

// The first four bytes are the code and its separator: "250-SIZE 1000" gives "SIZE 1000", a bare
// "250" an empty text. Chomp's view points into the temporary from mid, hence the copy within the
// same statement.
QByteArrayList TSmtpReply::Texts() const {
    QByteArrayList texts;
    for (const QByteArray& line : Lines)
        texts << Chomp(line.mid(4)).toByteArray();
    return texts;
}

TSmtpClient::TSmtpClient(std::unique_ptr<IByteStream> stream, const TMailTimeouts& timeouts, TLogHook log)
    : FStream(std::move(stream)), FTimeouts(timeouts), FLog(std::move(log)) {}

TSmtpClient::~TSmtpClient() = default;

// A refusal leaves the dialogue where it was; after any other failure (the stream, TLS, or one
// that nothing foresaw) where the dialogue stands is not known, so nothing more goes over it.
template <class F>
auto TSmtpClient::Guard(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const EIdReplyError& e) {
        if (e.Code() == 421)
            Close();
        throw;
    } catch (...) {
        Close();
        throw;
    }
}

// The hook runs before the write, so text whose write then fails has been logged too.
void TSmtpClient::WriteLogged(QByteArrayView data, int timeoutMs) {
    if (!FConnected)
        throw EIdSocketError(QStringLiteral("Not connected."));
    if (FLog)
        FLog(true, data);
    FStream->Write(data, timeoutMs);
}

void TSmtpClient::LogReply(const TSmtpReply& reply) const {
    if (!FLog)
        return;
    // For several lines Raw builds a temporary, so the hook may use its view only during the call.
    if (reply.Lines.size() == 1)
        FLog(false, reply.Lines.first());
    else
        FLog(false, reply.Raw());
}

// The time-out bounds the whole reply: a server that drips a long reply a line at a time must not
// keep the client waiting once per line.
TSmtpReply TSmtpClient::ReadReply(int timeoutMs) {
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    TSmtpReply reply;
    for (;;) {
        reply.Lines << FStream->ReadLine(reply.Lines.isEmpty() ? timeoutMs : MsLeft(deadline));
        if (reply.Lines.size() == 1)
            ++FReplies;
        const QByteArrayView text = Chomp(reply.Lines.last());
        const bool wellFormed = text.size() >= 3 && IsDigit(text[0]) && IsDigit(text[1]) &&
                                IsDigit(text[2]) && (text.size() == 3 || text[3] == ' ' || text[3] == '-');
        const int code = wellFormed ? (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0') : 0;
        if (!wellFormed || (reply.Code && code != reply.Code) || reply.Lines.size() > MaxReplyLines) {
            LogReply(reply);
            Close();
            throw EIdReplyError(QStringLiteral("Invalid SMTP reply: %1").arg(QString::fromUtf8(text)), 0,
                                reply.Raw());
        }
        reply.Code = code;
        if (text.size() == 3 || text[3] == ' ')
            break;
    }
    LogReply(reply);
    return reply;
}

// The write is bounded by the general command time-out, the wait for the reply by timeoutMs. The
// reply's code is not judged here; that is left to Expect or the caller.
TSmtpReply TSmtpClient::Command(const QByteArray& line, int timeoutMs) {
    CheckCommand(line);
    WriteLogged(line + "\r\n", FTimeouts.Command);
    return ReadReply(timeoutMs);
}

TSmtpReply TSmtpClient::Expect(const QByteArray& line, int timeoutMs, std::initializer_list<int> codes) {
    TSmtpReply reply = Command(line, timeoutMs);
    if (!Matches(reply.Code, codes))
        Fail(line, reply);
    return reply;
}

// Builds the exception without throwing it, because Envelope has to keep a refusal while it reads
// the remaining replies. An empty command stands for the greeting, which answers no command.
EIdReplyError TSmtpClient::Refusal(const QByteArray& command, const TSmtpReply& reply) {
    const QString text =
        QString::fromUtf8(Chomp(reply.Raw())).replace(QLatin1String("\r\n"), QLatin1String(" "));
    const QString what = command.isEmpty() ? QStringLiteral("Connection") : Verb(command);
    return EIdReplyError(QStringLiteral("%1 refused by the SMTP server: %2").arg(what, text), reply.Code,
                         reply.Raw());
}

void TSmtpClient::Fail(const QByteArray& command, const TSmtpReply& reply) {
    throw Refusal(command, reply);
}

void TSmtpClient::Connect(const QString& host, quint16 port, const QString& heloName) {
    Close();
    FStream->Connect(host, port, FTimeouts.Connect);
    // Set before the greeting, because Greet writes through WriteLogged, which refuses while the
    // flag is off.
    FConnected = true;
    try {
        const TSmtpReply greeting = ReadReply(FTimeouts.Greeting);
        if (greeting.Code != 220)
            Fail(QByteArray(), greeting);
        Greet(heloName, true);
    } catch (const EIdException&) {
        // A connection that was not greeted is not used.
        Close();
        throw;
    }
}

void TSmtpClient::Greet(const QString& heloName, bool helloFallback) {
    FHeloName = heloName;
    FCapabilities.clear();
    const QByteArray name = heloName.toUtf8();
    const TSmtpReply reply = Command("EHLO " + name, FTimeouts.Command);
    if (reply.Code == 250) {
        // The first line holds the server's own greeting: of "250-mail", "250-PIPELINING" and "250
        // 8BITMIME" the last two are kept.
        FCapabilities = reply.Texts().mid(1);
        return;
    }
    if (!helloFallback)
        Fail("EHLO", reply);
    // After HELO the capability list stays empty, so the envelope goes out one command at a time
    // and Authenticate finds no mechanism.
    Expect("HELO " + name, FTimeouts.Command, {250});
}

bool TSmtpClient::IsConnected() const {
    return FConnected && FStream->IsOpen();
}
bool TSmtpClient::IsTls() const {
    return FStream->IsTls();
}

bool TSmtpClient::HasCapability(const QByteArray& keyword) const {
    for (const QByteArray& line : FCapabilities) {
        const qsizetype blank = line.indexOf(' ');
        const QByteArrayView word = blank < 0 ? QByteArrayView(line) : QByteArrayView(line).first(blank);
        if (word.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArrayList TSmtpClient::AuthMechanisms() const {
    QByteArrayList names;
    for (const QByteArray& line : FCapabilities) {
        // "AUTH=" is the form of servers older than RFC 2554.
        if (line.size() < 5 || line.left(4).compare("AUTH", Qt::CaseInsensitive) != 0 ||
            (line[4] != ' ' && line[4] != '='))
            continue;
        // Names are kept in upper case and once each: "AUTH PLAIN LOGIN" followed by "AUTH=LOGIN"
        // gives PLAIN and LOGIN.
        for (const QByteArray& name : line.mid(5).simplified().split(' '))
            if (!name.isEmpty() && !names.contains(name.toUpper()))
                names << name.toUpper();
    }
    return names;
}

void TSmtpClient::StartTls(const QString& host) {
    Guard([&] {
        const TSmtpReply reply = Command("STARTTLS", FTimeouts.Command);
        if (reply.Code != 220) {
            Close();
            throw EIdTLSError(QStringLiteral("TLS negotiation failed: the server answered STARTTLS with %1")
                                  .arg(QString::fromUtf8(Chomp(reply.Raw()))));
        }
        // Must follow the 220 directly: the next bytes the server expects are the TLS handshake,
        // not a command.
        FStream->StartTls(host, FTimeouts.Command);
        // The server may announce other capabilities under TLS, often AUTH only now, so the list
        // is read again before Authenticate uses it.
        Greet(FHeloName, false);
    });
}

void TSmtpClient::Authenticate(const std::vector<std::unique_ptr<TSaslMechanism>>& registered) {
    Guard([&] {
        const QByteArrayList offered = AuthMechanisms();
        // A password itself crosses a network only inside TLS (RFC 4616 section 6, RFC 4954
        // section 4); to this machine it crosses none.
        const bool passwordInClear = IsTls() || FStream->IsLoopback();
        bool withheld = false;
        std::optional<EIdReplyError> unsupported;
        for (auto it = registered.rbegin(); it != registered.rend(); ++it) {
            TSaslMechanism& mechanism = **it;
            if (!offered.contains(mechanism.Name()) || !mechanism.IsReady())
                continue;
            if (mechanism.SendsPassword() && !passwordInClear) {
                withheld = true;
                continue;
            }
            QByteArray command = "AUTH " + mechanism.Name();
            if (const auto initial = mechanism.InitialResponse())
                command += ' ' + (initial->isEmpty() ? QByteArray("=") : initial->toBase64());
            TSmtpReply reply = Command(command, FTimeouts.Command);
            for (int step = 0; reply.Code == 334 && step < MaxAuthSteps; ++step) {
                const auto challenge = QByteArray::fromBase64(reply.Texts().value(0).trimmed());
                const auto response = mechanism.Respond(challenge);
                reply = Command(response ? response->toBase64() : QByteArray("*"), FTimeouts.Command);
            }
            if (reply.Code == 235)
                return;
            if (reply.Code == 334)  // a server that never stops asking
                reply = Command("*", FTimeouts.Command);
            // Only a mechanism the server does not support moves on to the next one: a refusal of
            // the credentials (535) would be the same for every mechanism, and each try counts
            // against the account.
            const EIdReplyError refusal = Refusal("AUTH " + mechanism.Name(), reply);
            if (reply.Code != 504)
                throw refusal;
            if (!unsupported)
                unsupported = refusal;
        }
        if (withheld)
            throw EIdSASLNotSupported(
                QStringLiteral("SMTPサーバが暗号化された接続(STARTTLS)に対応していないため、"
                               "パスワードを送信しませんでした。"));
        if (unsupported)
            throw *unsupported;
        throw EIdSASLNotSupported(
            QStringLiteral("The SMTP server offers no supported authentication mechanism."));
    });
}

// Copies line by line and takes CR LF, a bare LF or a bare CR as a line end. "a\n.b" becomes "a",
// "..b" and ".", each followed by CR LF; an empty message gives just the dot line.
QByteArray TSmtpClient::DotStuff(const QByteArray& message) {
    // At most two bytes out for each byte in, and the final dot line.
    QByteArray out(message.size() * 2 + 5, Qt::Uninitialized);
    // The buffer just suffices for a message of one dot: 1 * 2 + 5 = 7 bytes for two dots, CR LF
    // and the dot line.
    char* o = out.data();
    const char* p = message.constData();
    const char* const end = p + message.size();
    const auto find = [end](const char* from, char c) {
        const void* found = memchr(from, c, size_t(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    // Kept between lines, so that bare CRs do not make each line search to the same LF again.
    const char* lf = find(p, '\n');
    while (p < end) {
        if (*p == '.')
            *o++ = '.';
        if (lf < p)
            lf = find(p, '\n');
        const void* cr = memchr(p, '\r', size_t(lf - p));
        const char* q = cr ? static_cast<const char*>(cr) : lf;
        memcpy(o, p, size_t(q - p));
        o += q - p;
        *o++ = '\r';
        *o++ = '\n';
        // The LF of a CR LF pair is skipped as well; otherwise it would add an empty line.
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            ++q;
        p = q + 1;
    }
    // The loop ends the last line with CR LF even when the message does not, so the dot stands at
    // the start of a line.
    memcpy(o, ".\r\n", 3);
    out.truncate(o + 3 - out.constData());
    return out;
}

void TSmtpClient::Rset() {
    // The transaction is over either way; a server that cannot even reset is left.
    const TSmtpReply reply = Command("RSET", FTimeouts.Command);
    if (reply.Code != 250)
        Close();
}

// With PIPELINING (RFC 2920) MAIL and the RCPTs go out in one write, and DATA with them when the
// mail has one recipient: a server must then refuse DATA when that recipient was refused. The log
// sees each command just before its reply, as in a dialogue one command at a time.
void TSmtpClient::Envelope(const QByteArray& from, const QByteArrayList& recipients, bool eightBit) {
    QByteArrayList commands{"MAIL FROM:<" + from + ">" + (eightBit ? " BODY=8BITMIME" : "")};
    for (const QByteArray& to : recipients)
        commands << "RCPT TO:<" + to + ">";
    const bool pipelined = HasCapability("PIPELINING");
    const bool withData = pipelined && recipients.size() == 1;
    if (withData)
        commands << "DATA";
    if (!pipelined) {
        for (const QByteArray& command : commands)
            Expect(command, FTimeouts.Command, {command.startsWith("MAIL") ? 2 : 250, 251});
    } else {
        if (!FConnected)
            throw EIdSocketError(QStringLiteral("Not connected."));
        QByteArray group;
        for (const QByteArray& command : commands)
            group.append(command).append("\r\n");
        FStream->Write(group, FTimeouts.Command);
        std::optional<EIdReplyError> refusal;
        int lastCode = 0;
        qsizetype at = 0;
        for (const QByteArray& command : commands) {
            const QByteArrayView line = QByteArrayView(group).sliced(at, command.size() + 2);
            at += line.size();
            if (FLog)
                FLog(true, line);
            const bool data = command == "DATA";
            const TSmtpReply reply = ReadReply(data ? FTimeouts.Data : FTimeouts.Command);
            lastCode = reply.Code;
            const bool ok =
                data ? reply.Code == 354 : Matches(reply.Code, {command.startsWith("MAIL") ? 2 : 250, 251});
            if (reply.Code == 421)  // the server is closing: no further reply comes
                throw refusal.value_or(Refusal(command, reply));
            if (!ok && !refusal)
                refusal = Refusal(command, reply);
        }
        if (refusal) {
            // A server that takes DATA after refusing the envelope gets no content: the mail must
            // not reach the recipients that were accepted.
            if (lastCode == 354)
                Close();
            throw *refusal;
        }
    }
    if (!withData)
        Expect("DATA", FTimeouts.Data, {354});
}

TSmtpMail TSmtpClient::Prepare(const QByteArray& from, const QByteArrayList& recipients,
                               const QByteArray& message) {
    CheckCommand(from);
    for (const QByteArray& to : recipients)
        CheckCommand(to);
    return {from, recipients, DotStuff(message), TUtility::IsAsciiOnly(message)};
}

void TSmtpClient::SendMail(const QByteArray& from, const QByteArrayList& recipients,
                           const QByteArray& message) {
    SendMail(Prepare(from, recipients, message));
}

void TSmtpClient::SendMail(const TSmtpMail& mail, const std::function<void()>& whileAnswered) {
    const QByteArray& payload = mail.Payload;
    // 8-bit content is announced where the server takes it (RFC 6152).
    const bool eightBit = HasCapability("8BITMIME") && !mail.Ascii;
    const int repliesBefore = FReplies;
    // The first command found the connection closed, or closing: the server took nothing of it.
    const auto gone = [&](const EIdException& e) {
        const auto* reply = dynamic_cast<const EIdReplyError*>(&e);
        if (reply ? reply->Code() == 421 && FReplies == repliesBefore + 1
                  : FReplies == repliesBefore && !dynamic_cast<const EIdReadTimeout*>(&e)) {
            Close();
            throw EIdConnectionGone(e.Message());
        }
    };
    Guard([&] {
        try {
            Envelope(mail.From, mail.Recipients, eightBit);
            for (qsizetype at = 0; at < payload.size(); at += DataBlockSize)
                WriteLogged(QByteArrayView(payload).sliced(
                                at, std::min<qsizetype>(DataBlockSize, payload.size() - at)),
                            FTimeouts.DataBlock);
            if (whileAnswered)
                whileAnswered();
            const TSmtpReply reply = ReadReply(FTimeouts.DataEnd);
            if (reply.Code / 100 != 2)
                Fail("DATA", reply);
        } catch (const EIdReplyError& e) {
            gone(e);
            if (e.Code() != 421 && IsConnected()) {
                try {
                    Rset();
                } catch (const EIdException&) {
                    Close();
                }
            }
            throw;
        } catch (const EIdSocketError& e) {
            gone(e);
            throw;
        }
    });
}

void TSmtpClient::Quit() {
    if (IsConnected()) {
        try {
            // The code of the reply does not matter, since the connection is closed either way.
            Command("QUIT", FTimeouts.Command);
        } catch (const EIdSocketError&) {
        } catch (const EIdReplyError&) {
        }
    }
    Close();
}

// Also called when nothing is connected, as Connect does first. Clearing the capabilities keeps
// one server's announcements from steering the session with the next.
void TSmtpClient::Close() {
    FConnected = false;
    FCapabilities.clear();
    FStream->Close();
}
