/*
 * Checks that DotStuff turns mail text into complete SMTP DATA content, closing dot line included.
 */
#include "mail/net/SmtpClient.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

TEST(SmtpClient, DotStuffing) {
    // A lone CR or LF counts as a line break, so "\r.c" becomes "\r\n..c"; "\r\r\n" is two breaks,
    // and empty input gets no extra one.
    const struct {
        QByteArray in, out;
    } cases[] = {
        {"", ".\r\n"},
        {".", "..\r\n.\r\n"},
        {".a\r\nb\r\n", "..a\r\nb\r\n.\r\n"},
        {"a\r\n.\r\nb", "a\r\n..\r\nb\r\n.\r\n"},
        {"a\n.b\rc\r\n", "a\r\n..b\r\nc\r\n.\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n.\r\n"},
        {"x.y\r\n..z", "x.y\r\n...z\r\n.\r\n"},
        {"a\rb\r.c\nd", "a\r\nb\r\n..c\r\nd\r\n.\r\n"},
        {"\r\r\n", "\r\n\r\n.\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSmtpClient::DotStuff(c.in), c.out) << c.in.constData();
}

}  // namespace
