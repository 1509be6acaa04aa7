#include "mail/mime/IdMessage.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "support/QtPrinters.h"
#include "support/SimpleMessage.h"

namespace {

// The Date header in the offset of the message's date; without a date, the time of writing.
TEST(IdMessage, DateHeader) {
    const struct {
        QDateTime date;
        QByteArray line;
    } cases[] = {
        {QDateTime(QDate(2024, 2, 5), QTime(9, 3, 7), QTimeZone(9 * 3600)),
         "Date: Mon, 5 Feb 2024 09:03:07 +0900"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), QTimeZone(-(4 * 3600 + 30 * 60))),
         "Date: Fri, 31 Dec 1999 23:59:59 -0430"},
        {QDateTime(QDate(2000, 2, 29), QTime(0, 0), QTimeZone::utc()),
         "Date: Tue, 29 Feb 2000 00:00:00 +0000"},
    };
    for (const auto& c : cases) {
        TIdMessage m = SimpleMessage();
        m.Date = c.date;
        EXPECT_TRUE(m.SaveToBytes().contains("\r\n" + c.line + "\r\n")) << c.line.constData();
    }
    for (int i = 0; i < 2; ++i) {
        const QByteArray bytes = SimpleMessage().SaveToBytes();
        const qsizetype at = bytes.indexOf("\r\nDate: ") + 8;
        const QDateTime written = QDateTime::fromString(
            QString::fromLatin1(bytes.mid(at, bytes.indexOf('\r', at) - at)), Qt::RFC2822Date);
        ASSERT_TRUE(written.isValid()) << bytes.constData();
        EXPECT_LE(qAbs(written.secsTo(QDateTime::currentDateTime())), 2);
    }
}

// The text goes as its transfer encoding says unless a line passes 998 octets (CR LF not
// counted) or 8-bit bytes meet a transport without 8BITMIME: then in Base64, with CR LF line ends
// as the plain form would have them.
TEST(IdMessage, TextBodyTransferEncoding) {
    const struct {
        QString body;
        bool eightBit;
        QByteArray encoding;
    } cases[] = {
        {QString(998, u'a') + "\r\n", true, "8bit"},
        {QString(999, u'a') + "\r\n", true, "base64"},
        {"." + QString(997, u'a'), true, "8bit"},  // the dot of transparency is not counted
        {"x\n" + QString(999, u'a'), true, "base64"},
        {"x\r" + QString(999, u'a') + "\ry", true, "base64"},
        {QString(333, u'あ'), true, "base64"},  // 999 octets in 333 characters
        {QString(332, u'あ') + "\r\n" + QString(332, u'あ'), true, "8bit"},
        {QString(333, u'あ'), false, "base64"},
        {QStringLiteral("本文\r\n"), false, "base64"},
        {QStringLiteral("ASCII\r\n"), false, "8bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.left(8).toStdString());
        TIdMessage m = SimpleMessage();
        m.Body = c.body;
        const QByteArray bytes = m.SaveToBytes(c.eightBit);
        const qsizetype end = bytes.indexOf("\r\n\r\n") + 4;
        EXPECT_TRUE(bytes.left(end).contains("\r\nContent-Transfer-Encoding: " + c.encoding + "\r\n"));
        QByteArray text = c.body.toUtf8();
        if (c.encoding == "base64") {
            text.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
            EXPECT_EQ(QByteArray::fromBase64(bytes.mid(end)), text);
        } else {
            EXPECT_EQ(bytes.mid(end), text);
        }
    }
    QByteArray single = SimpleMessage().SaveToBytes(false);  // 7-bit text keeps its transfer encoding
    EXPECT_TRUE(single.contains("\r\nContent-Transfer-Encoding: 8bit\r\n"));
}

}  // namespace
