/*
 * Builds a fresh message on each call, so one test's changes reach no other.
 */
#include "support/SimpleMessage.h"

TIdMessage SimpleMessage() {
    TIdMessage m;
    m.ContentType = QStringLiteral("text/plain; charset=\"UTF-8\"");
    m.CharSet = QStringLiteral("UTF-8");
    m.ContentTransferEncoding = QStringLiteral("8bit");
    m.From = {QString(), QStringLiteral("from@example.jp")};
    m.Recipients = {{QString(), QStringLiteral("to@example.jp")}};
    m.BccList = {{QString(), QStringLiteral("bcc@example.jp")}};
    m.Subject = QStringLiteral("Hello");
    // SMTP doubles a leading dot on the way: ".first line" has to travel as "..first line".
    m.Body = QStringLiteral(".first line\r\nsecond\r\n");
    return m;
}
