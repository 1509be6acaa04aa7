/*
 * Plays a small SMTP dialogue on one background thread, which the constructor starts and the
 * destructor stops and joins. Serve polls for a connection and hands it to Converse, which reads
 * commands through ReadLine and answers them until the dialogue ends. The stop flag and the
 * counters are atomic because the test's thread uses them meanwhile.
 */
#include "support/ScriptedSmtpServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often the thread looks whether it is to stop.
constexpr int SliceMs = 20;

bool Send(int client, const QByteArray& text) {
    // MSG_NOSIGNAL turns writing to a client that has gone into a failed send; without it SIGPIPE
    // could end the test program.
    return ::send(client, text.constData(), size_t(text.size()), MSG_NOSIGNAL) == text.size();
}

}  // namespace

TScriptedSmtpServer::TScriptedSmtpServer(TFault fault) : FFault(fault) {
    FThread = std::thread([this] { Serve(); });
}

TScriptedSmtpServer::~TScriptedSmtpServer() {
    FStop = true;
    FThread.join();
}

void TScriptedSmtpServer::Serve() {
    while (!FStop) {
        pollfd p{FListener.Fd(), POLLIN, 0};
        if (::poll(&p, 1, SliceMs) <= 0)
            continue;
        const int client = ::accept4(FListener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++FConnections;
        Converse(client);
        ::close(client);
    }
}

bool TScriptedSmtpServer::ReadLine(int client, QByteArray& buffer, QByteArray& line) {
    for (;;) {
        // One recv can bring several lines or part of one, so what follows the line feed stays in
        // buffer for the next call.
        const qsizetype lf = buffer.indexOf('\n');
        if (lf >= 0) {
            line = buffer.left(lf + 1);
            buffer.remove(0, lf + 1);
            return true;
        }
        if (FStop)
            return false;
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, SliceMs) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
    }
}

void TScriptedSmtpServer::Converse(int client) {
    QByteArray buffer;
    QByteArray line;
    const auto holdSilent = [&] {
        while (ReadLine(client, buffer, line)) {
        }
    };
    if (FFault == TFault::SilentGreeting)
        return holdSilent();
    if (!Send(client, "220 scripted.test ESMTP\r\n"))
        return;
    while (ReadLine(client, buffer, line)) {
        const QByteArray verb = line.left(4).toUpper();
        QByteArray answer = "250 ok\r\n";
        if (verb == "EHLO")
            answer = "250-scripted.test\r\n250 8BITMIME\r\n";
        else if (verb == "QUIT")
            return (void)Send(client, "221 bye\r\n");
        else if (verb == "DATA") {
            if (!Send(client, "354 go on\r\n"))
                return;
            while (ReadLine(client, buffer, line) && line != ".\r\n") {
            }
            // A failed ReadLine leaves line as it was, so anything but the dot here means the
            // content broke off, and the mail is not counted.
            if (line != ".\r\n")
                return;
            ++FMails;
            if (FFault == TFault::SilentAfterDot)
                return holdSilent();
            answer = "250 queued\r\n";
        }
        if (!Send(client, answer) || (verb == "DATA" && FFault == TFault::CloseAfterMail))
            return;
    }
}
