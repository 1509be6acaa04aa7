/*
 * Plays the server side of a mail connection in memory. TFakeByteStream moves a cursor through the
 * rows of a shared TFakeScript: writes collect in FPending and are matched against client rows,
 * while a read that finds FBuffer empty first requires all due client rows and then loads the next
 * server rows. Departures from the script are recorded and thrown as std::logic_error, scripted
 * network failures as the EId exceptions. TRawServerStream has no script and serves fixed bytes
 * line by line.
 */
#include "support/FakeByteStream.h"

#include <stdexcept>

#include "mail/mime/IdException.h"

namespace {
// Cuts the three-character row prefix, so "S: 220 ok" becomes "220 ok" with CR LF.
QByteArray Line(const QString& row) {
    return row.mid(3).toUtf8() + "\r\n";
}
}  // namespace

bool TFakeScript::IsClientRow() const {
    return FCursor < FRows.size() && FRows[FCursor].startsWith(u"C: ");
}

// The error is stored before the throw, so Errors() still reports it if the client swallows the
// exception.
void TFakeScript::Abort(const QString& error) {
    FErrors << error;
    throw std::logic_error(error.toStdString());
}

// Consumes the client rows that the written bytes fulfil. final: the client now waits for the
// server, so every client row before the next server row must have been written.
void TFakeScript::Match(bool final) {
    while (IsClientRow()) {
        const QString row = FRows[FCursor];
        if (row == u"C: <DATA>") {
            // Empty content starts with the dot line itself, which takes 3 bytes. Otherwise the
            // end mark is 5 bytes: "Hi\r\n.\r\n" has it at 2, giving a payload of 7.
            const qsizetype end = FPending.startsWith(".\r\n") ? 0 : FPending.indexOf("\r\n.\r\n");
            if (end < 0)
                break;
            const qsizetype length = end == 0 ? 3 : end + 5;
            FPayloads << FPending.left(length);
            FPending.remove(0, length);
        } else {
            const QByteArray expected = Line(row);
            // A correct beginning waits for more bytes. For "C: QUIT", a pending "QU" (or nothing)
            // stops here, while "QX" aborts below.
            if (FPending.size() < expected.size() && expected.startsWith(FPending))
                break;
            if (!FPending.startsWith(expected))
                Abort(QStringLiteral("row %1: expected %2, client wrote %3")
                          .arg(FCursor)
                          .arg(row, QString::fromUtf8(FPending.left(200))));
            FPending.remove(0, expected.size());
        }
        ++FCursor;
    }
    if (!final)
        return;
    if (IsClientRow())
        Abort(QStringLiteral("row %1: client did not write %2 (wrote %3)")
                  .arg(FCursor)
                  .arg(FRows[FCursor], QString::fromUtf8(FPending.left(200))));
    // The next row is not the client's, so leftover bytes are something the script did not expect.
    if (!FPending.isEmpty())
        Abort(QStringLiteral("row %1: unexpected client bytes %2")
                  .arg(FCursor)
                  .arg(QString::fromUtf8(FPending.left(200))));
}

// Runs the final match only if nothing has failed yet, so that one mistake is not reported twice.
// Match may add to FErrors through Abort, hence the second copy in the handler. An unplayed row is
// listed only when there is no other error, as it would merely follow from that one.
QStringList TFakeScript::Errors() {
    QStringList errors = FErrors;
    try {
        if (FErrors.isEmpty())
            Match(true);
    } catch (const std::logic_error&) {
        errors = FErrors;
    }
    if (FCursor < FRows.size() && errors.isEmpty())
        errors << QStringLiteral("script not played from row %1: %2").arg(FCursor).arg(FRows[FCursor]);
    return errors;
}

void TFakeByteStream::Connect(const QString&, quint16, int) {
    TFakeScript& s = *FScript;
    // Refused attempts count as well, because the counter moves before the REFUSE row is looked
    // at.
    ++s.FConnects;
    if (s.FCursor < s.FRows.size() && s.FRows[s.FCursor] == u"--")
        ++s.FCursor;
    if (s.FCursor < s.FRows.size() && s.FRows[s.FCursor] == u"REFUSE") {
        ++s.FCursor;
        throw EIdSocketError(QStringLiteral("Connection refused."));
    }
    FLoopback = s.FCursor < s.FRows.size() && s.FRows[s.FCursor] == u"LOOPBACK";
    if (FLoopback)
        ++s.FCursor;
    FOpen = true;
    FTls = false;
    s.FBuffer.clear();
    s.FDropped = false;
}

