#include "text/strings/Utility.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "text/encoding/CodePage.h"
#include "text/strings/EastAsianWidth.h"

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

// Expected katakana are their NFKC forms, except where a mark has no composed kana here: that gives the
// spacing mark U+309B or U+309C (ワ and ヲ take none), where NFKC gives the combining U+3099 or U+309A.
// Characters outside U+FF61..U+FF9F stay as they are.
TEST(Utility, ToZenkakuConvertsKatakanaInTableOrder) {
    const TextCase cases[] = {
        {u"ｱｲｳｴｵﾝｯｬｧｦ"_qs, u"\u30A2\u30A4\u30A6\u30A8\u30AA\u30F3\u30C3\u30E3\u30A1\u30F2"_qs},
        {u"ｶﾞｷﾞ"_qs, u"\u30AC\u30AE"_qs},  // voiced pairs
        {u"ﾂﾞﾄﾞ"_qs, u"\u30C5\u30C9"_qs},
        {u"ﾊﾟﾝ"_qs, u"\u30D1\u30F3"_qs},  // semi-voiced pair
        {u"ﾎﾟﾎﾞﾎ"_qs, u"\u30DD\u30DC\u30DB"_qs},
        {u"ｳﾞｧｲｵﾘﾝ"_qs, u"\u30F4\u30A1\u30A4\u30AA\u30EA\u30F3"_qs},
        {u"ﾞ"_qs, u"\u309B"_qs},  // lone marks
        {u"ﾟ"_qs, u"\u309C"_qs},
        {u"ﾞｶ"_qs, u"\u309B\u30AB"_qs},  // a mark belongs to the kana before it, never after
        {u"ｱﾞ"_qs, u"\u30A2\u309B"_qs},  // kana without a voiced form: the mark stands alone
        {u"ﾜﾞｦﾟ"_qs, u"\u30EF\u309B\u30F2\u309C"_qs},
        {u"ｶﾟｳﾟ"_qs, u"\u30AB\u309C\u30A6\u309C"_qs},  // voiced form only: the semi-voiced mark stays
        {u"ｶﾞﾞ"_qs, u"\u30AC\u309B"_qs},
        {u"\u30ABﾞAﾞ"_qs, u"\u30AB\u309BA\u309B"_qs},  // a mark after a full-width kana or a letter
        {u"｡｢ｺｰﾋｰ｣､･"_qs, u"\u3002\u300C\u30B3\u30FC\u30D2\u30FC\u300D\u3001\u30FB"_qs},
        {u"山田 ﾀﾞｲｽｹ ABC 123 ガ\r\nｶ"_qs, u"山田 \u30C0\u30A4\u30B9\u30B1 ABC 123 ガ\r\n\u30AB"_qs},
        {u"ABC 123 ｶ"_qs, u"ABC 123 \u30AB"_qs},   // half-width Latin stays
        {u"ｶ"_qs, u"\u30AB"_qs},                   // a kana that ends the text
        {u"\uFF60\uFFA0"_qs, u"\uFF60\uFFA0"_qs},  // the neighbours of the block are no katakana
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
        {u"\U0010FFFD&"_qs, u"&#x10FFFD;&amp;"_qs},  // the longest reference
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

TEST(Utility, UrlEncodeTakesUtf8WhereTheCharsetIsUnknown) {
    // UTF-8 of あ is E3 81 82.
    const quint32 unknown = TCodePage::GetInstance().CharsetToCodePage(u"x-no-such-charset"_qs);
    ASSERT_EQ(unknown, 65535u);
    for (const quint32 codePage : {unknown, 0x10000u})
        EXPECT_EQ(TUtility::UrlEncode(u"あ a~"_qs, codePage), u"%E3%81%82%20a%7E"_qs) << codePage;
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
