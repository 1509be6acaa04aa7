#pragma once

#include <QByteArrayList>
#include <atomic>
#include <mutex>
#include <thread>

#include "support/LoopbackPort.h"

// An SMTP server on 127.0.0.1 for the faults a real server does not make on purpose: it takes
// connections one after another, answers every command with success and takes every mail, and
// closes the connection after each mail, or falls silent at one point of the dialogue and holds
// the connection open. Each instance takes a free port.
class TScriptedSmtpServer {
public:
    enum class TFault {
        None,
        CloseAfterMail,  // answers the final dot, then closes the connection
        SilentGreeting,  // says nothing at all
        SilentAfterDot,  // takes the content, never answers the final dot
    };

    explicit TScriptedSmtpServer(TFault fault);
    ~TScriptedSmtpServer();
    TScriptedSmtpServer(const TScriptedSmtpServer&) = delete;
    TScriptedSmtpServer& operator=(const TScriptedSmtpServer&) = delete;

    quint16 Port() const { return FListener.Port(); }
    int Connections() const { return FConnections; }
    // Mails whose final dot arrived.
    int Mails() const { return FMails; }

private:
    void Serve();
    void Converse(int client);
    // One line from the client; false when it closed or the server stops.
    bool ReadLine(int client, QByteArray& buffer, QByteArray& line);

    const TFault FFault;
    const TLoopbackPort FListener{TLoopbackPort::Silent};
    std::atomic<bool> FStop{false};
    std::atomic<int> FConnections{0};
    std::atomic<int> FMails{0};
    std::thread FThread;
};
