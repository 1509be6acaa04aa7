/*
 * Checks the conversions between bytes and QString by code page, and the detection that picks a
 * page when the caller names none. ToUnicode decodes and then replaces JIS-style symbols with the
 * forms code page 932 uses; UnicodeToAnsi makes the opposite substitutions before it encodes, so
 * the Japanese pages survive a round trip. Page 0 stands for the system page, which depends on the
 * locale, so the tests share a fixture that sets it. 65535 is the answer when detection cannot
 * decide.
 */
#include "text/encoding/StringUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/Exception.h"
#include "support/QtPrinters.h"

namespace {

// Takes an explicit size because UTF-16 and UTF-32 data contain zero bytes, at which the plain
// QByteArray constructor would stop.
QByteArray Bytes(const char* data, qsizetype size) {
    return QByteArray(data, size);
}

// The user's locale decides the system ANSI code page; the tests fix it.
class StringUtils : public ::testing::Test {
protected:
    // LC_ALL takes precedence over the other locale variables, so setting this one is enough. It
    // makes page 0 mean UTF-8, which the cases with code page 0 depend on.
    void SetUp() override { setenv("LC_ALL", "C.UTF-8", 1); }
    void TearDown() override { unsetenv("LC_ALL"); }
};

}  // namespace

TEST_F(StringUtils, BytesToTextInEachCodePage) {
    // A leading byte order mark is consumed and does not appear in the text. Page 932 covers the
    // vendor rows as well: 87 40, ED 40 and FA 40 all decode. With 65535 the bytes become the
    // characters of the same number, so E9 81 gives U+00E9 U+0081.
    const struct {
        QByteArray bytes;
        quint16 codePage;
        QString text;
    } cases[] = {
        {"\x93\xFA\x96\x7B\x8C\xEA", 932, u"日本語"_qs},
        {"\x87\x40\x87\x54\xED\x40\xFA\x40", 932, u"①Ⅰ纊ⅰ"_qs},
        {"\xC6\xFC\xCB\xDC\xB8\xEC\x8E\xB1", 20932, u"日本語ｱ"_qs},
        {"\xC6\xFC\xCB\xDC\xB8\xEC", 51932, u"日本語"_qs},
        {"\x1B$B\x46\x7C\x4B\x5C\x38\x6C\x1B(B!", 50220, u"日本語!"_qs},
        {"\x1B(I\x31\x1B(B", 50221, u"ｱ"_qs},
        {"a\x0E\x31\x0F"
         "b",
         50222, u"aｱb"_qs},
        {"\xEF\xBB\xBF\xE6\x97\xA5", 65001, u"日"_qs},
        {"\xE6\x97\xA5", 65001, u"日"_qs},
        {Bytes("\xFF\xFE\xE5\x65\x41\x00", 6), 1200, u"日A"_qs},
        {Bytes("\x65\xE5\x00\x41", 4), 1201, u"日A"_qs},
        {Bytes("\xFE\xFF\x65\xE5", 4), 1201, u"日"_qs},
        {Bytes("\xFF\xFE\x00\x00\x41\x00\x00\x00", 8), 12000, u"A"_qs},
        {Bytes("\x00\x00\xFE\xFF\x00\x01\xF6\x00", 8), 12001, u"😀"_qs},
        {"+ZeVnLIqe-", 65000, u"日本語"_qs},
        {"abc", 20127, u"abc"_qs},
        {"\xE9\x81", 65535, u"\u00E9\u0081"_qs},
        {"", 932, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStringUtils::ToUnicode(c.bytes, c.codePage), c.text) << c.codePage;
}

TEST_F(StringUtils, InboundFixTurnsJisFormsIntoCp932Forms) {
    // U+301C, U+2212, U+00A2 in UTF-8 and in EUC-JP; code page 932 text is left as it is.
    EXPECT_EQ(TStringUtils::ToUnicode("\xE3\x80\x9C\xE2\x88\x92\xC2\xA2", 65001), u"～－￠"_qs);
    EXPECT_EQ(TStringUtils::ToUnicode(Bytes("\x30\x1C\x20\x16", 4), 1201), u"～∥"_qs);
    EXPECT_EQ(TStringUtils::ToUnicode("\xA1\xC1", 20932), u"～"_qs);
    EXPECT_EQ(TStringUtils::ToUnicode("\x81\x60\x81\x61", 932), u"～∥"_qs);
    // The fix can be called by itself. Pages 932 and 0 leave the text alone, as the two checks
    // after this one show.
    EXPECT_EQ(TStringUtils::MappingFixIn(u"\u301C\u2016\u00A3\u00AC\u2014\u203E"_qs, 50220),
              u"\uFF5E\u2225\uFFE1\uFFE2\u2015\uFFE3"_qs);
    EXPECT_EQ(TStringUtils::MappingFixIn(u"\u301C"_qs, 932), u"\u301C"_qs);
    EXPECT_EQ(TStringUtils::MappingFixIn(u"\u301C"_qs, 0), u"\u301C"_qs);
}

TEST_F(StringUtils, BadBytesBecomeReplacementsAndDecodingGoesOn) {
    // What matters is how much a bad sequence swallows. 85 40 is a well-formed pair without a
    // character, so both bytes become one U+FFFD; in 81 20 the space cannot be a second byte and
    // is kept. The UTF-32 value 0x110000 is just above the Unicode limit and costs its four bytes,
    // while an odd byte at the end of UTF-16 gives one replacement.
    const struct {
        QByteArray bytes;
        quint16 codePage;
        QString text;
    } cases[] = {
        {"A\x80"
         "B",
         932, u"A\uFFFDB"_qs},
        {"A\x85\x40"
         "B",
         932, u"A\uFFFDB"_qs},
        {"A\x81", 932, u"A\uFFFD"_qs},
        {"A\x81 B", 932, u"A\uFFFD B"_qs},
        {"A\xA1"
         "B",
         20932, u"A\uFFFDB"_qs},
        {"A\xFF"
         "B",
         65001, u"A\uFFFDB"_qs},
        {Bytes("\x41\x00\x00\x00\x00\x00\x11\x00\x42\x00\x00\x00", 12), 12000, u"A\uFFFDB"_qs},
        {Bytes("\x41\x00\x42", 3), 1200, u"A\uFFFD"_qs},
        {"\x1B$B\x46", 50220, u"\uFFFD"_qs},
        {"A\x80", 20127, u"A\uFFFD"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStringUtils::ToUnicode(c.bytes, c.codePage), c.text) << c.bytes.toHex(' ').toStdString();
    // An unknown code page gives an empty text, not an exception.
    EXPECT_TRUE(TStringUtils::ToUnicode("abc", 12345).isEmpty());
}

TEST_F(StringUtils, TextToBytesWithOutboundFixes) {
    const struct {
        QString text;
        quint16 codePage;
        QByteArray bytes;
    } cases[] = {
        {u"日本語"_qs, 932, "\x93\xFA\x96\x7B\x8C\xEA"},
        {u"\u2212\u2014\u2013\uFE58"_qs, 932, "\x81\x7C\x81\x5C-\x81\x7C"},
        {u"\u525D\U00020B9F"_qs, 932, "\x94\x8D\x8E\xB6"},
        {u"A😀B"_qs, 932, "A?B"},
        {u"日本語"_qs, 20932, "\xC6\xFC\xCB\xDC\xB8\xEC"},
        {u"\uFF0D\uFFE0\uFF5E"_qs, 51932, "\xA1\xDD\xA1\xF1\xA1\xC1"},
        {u"\uFF5E"_qs, 50220, "\x1B$B\x21\x41\x1B(B"},
        {u"\u301C"_qs, 50220, "\x1B$B\x21\x41\x1B(B"},
        {u"日😀\uFF5E"_qs, 50220, "\x1B$B\x46\x7C\x1B(B?\x1B$B\x21\x41\x1B(B"},
        {u"\uFF5E"_qs, 0, "\xEF\xBD\x9E"},
        {u"\uFF5E"_qs, 65001, "\xEF\xBD\x9E"},
        {u"A"_qs, 1201, Bytes("\x00\x41", 2)},
        {u"A"_qs, 1200, Bytes("\x41\x00", 2)},
        {u"A"_qs, 12000, Bytes("\x41\x00\x00\x00", 4)},
        {QStringLiteral("A") + QChar(0xD800) + u"B"_qs, 12000, Bytes("A\0\0\0?\0\0\0B\0\0\0", 12)},
        {QStringLiteral("A") + QChar(0xDC00), 932, "A?"},
        {u"日本語"_qs, 65000, "+ZeVnLIqe-"},
        {u"Aé"_qs, 20127, "A?"},
        {u"abc"_qs, 12345, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStringUtils::UnicodeToAnsi(c.text, c.codePage), c.bytes)
            << c.codePage << " " << c.text.toStdString();
}

TEST_F(StringUtils, TextSurvivesTheRoundTripThroughEachJapanesePage) {
    // The symbols are in their page 932 forms. The JIS-based pages write them as JIS codes, so
    // they come back unchanged only because the inbound fix undoes the outbound one.
    const QString text = u"Aｱ日本語①Ⅰ㈱ⅰ髙～－￠\r\nテスト"_qs;
    for (quint16 codePage : {932, 20932, 51932, 50221, 50222, 65001, 1200, 1201, 12000, 12001, 65000}) {
        const QByteArray bytes = TStringUtils::UnicodeToAnsi(text, codePage);
        EXPECT_EQ(TStringUtils::ToUnicode(bytes, codePage), text) << codePage;
    }
    // 50220 writes half-width katakana as full-width.
    EXPECT_EQ(TStringUtils::ToUnicode(TStringUtils::UnicodeToAnsi(text, 50220), 50220),
              QString(text).replace(u"ｱ"_qs, u"ア"_qs));
}

TEST_F(StringUtils, DetectionPicksTheCodePage) {
    // Unlike CheckEncoding with no ignore set, CheckCharset does not report UTF-7: the last row
    // stays undecided.
    const struct {
        QByteArray bytes;
        quint16 codePage;
    } cases[] = {
        {"\x93\xFA\x96\x7B\x8C\xEA\r\n", 932},
        {"\xC6\xFC\xCB\xDC\xB8\xEC\r\n", 20932},
        {"\x1B$B\x46\x7C\x1B(B", 50220},
        {"\xEF\xBB\xBF", 65001},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n", 65001},
        {Bytes("\xFF\xFE\x00\x00", 4), 12000},
        {"plain", 65535},
        {"Hi +ZeVnLIqe-", 65535},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStringUtils::CheckCharset(c.bytes, TStringUtils::DetectionWindow), c.codePage)
            << c.bytes.toHex(' ').toStdString();
    // Indexes outside the known range, here -1 and 10, give 65535. Two different indexes lead to
    // 65001, so the mapping cannot be reversed.
    const int expected[][2] = {{-1, 65535}, {0, 932},   {1, 20932}, {2, 50220}, {3, 1200},  {4, 1201},
                               {5, 65001},  {6, 65001}, {7, 12000}, {8, 12001}, {9, 65000}, {10, 65535}};
    for (const auto& [index, codePage] : expected)
        EXPECT_EQ(TStringUtils::EncodingToCodePage(index), codePage) << index;
}

TEST_F(StringUtils, PlainAsciiStartMakesDetectionLookFurther) {
    const QByteArray ascii(200000, 'a');
    const QByteArray sjis = ascii + "\x93\xFA\x96\x7B\x8C\xEA\r\n";
    // Plain ASCII is compatible with several encodings, so an undecided start must not end the
    // search; the bytes that settle it come after 200000 letters.
    EXPECT_EQ(TStringUtils::CheckCharset(sjis, TStringUtils::DetectionWindow), 932);
    EXPECT_EQ(TStringUtils::ToUnicode(sjis), QString::fromLatin1(ascii) + u"日本語\r\n"_qs);

    // An escape cut by the window end.
    const QByteArray jis = QByteArray(TStringUtils::DetectionWindow - 2, 'a') + "\x1B$B\x46\x7C\x1B(B";
    QBuffer stream;
    stream.setData(jis);
    stream.open(QIODevice::ReadOnly);
    // ESC and $ are the last two bytes of the window and B is the first one after it. Neither part
    // is an escape by itself, so the search has to join them across the border.
    EXPECT_EQ(TStringUtils::CheckCharset(stream, TStringUtils::DetectionWindow), 50220);
    // Detection has moved the stream, so the conversion must go back to the start before it reads.
    // Comparing the last character is enough to show that the escape was understood.
    EXPECT_EQ(TStringUtils::ToUnicode(stream).right(1), u"日"_qs);

    // Text that stays plain to its end remains undecided.
    EXPECT_EQ(TStringUtils::CheckCharset(ascii, TStringUtils::DetectionWindow), 65535);
    // Bytes that would be a mark at the start are none further on.
    EXPECT_EQ(TStringUtils::CheckCharset(ascii + "\xFF\xFE"
                                                 "A",
                                         TStringUtils::DetectionWindow),
              65535);
}

TEST_F(StringUtils, StreamIsReadWholeFromTheStart) {
    QBuffer stream;
    stream.setData(
        "\xEF\xBB\xBF\xE3\x80\x9C"
        "abc");
    stream.open(QIODevice::ReadOnly);
    stream.seek(5);
    // The position set above is ignored. The mark is dropped and U+301C becomes the full-width
    // tilde, so the inbound fix also runs when the page was detected.
    EXPECT_EQ(TStringUtils::ToUnicode(stream), u"～abc"_qs);
    // The raw read begins again at the start although the stream is at its end by now, and it
    // keeps the mark: 3 + 3 + 3 = 9 bytes.
    EXPECT_EQ(TStringUtils::ReadByteFromStream(stream).size(), 9);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_EQ(TStringUtils::ToUnicode(empty), QString());
}

TEST_F(StringUtils, SystemPageReadsWindowsBytesAsCp932) {
    // Under the UTF-8 locale, page 0 reads valid UTF-8 as such. 93 cannot begin a UTF-8 character,
    // so the next case falls back to page 932.
    EXPECT_EQ(TStringUtils::ToUnicode("\xE6\x97\xA5", 0), u"日"_qs);
    EXPECT_EQ(TStringUtils::ToUnicode("\x93\xFA\x96\x7B", 0), u"日本"_qs);
}

TEST_F(StringUtils, AnsiToAnsiGoesThroughCp932ForJapanesePages) {
    const QByteArray sjis = "\x93\xFA\x96\x7B\x87\x40";
    const QByteArray jis = "\x1B$B\x46\x7C\x4B\x5C\x2D\x21\x1B(B";
    EXPECT_EQ(TStringUtils::AnsiToAnsi(sjis, 932, 50220), jis);
    EXPECT_EQ(TStringUtils::AnsiToAnsi(jis, 50220, 932), sjis);
    // EUC-JP is the JIS code with the high bit set: C6 FC less 80 from each byte is 46 7C.
    EXPECT_EQ(TStringUtils::AnsiToAnsi("\xC6\xFC\xCB\xDC", 20932, 50220), "\x1B$B\x46\x7C\x4B\x5C\x1B(B");
    EXPECT_EQ(TStringUtils::AnsiToAnsi("\xC6\xFC", 20932, 51932), "\xC6\xFC");
    EXPECT_EQ(TStringUtils::AnsiToAnsi("\xC6\xFC", 20932, 65001), "\xE6\x97\xA5");
    // An unknown target returns the source bytes unchanged, whereas UnicodeToAnsi gives an empty
    // array for the same page.
    EXPECT_EQ(TStringUtils::AnsiToAnsi("abc", 932, 12345), "abc");
}

TEST_F(StringUtils, SmallHelpers) {
    EXPECT_TRUE(TStringUtils::HasUtf8Bom("\xEF\xBB\xBF"));
    // Two of the three bytes are not a mark.
    EXPECT_FALSE(TStringUtils::HasUtf8Bom("\xEF\xBB"));
    EXPECT_TRUE(
        TStringUtils::HasUtf16LEBom("\xFF\xFE"
                                    "a"));
    EXPECT_FALSE(TStringUtils::HasUtf16LEBom("\xFE\xFF"));
    EXPECT_TRUE(TStringUtils::HasUtf16BEBom("\xFE\xFF"));
    // The explicit length carries the zero characters into the string. The one in the middle is
    // removed too, so the text is not simply cut at the first zero.
    EXPECT_EQ(TStringUtils::TrimNullText(QString::fromUtf16(u"a\0b\0", 4)), u"ab"_qs);
    EXPECT_EQ(TStringUtils::UnicodeToUTF16BE(u"日A"_qs), Bytes("\x65\xE5\x00\x41", 4));
    EXPECT_EQ(TStringUtils::UnicodeToUTF16LE(u"日A"_qs), Bytes("\xE5\x65\x41\x00", 4));
}

TEST_F(StringUtils, LoadFromFile) {
    QTemporaryDir dir;
    const QString name = dir.filePath("a.txt");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x93\xFA\x96\x7B");
    // Closing flushes the buffered bytes to disk; without it the read below could find an empty
    // file.
    file.close();
    EXPECT_EQ(TStringUtils::LoadFromFile(name), QByteArray("\x93\xFA\x96\x7B"));
    // With a code page the same file comes back as text instead of raw bytes.
    EXPECT_EQ(TStringUtils::LoadFromFile(name, 932), u"日本"_qs);
    EXPECT_THROW(TStringUtils::LoadFromFile(dir.filePath("missing.txt")), EFOpenError);
}
