/*
 * Runs the POP3 log-in in lockstep: one command line goes out, one reply line comes back, and
 * Expect judges it. A failure during the log-in closes the stream before the exception reaches the
 * caller, while one at QUIT is swallowed.
 */
#include "mail/net/Pop3Client.h"

#include "mail/mime/IdException.h"

TPop3Client::TPop3Client(std::unique_ptr<IByteStream> stream, const TMailTimeouts& timeouts)
    : FStream(std::move(stream)), FTimeouts(timeouts) {}

TPop3Client::~TPop3Client() {
    FStream->Close();
}

QByteArray TPop3Client::Expect(const QByteArray& reply, const char* what) {
    if (reply.startsWith("+OK"))
        return reply;
    FStream->Close();
    throw EIdReplyError(QStringLiteral("%1 refused by the POP3 server: %2")
                            .arg(QLatin1String(what), QString::fromUtf8(reply.trimmed())),
                        0, reply);
}

QByteArray TPop3Client::Command(const QByteArray& line, const char* what) {
    // Checked before anything is written: a user name holding CR LF would end its line early, and
    // the server would read the rest as a second command.
    if (line.contains('\r') || line.contains('\n') || line.contains('\0'))
        throw EIdMessageError(QStringLiteral("A line break is not allowed in a POP3 user name or password."));
    FStream->Write(line + "\r\n", FTimeouts.Command);
    return Expect(FStream->ReadLine(FTimeouts.Command), what);
}

void TPop3Client::Connect(const QString& host, quint16 port, const QString& userName,
                          const QString& password) {
    try {
        FStream->Connect(host, port, FTimeouts.Connect);
        Expect(FStream->ReadLine(FTimeouts.Greeting), "Connection");
        Command("USER " + userName.toUtf8(), "USER");
        Command("PASS " + password.toUtf8(), "PASS");
    } catch (...) {
        // Also reached by time-outs and by text that Command rejects, where nothing has closed the
        // stream yet.
        FStream->Close();
        throw;
    }
}

void TPop3Client::Disconnect() {
    try {
        if (FStream->IsOpen())
            Command("QUIT", "QUIT");
    } catch (const EIdException&) {
        // the log-in is done; a server that drops the line at QUIT changes nothing
    }
    FStream->Close();
}
