/*
 * Checks the mail helpers of TMailUtils against fixed expected values: address validation,
 * message-ID building, header encoding, character-set conversion, dates, and finding addresses and
 * names in text. The tests call its functions through the class name, share no mutable state and
 * need no order among themselves. Encoded headers are checked in two ways: word for word against
 * known output, and by a round trip through DecodeWords, which takes the header apart and decodes
 * it again. Times passed in carry an explicit offset, so those results do not hang on the
 * machine's own time zone.
 */
#include "mail/model/MailUtils.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "text/encoding/Base64.h"
#include "text/encoding/StringUtils.h"

namespace {

// A fixed offset in seconds needs no entry in the system's time-zone data.
const QTimeZone Japan(9 * 3600);

// Decodes "=?cs?B?data?=" words separated by CR LF and a blank.
QString DecodeWords(const QString& header, quint16 codePage) {
    QString text;
    // Each word is decoded by itself, so a character cut between two words, or an escape sequence
    // left open at the end of one, would show up as wrong text in the round trip.
    for (const QString& word : header.split(QStringLiteral("\r\n "))) {
        // The data lies between "?B?" and the closing "?=". In "=?UTF-8?B?YWJjCg==?=" the marker
        // is at 7, so the data starts at 10, and 20 - 10 - 2 leaves its 8 characters.
        const qsizetype data = word.indexOf(QStringLiteral("?B?")) + 3;
        text += TStringUtils::ToUnicode(TBase64::Decode(word.mid(data, word.size() - data - 2)), codePage);
    }
    return text;
}

}  // namespace

TEST(MailUtils, IsMailAddress) {
    const struct {
        QString address;
        bool valid;
    } cases[] = {
        {u"taro@example.com"_qs, true},
        {u"Taro.Yamada+tag@Example.CO.JP"_qs, true},
        {u"a..b@c"_qs, true},  // consecutive dots and a domain without a dot pass
        {u".a@c"_qs, true},
        {u"x!#$%&*/=?^_{|}~-@d_-.e"_qs, true},
        {u" taro@example.com"_qs, false},
        {u"taro@example.com "_qs, false},
        {u"@"_qs, false},
        {u"@example.com"_qs, false},
        {u"taro@"_qs, false},
        {u"a@b@c"_qs, false},
        {u" @example.com"_qs, false},
        {u"a@ "_qs, false},
        {u"o'neil@example.com"_qs, false},
        {u"a`b@example.com"_qs, false},
        {u"山田@example.com"_qs, false},
        {u"ｔａｒｏ@example.com"_qs, false},
        {u"taro@exam+ple.com"_qs, false},
        {u"\u0131@example.com"_qs, false},  // dotless i must not pass as I
        {u"a@\u017Fx.com"_qs, false},       // long s must not pass as S
        {u""_qs, false},
        {u"   "_qs, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMailUtils::IsMailAddress(c.address), c.valid) << c.address.toStdString();
}

TEST(MailUtils, GenerateMessageId) {
    // The time appears to the millisecond in the offset it is given in: 09:03:07 and 45 ms become
    // 090307045. The number follows in hexadecimal with at least four digits, so 10 gives 000A
    // while 65536 grows to 10000.
    const QDateTime at(QDate(2024, 2, 5), QTime(9, 3, 7, 45), Japan);
    EXPECT_EQ(TMailUtils::GenerateMessageId(u"taro.yamada@example.co.jp"_qs, 10, at),
              u"<20240205090307045.000A.dGFyby55YW1hZGE=@example.co.jp>"_qs);
    // The last @ divides the address: "山田@a" is encoded from its UTF-8 bytes and "b.jp" stays as
    // the domain.
    EXPECT_EQ(TMailUtils::GenerateMessageId(u"山田@a@b.jp"_qs, 65536, at),
              u"<20240205090307045.10000.5bGx55SwQGE=@b.jp>"_qs);
    // Without an @ both the encoded part and the domain are empty, and the ID is still formed.
    EXPECT_EQ(TMailUtils::GenerateMessageId(u"nobody"_qs, 0xABCDE, at), u"<20240205090307045.ABCDE.@>"_qs);
}

TEST(MailUtils, B64HeaderEncodeInUtf8) {
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u""_qs, 65001), u""_qs);
    // "=?" alone does not force encoding, whereas the blank in the next case does.
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"Plain_word-1=?"_qs, 65001), u"Plain_word-1=?"_qs);
    // Expected words from Python's base64 module.
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"Hello World"_qs, 65001), u"=?UTF-8?B?SGVsbG8gV29ybGQ=?="_qs);
    // A final line break is no plain character: it goes into the word, never raw into the header.
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"abc\n"_qs, 65001), u"=?UTF-8?B?YWJjCg==?="_qs);
    // 19 three-byte characters fill 57 bytes; the twentieth, the last, forms a word of its own.
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"日本語のテキストを二十文字で書いてみまし"_qs, 65001),
              u"=?UTF-8?B?5pel5pys6Kqe44Gu44OG44Kt44K544OI44KS5LqM5Y2B5paH5a2X44Gn5pu444GE44Gm44G/44G+?=\r\n"
              " =?UTF-8?B?44GX?="_qs);
    // A surrogate pair is one character and never cut between two words.
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"ab"_qs + QString(u"\U0001F600"_qs).repeated(14), 65001),
              u"=?UTF-8?B?YWLwn5iA8J+YgPCfmIDwn5iA8J+YgPCfmIDwn5iA8J+YgPCfmIDwn5iA8J+YgPCfmIDwn5iA?=\r\n"
              " =?UTF-8?B?8J+YgA==?="_qs);
}

