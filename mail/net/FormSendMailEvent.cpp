/*
 * Reduces the chunks of an SMTP dialogue to log lines with the credentials masked. Both handlers
 * share the last direction, so a chunk is logged only when it turns the dialogue round. The sent
 * side also remembers the text it last logged, and the received side ends the masking that a sent
 * AUTH began.
 */
#include "mail/net/FormSendMailEvent.h"

#include "mail/mime/TextLines.h"
#include "mail/net/SendMailEventLog.h"

TFormSendMailEvent::TFormSendMailEvent(TSendMailEventLog* sink) : FSink(sink) {}

QString TFormSendMailEvent::Normalise(const QString& data) {
    return TTextLines::TrimControls(data);
}

void TFormSendMailEvent::OnReceived(const void*, const QString&, const QString& data) {
    if (FLastDirection == TDirection::Received)
        return;
    FLastDirection = TDirection::Received;
    const QString line = Normalise(data);
    // A 334 reply asks for another answer, so masking goes on; a reply such as 235 or 535 ends it.
    if (FAuthenticating && !line.startsWith(QLatin1String("334")))
        FAuthenticating = false;
    FSink->AddLog(line);
}

void TFormSendMailEvent::OnSent(const void*, const QString&, const QString& data) {
    if (FLastDirection == TDirection::Sent)
        return;
    FLastDirection = TDirection::Sent;
    // The message content after DATA is logged as "." alone: it is not worked on.
    const QString line = FLastSentText == QLatin1String("DATA") ? QString() : Normalise(data);
    QString text;
    if (FLastSentText == QLatin1String("DATA")) {
        text = QStringLiteral(".");
    } else if (line.startsWith(QLatin1String("AUTH "), Qt::CaseInsensitive)) {
        FAuthenticating = true;
        // Past the five characters of "AUTH " only the mechanism is kept: "AUTH PLAIN abcd"
        // becomes "AUTH PLAIN ****".
        const QString rest = line.mid(5).trimmed();
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        text = QStringLiteral("AUTH ") + (blank < 0 ? rest : rest.left(blank) + QStringLiteral(" ****"));
    } else if (FAuthenticating) {
        text = QStringLiteral("****");
    } else {
        text = line;
    }
    FSink->AddLog(QStringLiteral("> ") + text);
    FLastSentText = text;
}
