#include "text/Utility.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "text/EastAsianWidth.h"

namespace {

struct TextCase {
    QString input;
    QString expected;
};

}  // namespace

TEST(Utility, DeleteReturnRemovesEveryLineBreak) {
    EXPECT_EQ(TUtility::DeleteReturn(u"a\r\nb\rc\nd\n\r"_qs), u"abcd"_qs);
    EXPECT_EQ(TUtility::DeleteReturn(u" \t x "_qs), u" \t x "_qs);
}

TEST(Utility, DeleteLastReturnRemovesOnlyTheFinalRun) {
    const TextCase cases[] = {
        {u"a\r\nb\r\n\n\r\r"_qs, u"a\r\nb"_qs},
        {u"a\r\nb "_qs, u"a\r\nb "_qs},
        {u"\r\n"_qs, u""_qs},
        {u""_qs, u""_qs},
        {u"a \r\n"_qs, u"a "_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUtility::DeleteLastReturn(c.input), c.expected) << c.input.toStdString();
}

TEST(Utility, TrimTouchesOnlyTheEnds) {
    const QString s = u"\u3000\t a\u3000b \x01\r\n\u3000"_qs;
    EXPECT_EQ(TUtility::TrimLeft(s), u"a\u3000b \x01\r\n\u3000"_qs);
    EXPECT_EQ(TUtility::TrimRight(s), u"\u3000\t a\u3000b"_qs);
    EXPECT_EQ(TUtility::Trim(s), u"a\u3000b"_qs);
    EXPECT_EQ(TUtility::Trim(u" \u3000 "_qs), u""_qs);
    // U+00A0 is no blank here.
    EXPECT_EQ(TUtility::Trim(u"\u00A0a\u00A0"_qs), u"\u00A0a\u00A0"_qs);
}

TEST(Utility, TrimMultiLineTrimsEachLineAndKeepsBreaks) {
    const TextCase cases[] = {
        {u"  a  \r\n\u3000b\u3000"_qs, u"a\r\nb"_qs},
        {u" a \r b \n c "_qs, u"a\rb\nc"_qs},
        {u"\r\n \r\n"_qs, u"\r\n\r\n"_qs},
        {u""_qs, u""_qs},
        {u"   "_qs, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUtility::TrimMultiLine(c.input), c.expected) << c.input.toStdString();
}

TEST(Utility, ToZenkakuConvertsKatakanaInTableOrder) {
    const TextCase cases[] = {
        {u"ﾊﾟﾝ"_qs, u"パン"_qs},
        {u"ｶﾞｷﾞ"_qs, u"ガギ"_qs},
        {u"ﾞ"_qs, u"゛"_qs},
        {u"ｱﾞ"_qs, u"ア゛"_qs},  // no voiced form: the mark stands alone
        {u"ﾜﾞｦﾟ"_qs, u"ワ゛ヲ゜"_qs},
        {u"ｳﾞｧｲｵﾘﾝ"_qs, u"ヴァイオリン"_qs},
        {u"｡｢ｺｰﾋｰ｣､･"_qs, u"。「コーヒー」、・"_qs},
        {u"ABC 123 ｶ"_qs, u"ABC 123 カ"_qs},  // half-width Latin stays
        {u"ｶﾞﾞ"_qs, u"ガ゛"_qs},
        {u""_qs, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUtility::ToZenkaku(c.input), c.expected) << c.input.toStdString();
}

TEST(Utility, EastAsianWidthClasses) {
    const struct {
        char16_t c;
        TEastAsianWidth width;
    } cases[] = {
        {u'A', eawNarrow},      {u'0', eawNarrow},      {u' ', eawNarrow},      {u'ｱ', eawHalfwidth},
        {u'あ', eawWide},       {u'漢', eawWide},       {u'Ａ', eawFullwidth},  {0x3000, eawFullwidth},
        {u'α', eawAmbiguous},   {0x00B0, eawAmbiguous}, {0x2026, eawAmbiguous}, {0xE000, eawAmbiguous},
        {0xFFFD, eawAmbiguous}, {u'\t', eawNeutral},    {u'\r', eawNeutral},    {u'\n', eawNeutral},
        {0x007F, eawNeutral},   {0x00A0, eawNeutral},   {0xD83D, eawNeutral},   {0xDE00, eawNeutral},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EastAsianWidth(QChar(c.c)), c.width) << std::hex << unsigned(c.c);
}

TEST(Utility, WordRapBreaksByDisplayWidth) {
    const struct {
        QString input;
        qint32 length;
        QString expected;
    } cases[] = {
        {u"abcdefghijk"_qs, 10, u"abcdefghij|k"_qs},
        {u"一二三四五a"_qs, 10, u"一二三四五|a"_qs},
        {u"一二三四a五"_qs, 10, u"一二三四a|五"_qs},
        {u"abc\r\ndefgh"_qs, 5, u"abc\r\ndefgh"_qs},      // count restarts after the line break
        {u"abcde\r\nfghij"_qs, 5, u"abcde\r\nfghij"_qs},  // exactly L before a break: no extra break
        {u"abcdef\r\nghijkl"_qs, 5, u"abcde|f\r\nghijk|l"_qs},
        {u"一ab"_qs, 1, u"|一ab"_qs},  // a wide character passes L; the count stays above it
        {u"一二"_qs, 1, u"|一|二"_qs},
        {u"ab\tc"_qs, 2, u"ab|\tc"_qs},  // a neutral character takes no width but breaks at L
        {u"a\tb"_qs, 2, u"a\tb"_qs},
        {u"αβγ"_qs, 4, u"αβ|γ"_qs},  // ambiguous counts 2
        {u"ｱｲｳ"_qs, 2, u"ｱｲ|ｳ"_qs},
        {u"\U0001F600\U0001F600a"_qs, 1, u"\U0001F600\U0001F600a"_qs},  // surrogates take no width
        {u"abc"_qs, 0, u"abc"_qs},
        {u"abc一二"_qs, -3, u"abc|一|二"_qs},  // below 0 every wide character passes L
        {u""_qs, 5, u""_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TUtility::WordRap(c.input, c.length, u"|"_qs), c.expected)
            << c.input.toStdString() << " / " << c.length;
    }
    EXPECT_EQ(TUtility::WordRap(u"abcd"_qs, 2, u"\r\n"_qs), u"ab\r\ncd"_qs);
}

TEST(Utility, HtmlEscape) {
    const TextCase cases[] = {
        {u"<a href=\"x\">&'</a>"_qs, u"&lt;a href=&quot;x&quot;&gt;&amp;'&lt;/a&gt;"_qs},
        {u"\U0001F600"_qs, u"&#x1F600;"_qs},
        {u"a\U00020B9Fb"_qs, u"a&#x20B9F;b"_qs},
        {u"a\xD800"
         "b\xDC00"_qs,
         u"ab"_qs},  // unpaired surrogates are dropped
        {u"日本"_qs, u"日本"_qs},
        {u""_qs, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUtility::HtmlEscape(c.input), c.expected) << c.input.toStdString();
}

TEST(Utility, UrlEncodeInUtf8) {
    const TextCase cases[] = {
        {u"a b"_qs, u"a%20b"_qs},
        {u"~"_qs, u"%7E"_qs},
        {u"あ"_qs, u"%E3%81%82"_qs},
        {u"Az09-._"_qs, u"Az09-._"_qs},
        {u"*!'()/+&=?"_qs, u"%2A%21%27%28%29%2F%2B%26%3D%3F"_qs},
        {u""_qs, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUtility::UrlEncode(c.input, 65001), c.expected) << c.input.toStdString();
    EXPECT_EQ(TUtility::HTTPEncode(QByteArray("\x00\xff\x1b", 3)), QByteArray("%00%FF%1B"));
}

TEST(Utility, UrlEncodeInJapaneseCodePages) {
    // Bytes from the Shift_JIS and ISO-2022-JP code tables: あ is 82 A0 and JIS 24 22.
    EXPECT_EQ(TUtility::UrlEncode(u"あ"_qs, 932), u"%82%A0"_qs);
    EXPECT_EQ(TUtility::UrlEncode(u"aあ"_qs, 50220), u"a%1B%24B%24%22%1B%28B"_qs);
}

TEST(Utility, IsInt) {
    const struct {
        QString text;
        bool expected;
    } cases[] = {{u"12"_qs, true},   {u"0"_qs, true}, {u"-1"_qs, false}, {u"+1"_qs, false},
                 {u"1.0"_qs, false}, {u""_qs, false}, {u" 1"_qs, false}, {u"１"_qs, false},
                 {u"A"_qs, false},   {u"٣"_qs, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TUtility::IsInt(c.text), c.expected) << c.text.toStdString();
}

TEST(Utility, Join) {
    EXPECT_EQ(TUtility::Join({}, u", "_qs), u""_qs);
    EXPECT_EQ(TUtility::Join({u"a"_qs}, u", "_qs), u"a"_qs);
    EXPECT_EQ(TUtility::Join({u" a"_qs, u""_qs, u"b,c"_qs}, u", "_qs), u" a, , b,c"_qs);
}

TEST(Utility, ConvertFileSystemName) {
    EXPECT_EQ(TUtility::ConvertFileSystemName(u"a\\b:c\td"_qs), u"a￥b：cd"_qs);
    EXPECT_EQ(TUtility::ConvertFileSystemName(u"/*?\"<>|\r\n"_qs), u"／＊？”＜＞｜"_qs);
    const QString nul = u"x"_qs + QChar(0) + QChar(1);
    EXPECT_EQ(TUtility::ConvertFileSystemName(nul), nul);
}
