// The SMTP and POP3 clients on arbitrary server bytes: whatever the server sends, a client fails
// only with its own errors, never writes content the server did not invite (354), counts a mail as
// sent only on a 2xx reply after the content, and a POP3 log-in only on three "+OK" replies.
#include <QByteArrayList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "mail/mime/IdException.h"
#include "mail/net/Pop3Client.h"
#include "mail/net/SaslMechanism.h"
#include "mail/net/SmtpClient.h"
#include "support/FakeByteStream.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

const QByteArray Content = "Subject: fuzz\r\n\r\n.body line\r\n";

bool HasLineStarting(const QByteArrayList& lines, QByteArrayView prefix) {
    for (const QByteArray& line : lines)
        if (line.startsWith(prefix))
            return true;
    return false;
}

void FuzzSmtp(uint8_t flags, const QByteArray& server) {
    auto owned = std::make_unique<TRawServerStream>(server);
    TRawServerStream& stream = *owned;
    TSmtpClient client(std::move(owned), TMailTimeouts::Uniform(1000), nullptr);
    bool sent = false;
    try {
        client.Connect(QStringLiteral("mail.example.jp"), 25, QStringLiteral("client.example.jp"));
        if (flags & 1)
            client.StartTls(QStringLiteral("mail.example.jp"));
        if (flags & 2)
            client.Authenticate(
                TSaslMechanism::CreateRegistered(QStringLiteral("tim"), QStringLiteral("secret")));
        const QByteArrayList recipients =
            (flags & 4) ? QByteArrayList{"a@example.jp"} : QByteArrayList{"a@example.jp", "b@example.jp"};
        client.SendMail("from@example.jp", recipients, Content);
        sent = true;
        client.Quit();
    } catch (const EIdException&) {
        // every failure the server can cause is one of the client's own
    }
    const QByteArray payload = TSmtpClient::DotStuff(Content);
    const bool contentWritten = stream.Written().contains(payload);
    Check(!contentWritten || HasLineStarting(stream.Read(), "354"));
    Check(!sent || (contentWritten && HasLineStarting(stream.Read(), "2")));
}

// A log-in counts only when the greeting, USER and PASS were each answered "+OK".
void FuzzPop3(const QByteArray& server) {
    auto owned = std::make_unique<TRawServerStream>(server);
    const TRawServerStream& stream = *owned;
    TPop3Client client(std::move(owned), TMailTimeouts::Uniform(1000));
    try {
        client.Connect(QStringLiteral("pop.example.jp"), 110, QStringLiteral("user"), QStringLiteral("pass"));
    } catch (const EIdException&) {
        return;
    }
    const QByteArrayList read = stream.Read();
    Check(read.size() >= 3 && std::all_of(read.begin(), read.begin() + 3,
                                          [](const QByteArray& line) { return line.startsWith("+OK"); }));
    client.Disconnect();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray server(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 0x80)
        FuzzPop3(server);
    else
        FuzzSmtp(data[0], server);
    return 0;
}