QByteArray TFakeByteStream::ReadLine(int) {
    TFakeScript& s = *FScript;
    if (!FOpen)
        throw EIdSocketError(QStringLiteral("Not connected."));
    if (FPump)
        FPump();
    // The script is consulted only when the buffer is empty, so the lines of consecutive S rows go
    // out one per call before the next client row falls due.
    if (s.FBuffer.isEmpty()) {
        s.Match(true);
        if (s.FCursor >= s.FRows.size())
            s.Abort(QStringLiteral("client reads past the end of the script"));
        const QString row = s.FRows[s.FCursor];
        // FDropped outlasts the row: later reads and writes keep failing until the next Connect.
        // HANG leaves no such mark, so the connection can still be used after the timeout.
        if (row == u"DROP") {
            ++s.FCursor;
            s.FDropped = true;
        } else if (row == u"HANG") {
            ++s.FCursor;
            throw EIdReadTimeout(QStringLiteral("Read timed out."));
        }
        if (s.FDropped)
            throw EIdSocketError(QStringLiteral("Connection closed gracefully."));
        while (s.FCursor < s.FRows.size() && s.FRows[s.FCursor].startsWith(u"S: "))
            s.FBuffer += Line(s.FRows[s.FCursor++]);
        if (s.FBuffer.isEmpty())
            s.Abort(QStringLiteral("row %1: client reads, script says %2").arg(s.FCursor).arg(row));
    }
    const qsizetype lf = s.FBuffer.indexOf('\n');
    const QByteArray line = s.FBuffer.left(lf + 1);
    s.FBuffer.remove(0, lf + 1);
    return line;
}

void TFakeByteStream::Write(QByteArrayView data, int) {
    TFakeScript& s = *FScript;
    if (!FOpen)
        throw EIdSocketError(QStringLiteral("Not connected."));
    if (s.FDropped)
        throw EIdSocketError(QStringLiteral("Connection reset by peer."));
    s.FPending += data.toByteArray();
    s.FWritten += data.toByteArray();
    s.Match(false);
    // A DROP row that is now due fails this same write, although its bytes are already matched and
    // in FWritten. Clearing the leftover keeps a later final match from reporting it.
    if (s.FCursor < s.FRows.size() && s.FRows[s.FCursor] == u"DROP") {
        ++s.FCursor;
        s.FPending.clear();
        s.FDropped = true;
        throw EIdSocketError(QStringLiteral("Connection reset by peer."));
    }
}

void TFakeByteStream::StartTls(const QString&, int) {
    TFakeScript& s = *FScript;
    // Client rows before the TLS row, such as the command that asks for it, must be fully written
    // by now.
    s.Match(true);
    const QString row = s.FCursor < s.FRows.size() ? s.FRows[s.FCursor] : QString();
    if (row != u"TLS" && row != u"TLS FAIL")
        s.Abort(QStringLiteral("row %1: client starts TLS, script says %2").arg(s.FCursor).arg(row));
    ++s.FCursor;
    s.FBuffer.clear();  // as the real stream: nothing read before the handshake survives it
    if (row == u"TLS FAIL")
        throw EIdTLSError(QStringLiteral("TLS handshake failed: certificate verify failed"));
    FTls = true;
}

// FAt is not reset, so a second connection goes on where the first stopped reading.
void TRawServerStream::Connect(const QString&, quint16, int) {
    FOpen = true;
    FTls = false;
}

QByteArray TRawServerStream::ReadLine(int) {
    if (!FOpen)
        throw EIdSocketError(QStringLiteral("Not connected."));
    // With no line end left, FAt stays put and each further read fails the same way.
    const qsizetype lf = FServer.indexOf('\n', FAt);
    if (lf < 0)
        throw EIdSocketError(QStringLiteral("Connection closed gracefully."));
    FRead << FServer.mid(FAt, lf + 1 - FAt);
    FAt = lf + 1;
    return FRead.last();
}

void TRawServerStream::Write(QByteArrayView data, int) {
    if (!FOpen)
        throw EIdSocketError(QStringLiteral("Not connected."));
    FWritten += data.toByteArray();
}

void TRawServerStream::StartTls(const QString&, int) {
    if (!FOpen)
        throw EIdSocketError(QStringLiteral("Not connected."));
    FTls = true;
}