// Each word has to open and close its own double-byte section: 3 + 25 * 2 + 3 makes 56 bytes, and
// one more character would need 58, past the 57 that fit into 76 Base64 characters.
TEST(MailUtils, B64HeaderEncodeInIso2022Jp) {
    // Expected words from Python's iso2022_jp codec and base64: 25 characters fill 56 bytes with the
    // escape sequences, so the 26th, the last, forms a word of its own.
    EXPECT_EQ(
        TMailUtils::B64HeaderEncode(u"日本語のテキストを二十六文字で書いてみました。終わり"_qs, 50220),
        u"=?ISO-2022-JP?B?GyRCRnxLXDhsJE4lRiUtJTklSCRyRnM9PU87Sjg7eiRHPXEkJCRGJF8kXiQ3JD8hIz0qJG8bKEI=?=\r\n"
        " =?ISO-2022-JP?B?GyRCJGobKEI=?="_qs);
}

TEST(MailUtils, B64HeaderEncodeWordsDecodeBackAndAreFull) {
    // The text has 60 characters, or 180 bytes in UTF-8, too long for one word in either code
    // page.
    const QString text = QString(u"あいうえおかきくけこ漢字カナ交じりの件名"_qs).repeated(3);
    for (const quint16 codePage : {quint16(65001), quint16(50220)}) {
        const QString header = TMailUtils::B64HeaderEncode(text, codePage);
        EXPECT_EQ(DecodeWords(header, codePage), text) << codePage;
        const QStringList words = header.split(QStringLiteral("\r\n "));
        // Without a split the length check below would say nothing about where words are cut.
        EXPECT_GT(words.size(), 1);
        for (const QString& word : words) {
            const qsizetype data = word.indexOf(QStringLiteral("?B?")) + 3;
            EXPECT_LE(word.size() - data - 2, 76) << word.toStdString();
        }
    }
}

