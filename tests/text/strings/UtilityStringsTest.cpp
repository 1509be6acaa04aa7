/*
 * Checks the string helpers on literal inputs, many of them in both a QString and a QByteArray
 * form that must agree. The helpers tested here cover splitting, searching, reshaping, escaping,
 * width, joining and encoding detection. The tests share no state, so they can run in any order.
 * The edge cases matter most, since helpers that look alike differ on empty input and trailing
 * separators.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "text/strings/RawByteStringsEnumerator.h"
#include "text/strings/Utility.h"

namespace {

struct TextCase {
    QString input;
    QString expected;
};

QByteArrayList Bytes(std::initializer_list<const char*> items) {
    QByteArrayList list;
    for (const char* item : items)
        list.append(item);
    return list;
}

}  // namespace

TEST(UtilityStrings, SplitWithOneSeparatorKeepsTheLastPiece) {
    // With keep set, a separator stays at the end of the piece before it. A trailing separator
    // still yields a final empty piece, so "a,b," gives three pieces in both modes.
    const struct {
        QString text;
        bool keep;
        QStringList expected;
    } cases[] = {
        {u"a,b,,c"_qs, false, {u"a"_qs, u"b"_qs, u""_qs, u"c"_qs}},
        {u"a,b,"_qs, false, {u"a"_qs, u"b"_qs, u""_qs}},
        {u"a,b,"_qs, true, {u"a,"_qs, u"b,"_qs, u""_qs}},
        {u""_qs, false, {u""_qs}},
        {u"abc"_qs, false, {u"abc"_qs}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUtility::Split(c.text, u","_qs, c.keep), c.expected) << c.text.toStdString();
    EXPECT_EQ(TUtility::Split(u"a::b"_qs, u"::"_qs, false), (QStringList{u"a"_qs, u"b"_qs}));
    // An empty separator splits nothing and returns the whole text as one piece.
    EXPECT_EQ(TUtility::Split(u"ab"_qs, u""_qs, false), QStringList{u"ab"_qs});
    EXPECT_EQ(TUtility::Split(QByteArray("x;y;"), QByteArray(";"), true), Bytes({"x;", "y;", ""}));
}

TEST(UtilityStrings, SplitWithSeveralSeparatorsTakesTheEarliest) {
    // Unlike the form with one separator, this one adds no empty piece after a trailing separator:
    // "a;b,c;" gives three pieces, not four.
    EXPECT_EQ(TUtility::Split(u"a;b,c;"_qs, QStringList{u","_qs, u";"_qs}, false),
              (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    EXPECT_EQ(TUtility::Split(u"a;b,c"_qs, QStringList{u","_qs, u";"_qs}, true),
              (QStringList{u"a;"_qs, u"b,"_qs, u"c"_qs}));
    // CR LF counts as one break, and lone CR and lone LF count too. Two breaks in a row still give
    // an empty line between them.
    EXPECT_EQ(TUtility::SplitLine(u"a\r\nb\rc\nd\r\n"_qs), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}));
    EXPECT_EQ(TUtility::SplitLine(u"a\r\n\r\nb"_qs), (QStringList{u"a"_qs, u""_qs, u"b"_qs}));
    // Empty text has no lines at all, whereas Split with one separator returns a single empty
    // piece for it.
    EXPECT_EQ(TUtility::SplitLine(u""_qs), QStringList{});
    EXPECT_EQ(TUtility::SplitLine(QByteArray("x\n\ny")), Bytes({"x", "", "y"}));
}

TEST(UtilityStrings, PositionsAreOneBased) {
    EXPECT_EQ(TUtility::PosEx(u"b"_qs, u"abcb"_qs, 1), 2);
    // The result counts from the start of the text, not from the start position: searching "abcb"
    // from 3 finds the b at 4.
    EXPECT_EQ(TUtility::PosEx(u"b"_qs, u"abcb"_qs, 3), 4);
    EXPECT_EQ(TUtility::PosEx(u"b"_qs, u"abcb"_qs, 5), 0);
    // A start position below 1 finds nothing, and 0 is the result for "not found".
    EXPECT_EQ(TUtility::PosEx(u"b"_qs, u"abcb"_qs, 0), 0);
    EXPECT_EQ(TUtility::PosEx(u""_qs, u"abcb"_qs, 1), 0);
    EXPECT_EQ(TUtility::RPos(u"abcb"_qs, u"b"_qs), 4);
    // RightPos takes the sought text first, while RPos takes it second.
    EXPECT_EQ(TUtility::RightPos(u"x"_qs, u"abcb"_qs), 0);
    EXPECT_EQ(TUtility::RPos(QByteArray("abab"), QByteArray("ab")), 3);

    QString found;
    // "ab" and "a" both occur at 3 and "bc" only at 4. The leftmost position wins before the list
    // order is considered.
    EXPECT_EQ(TUtility::MultiStrPos(u"xxabc"_qs, {u"bc"_qs, u"ab"_qs, u"a"_qs}, 1, found), 3);
    EXPECT_EQ(found, u"ab"_qs);  // the earlier part wins a tie
    EXPECT_EQ(TUtility::MultiStrPos(u"xxabc"_qs, {u"q"_qs}, 1, found), 0);
    // A failed search clears the output, so the "ab" from the call before does not linger.
    EXPECT_EQ(found, u""_qs);

    // Matches do not overlap: "aaaa" holds "aa" at 1 and 3, and the one at 2 is not counted.
    EXPECT_EQ(TUtility::CountString(u"aaaa"_qs, u"aa"_qs), 2);
    EXPECT_EQ(TUtility::CountString(u"abc"_qs, u""_qs), 0);
    EXPECT_EQ(TUtility::CountString(QByteArray("a-b-c"), QByteArray("-")), 2);
}

TEST(UtilityStrings, TextShapes) {
    EXPECT_EQ(TUtility::Capitalize(u"hELLO wORLD"_qs), u"Hello world"_qs);
    EXPECT_EQ(TUtility::Capitalize(u"éCOLE"_qs), u"école"_qs);
    // LF followed by CR is two breaks, unlike CR LF, hence the two tags at the end.
    EXPECT_EQ(TUtility::Crlf2Br(u"a\r\nb\rc\nd\n\r"_qs), u"a<br />b<br />c<br />d<br /><br />"_qs);
    // A run of breaks shrinks to its first one, which keeps its own kind: CR LF after a, LF after
    // b.
    EXPECT_EQ(TUtility::DeleteBlankLine(u"a\r\n\r\n\nb\n\nc\r\n"_qs), u"a\r\nb\nc\r\n"_qs);
    // The whole run of quotes is stripped from both ends, and the quote inside stays as it is.
    EXPECT_EQ(TUtility::DequotedStr(u"\"\"a\"b\"\""_qs, u'"'), u"a\"b"_qs);
    EXPECT_EQ(TUtility::DequotedStr(u"\"\"\""_qs, u'"'), u""_qs);
    // A doubled quote inside stands for one quote, and the text after the closing quote is
    // ignored.
    EXPECT_EQ(TUtility::ExtractQuoted(u"'it''s' rest"_qs, u'\''), u"it's"_qs);
    // Without a closing quote the rest of the text is taken; without an opening quote at the very
    // start the result is empty.
    EXPECT_EQ(TUtility::ExtractQuoted(u"'open"_qs, u'\''), u"open"_qs);
    EXPECT_EQ(TUtility::ExtractQuoted(u"no'quote'"_qs, u'\''), u""_qs);
    EXPECT_EQ(TUtility::ExtractFileBaseName(u"/tmp/dir.x/mail.tar.gz"_qs), u"mail.tar"_qs);
    EXPECT_EQ(TUtility::ExtractFileBaseName(u"name"_qs), u"name"_qs);
    EXPECT_EQ(TUtility::GetRangeText(u"a[b]c]"_qs, u"["_qs, u"]"_qs), u"b"_qs);
    // A start mark that does not occur makes the range begin at the start of the text, and an
    // empty end mark makes it run to the end.
    EXPECT_EQ(TUtility::GetRangeText(u"a[b]c"_qs, u"{"_qs, u"]"_qs), u"a[b"_qs);
    EXPECT_EQ(TUtility::GetRangeText(u"a[b]c"_qs, u"["_qs, u""_qs), u"b]c"_qs);
    EXPECT_EQ(TUtility::RemoveHtmlTag(u"<p>a<b>b</b></p>c"_qs), u"abc"_qs);
    // A "<" that no ">" follows is plain text and stays.
    EXPECT_EQ(TUtility::RemoveHtmlTag(u"a<b>c<d"_qs), u"ac<d"_qs);
    // Only the low byte of a code unit is kept, so U+3042 becomes 0x42.
    EXPECT_EQ(TUtility::UniToRaw(u"A\u3042"_qs), QByteArray("A\x42"));
}

TEST(UtilityStrings, ToCommaTextGroupsDigits) {
    const TextCase cases[] = {
        {u"1234567"_qs, u"1,234,567"_qs}, {u"-1234"_qs, u"-1,234"_qs},   {u"123"_qs, u"123"_qs},
        {u"12345.5"_qs, u"12,345.5"_qs},  {u"a1000b"_qs, u"a1,000b"_qs}, {u""_qs, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUtility::ToCommaText(c.input), c.expected);
}

TEST(UtilityStrings, CheckReturnFindsTheCommonestBreak) {
    // Ties have fixed results: one CR LF against one LF gives LF, while one CR against one LF
    // gives CRLF, the same as text without a break.
    const struct {
        QByteArray text;
        TUtility::TReturnCode expected;
    } cases[] = {
        {"a\r\nb\r\n", TUtility::IS_RETURN_CRLF}, {"a\nb\n", TUtility::IS_RETURN_LF},
        {"a\rb\r", TUtility::IS_RETURN_CR},       {"a\r\nb\n", TUtility::IS_RETURN_LF},
        {"a\rb\n", TUtility::IS_RETURN_CRLF},     {"", TUtility::IS_RETURN_CRLF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TUtility::CheckReturn(c.text), c.expected) << c.text.toStdString();
        EXPECT_EQ(TUtility::CheckReturn(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(UtilityStrings, UrlDecode) {
    // A plus sign becomes a blank, "%%" a single percent sign, and hex digits may be lower case.
    EXPECT_EQ(TUtility::UrlDecode(QByteArray("a+b%20c%%d%e3%81%82")), QByteArray("a b c%d\xE3\x81\x82"));
    // An escape cut short by the end of the text, or one without hex digits, raises instead of
    // passing through.
    for (const char* bad : {"abc%", "abc%4", "%zz"}) {
        EXPECT_THROW(TUtility::UrlDecode(QByteArray(bad)), EConvertError) << bad;
    }
}

TEST(UtilityStrings, HtmlUnescapeUndoesEscape) {
    const QString text = u"<a href=\"x\">&'\U0001F600</a>"_qs;
    // HtmlEscape writes the emoji as a numeric reference, so the way back has to rebuild its
    // surrogate pair.
    EXPECT_EQ(TUtility::HTMLUnescape(TUtility::HtmlEscape(text)), text);
    // References that are not decoded stay as written: the name nbsp, an empty one, a surrogate
    // code point and one without its semicolon.
    EXPECT_EQ(TUtility::HTMLUnescape(u"&#65;&#x3042;&apos;&nbsp;&;&#xD800;&amp"_qs),
              u"Aあ'&nbsp;&;&#xD800;&amp"_qs);
}

TEST(UtilityStrings, WidthsAndClasses) {
    EXPECT_EQ(TUtility::SetByteLength(u"ab漢字c"_qs, 4), u"ab漢"_qs);
    // Wide characters count 2, so a, b and 漢 fill 4. With a limit of 3, 漢 does not fit and is
    // dropped whole.
    EXPECT_EQ(TUtility::SetByteLength(u"ab漢字c"_qs, 3), u"ab"_qs);
    EXPECT_EQ(TUtility::SetByteLength(u"abc"_qs, 0), u""_qs);
    // The Greek letter counts as single here, although WordRap gives the same character a width of
    // 2.
    EXPECT_TRUE(TUtility::IsSingleLengthChar(u'α'));
    EXPECT_TRUE(TUtility::IsSingleLengthChar(u'ｱ'));
    EXPECT_FALSE(TUtility::IsSingleLengthChar(u'Ａ'));
    EXPECT_FALSE(TUtility::IsSingleLengthChar(u'漢'));
    EXPECT_TRUE(TUtility::IsAsciiOnly(QByteArray("abc\x7F")));
    EXPECT_FALSE(TUtility::IsAsciiOnly(QByteArray("ab\x80")));
    EXPECT_TRUE(TUtility::IsAsciiOnly(u""_qs));
    EXPECT_FALSE(TUtility::IsAsciiOnly(u"é"_qs));
}

TEST(UtilityStrings, RegularExpressions) {
    EXPECT_TRUE(TUtility::IsUrl(u"https://example.com/a_b?q=1&r=%20#x"_qs));
    EXPECT_TRUE(TUtility::IsUrl(u"http://a"_qs));
    EXPECT_FALSE(TUtility::IsUrl(u"ftp://example.com"_qs));
    EXPECT_FALSE(TUtility::IsUrl(u"https://exa mple.com"_qs));
    EXPECT_FALSE(TUtility::IsUrl(u"https://"_qs));
    EXPECT_TRUE(TUtility::IsMatchRegex(u"abc123"_qs, u"\\d+"_qs));
    // The same kind of broken pattern raises here, while ValidateRegexp reports it as false.
    EXPECT_THROW(TUtility::IsMatchRegex(u"abc"_qs, u"("_qs), ERegexError);
    EXPECT_TRUE(TUtility::ValidateRegexp(u"a(b)c"_qs));
    EXPECT_FALSE(TUtility::ValidateRegexp(u"a(b"_qs));
}

TEST(UtilityStrings, JoinsAndLists) {
    auto items = CreateRawByteStringsEnumerator(Bytes({"a", "", "c"}));
    EXPECT_EQ(TUtility::Join(*items, QByteArray("|")), QByteArray("a||c"));
    // Join reads the enumerator to its end, so it cannot be joined a second time without a new
    // one.
    EXPECT_FALSE(items->MoveNext());
    auto none = CreateRawByteStringsEnumerator({});
    EXPECT_EQ(TUtility::Join(*none, QByteArray("|")), QByteArray());
    const QStringList list{u"x"_qs, u"y"_qs};
    QStringListIterator it(list);
    EXPECT_EQ(TUtility::Join(it, u"-"_qs), u"x-y"_qs);
    QStringList swapped = list;
    TUtility::StringListSwap(swapped, 0, 1);
    EXPECT_EQ(swapped, (QStringList{u"y"_qs, u"x"_qs}));
    EXPECT_TRUE(TUtility::Has({1, 5}, 5));
    EXPECT_FALSE(TUtility::Has({}, 0));
    // Only ASCII letters change; the byte 0xC4 stays, as it may be part of a multi-byte character.
    EXPECT_EQ(TUtility::LowerCase(QByteArray("AbC\xC4")), QByteArray("abc\xC4"));
}

TEST(UtilityStrings, ByteOrderMarksAndDetection) {
    // The literal is split because a hex escape takes every hex digit that follows, and the letter
    // a is one. The results are code page numbers: 65001 is UTF-8, 1200 and 1201 are UTF-16 in
    // little and big endian, and 0 means no mark.
    EXPECT_EQ(TUtility::CheckFileBom(QByteArray("\xEF\xBB\xBF"
                                                "a")),
              65001);
    EXPECT_EQ(TUtility::CheckFileBom(QByteArray("\xFF\xFE"
                                                "a")),
              1200);
    EXPECT_EQ(TUtility::CheckFileBom(QByteArray("\xFE\xFF"
                                                "a")),
              1201);
    EXPECT_EQ(TUtility::CheckFileBom(QByteArray("abc")), 0);
    EXPECT_EQ(TUtility::CheckFileBom(QByteArray()), 0);
    const QByteArray sjis("\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8");  // あいうえお in Shift_JIS
    // Neither sample has a byte order mark, so the answer has to come from the byte patterns.
    EXPECT_EQ(TUtility::CheckEncoding(sjis, 0), 932);
    EXPECT_EQ(TUtility::CheckEncoding(QByteArray("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"), 0), 65001);
}