TEST(MailUtils, ConvertCharSet) {
    EXPECT_EQ(TMailUtils::ConvertCharSet(u"～－"_qs, 65001), u"～－"_qs);
    // For code page 50220 the full-width forms are replaced by the characters given here as
    // escapes; the UTF-8 call above leaves them alone. ToBodyStringArray turns the wave dash back
    // into the full-width tilde.
    EXPECT_EQ(TMailUtils::ConvertCharSet(u"a～－￠￡￢"_qs, 50220), u"a\u301C\u2212\u00A2\u00A3\u00AC"_qs);
    EXPECT_EQ(TMailUtils::ToBodyStringArray({u"\u301C"_qs, u"x"_qs}), (QStringList{u"～"_qs, u"x"_qs}));
}

TEST(MailUtils, DatesAreWrittenAndReadInJapanTime) {
    const QDateTime utc(QDate(2024, 2, 4), QTime(23, 3, 7), Qt::UTC);
    // 23:03:07 UTC on Sunday is already 08:03:07 on Monday in Japan, so weekday and day change
    // along with the hour.
    EXPECT_EQ(TMailUtils::DateToStrRFC2822(utc), u"Mon, 5 Feb 2024 08:03:07 +0900 (JST)"_qs);
    EXPECT_EQ(TMailUtils::ConvertDateTime_RFC2822(u"Sun, 04 Feb 2024 23:03:07 +0000"_qs), utc);
    // QDateTime compares instants, so the equality above would hold in any offset; the nine hours
    // need a check of their own.
    EXPECT_EQ(TMailUtils::ConvertDateTime_RFC2822(u"Sun, 04 Feb 2024 23:03:07 +0000"_qs).offsetFromUtc(),
              9 * 3600);
    // 22:03:07 at -0100 is the same instant, 23:03:07 UTC. A full weekday name and an upper-case
    // month are accepted too.
    EXPECT_EQ(TMailUtils::ConvertDateTime_RFC2822(u"Sunday, 4 FEB 2024 22:03:07 -0100"_qs), utc);
    try {
        TMailUtils::ConvertDateTime_RFC2822(u""_qs);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"E0313:\"\"は日付または時刻ではありません"_qs);
    }
    EXPECT_THROW(TMailUtils::ConvertDateTime_RFC2822(u"no date at all"_qs), EConvertError);
    // Here an empty string is no error but gives a fixed date, unlike ConvertDateTime_RFC2822
    // above.
    EXPECT_EQ(TMailUtils::ConvertDateTime(u""_qs), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST(MailUtils, AddressesAndNamesInText) {
    // The name comes from before the address, without its quotes, or from the parentheses after
    // it. In the two-line case only the text on the address's own line counts, which gives
    // "next:".
    const struct {
        QString text;
        QString address;
        QString name;
    } cases[] = {
        {u"Taro Yamada <taro@example.com>"_qs, u"taro@example.com"_qs, u"Taro Yamada"_qs},
        {u"\"Yamada, Taro\" <t.y@example.co.jp>"_qs, u"t.y@example.co.jp"_qs, u"Yamada, Taro"_qs},
        {u"taro@example.com (Taro)"_qs, u"taro@example.com"_qs, u"Taro"_qs},
        {u"<taro@example.com> (Taro)"_qs, u"taro@example.com"_qs, u"Taro"_qs},
        {u"taro@example.com"_qs, u"taro@example.com"_qs, u""_qs},
        {u"no address here\r\nnext: a_b@c-d.jp"_qs, u"a_b@c-d.jp"_qs, u"next:"_qs},
        {u"nothing"_qs, u""_qs, u""_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TMailUtils::GetMailAddress(c.text), c.address) << c.text.toStdString();
        EXPECT_EQ(TMailUtils::GetMailName(c.text), c.name) << c.text.toStdString();
    }
    QStringList list{u"b@y.jp"_qs};
    TMailUtils::GetMailAddressAll(u"a@x.jp, b@y.jp\nA <a@x.jp>; c@z.jp"_qs, list);
    EXPECT_EQ(list, (QStringList{u"b@y.jp"_qs, u"a@x.jp"_qs, u"c@z.jp"_qs}));
}
