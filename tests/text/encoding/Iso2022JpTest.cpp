/*
 * Checks the ISO-2022-JP encoder, which turns a whole text into bytes for code page 50220, 50221
 * or 50222, and the decoder, which keeps the selected character set as state between bytes.
 * Encoder cases compare exact bytes, because a needless or absent escape would still decode to the
 * same text in some cases. The last test joins both directions over the full two-byte grid.
 */
#include "text/encoding/Iso2022Jp.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// A new decoder for each call starts in the initial set. Finish must come last: it delivers what
// is still pending, such as a lone ESC or the first half of a character, which would otherwise be
// lost.
QString Decode(const QByteArray& bytes) {
    TIso2022JpDecoder decoder;
    QString text;
    decoder.Decode(bytes, text);
    decoder.Finish(text);
    return text;
}

}  // namespace

TEST(Iso2022Jp, HalfWidthKatakanaAsEachCodePageWritesIt) {
    // 50221 selects katakana with ESC ( I, while 50222 uses the shift bytes 0E and 0F. A shift
    // leaves the two-byte set selected, so the second kanji in the 50222 row needs no new ESC $ B.
    const struct {
        quint16 codePage;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {50220, u"ｱ"_qs, "\x1B$B\x25\x22\x1B(B"},
        // Full-width, a kana and its sound mark as the one composed character where there is one
        // (ガ パ ヴ); a mark with nothing to compose with as the spacing mark (ア゛ ワ゛ カ゜ ゛).
        {50220, u"ｶﾞﾊﾟｳﾞ"_qs, "\x1B$B\x25\x2C\x25\x51\x25\x74\x1B(B"},
        {50220, u"ｱﾞﾜﾞｶﾟﾞ"_qs, "\x1B$B\x25\x22\x21\x2B\x25\x6F\x21\x2B\x25\x2B\x21\x2C\x21\x2B\x1B(B"},
        {50220, u"ｶﾞﾞA"_qs, "\x1B$B\x25\x2C\x21\x2B\x1B(BA"},
        {50222, u"ｶﾞ"_qs, "\x0E\x36\x5E\x0F"},
        {50221, u"ｱｲ"_qs, "\x1B(I\x31\x32\x1B(B"},
        {50222, u"ｱｲ"_qs, "\x0E\x31\x32\x0F"},
        {50222, u"日ｱ日"_qs, "\x1B$B\x46\x7C\x0E\x31\x0F\x46\x7C\x1B(B"},
        {50221, u"日ｱA"_qs, "\x1B$B\x46\x7C\x1B(I\x31\x1B(BA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Iso2022JpEncode(c.text, c.codePage), c.bytes) << c.codePage << " " << c.text.toStdString();
}

TEST(Iso2022Jp, KnownCodesOfJisX0208AndItsCp932Rows) {
    // The encoder returns to ASCII before a line break, as the first row shows. A surrogate pair
    // is one character and gives one question mark, not two.
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {u"Aあ\r\nB"_qs, "A\x1B$B\x24\x22\x1B(B\r\nB"},
        {u"日本語"_qs, "\x1B$B\x46\x7C\x4B\x5C\x38\x6C\x1B(B"},
        {u"∵≒"_qs, "\x1B$B\x22\x68\x22\x62\x1B(B"},
        {u"①Ⅰ㈱"_qs, "\x1B$B\x2D\x21\x2D\x35\x2D\x6A\x1B(B"},
        {u"髙ⅰ"_qs, "\x1B$B\x7C\x62\x7C\x71\x1B(B"},
        {u"\u301C\u2212\u00A2"_qs, "\x1B$B\x21\x41\x21\x5D\x21\x71\x1B(B"},
        {u"é😀"_qs, "??"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Iso2022JpEncode(c.text, 50220), c.bytes) << c.text.toStdString();
}

// Long texts whose escapes outgrow twice their length, and runs of each set (bytes as Python's
// iso2022_jp codec writes them).
TEST(Iso2022Jp, LongTextsAndRunsOfEachSet) {
    QString alternating;
    QByteArray alternatingBytes;
    // One round adds two characters but 1 + 3 + 2 + 3 = 9 bytes, so the 200 characters end up as
    // 900 bytes.
    for (int i = 0; i < 100; ++i) {
        alternating += u"a日"_qs;
        alternatingBytes += "a\x1B$B\x46\x7C\x1B(B";
    }
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {alternating, alternatingBytes},
        {u"ab日本語c"_qs, "ab\x1B$B\x46\x7C\x4B\x5C\x38\x6C\x1B(Bc"},
        {QString(300, u'日'), "\x1B$B" + QByteArray("\x46\x7C").repeated(300) + "\x1B(B"},
        {QString(300, u'x'), QByteArray(300, 'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Iso2022JpEncode(c.text, 50220), c.bytes) << c.text.left(20).toStdString();
}

TEST(Iso2022Jp, DecodesEveryDesignation) {
    // Line breaks pass through without leaving the two-byte set. A well-formed pair with no
    // character gives a single U+FFFD, an unknown escape stays in the text as it is, and half a
    // pair before an escape is replaced while the escape still takes effect.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\x1B$@\x46\x7C\x1B(J"
         "a",
         u"日a"_qs},
        {"\x1B&@\x1B$B\x46\x7C\x1B(H"
         "a",
         u"日a"_qs},
        {"\x1B$B\x46\x7C\r\n\x4B\x5C\x1B(B", u"日\r\n本"_qs},
        {"\x1B(I\x31\x5F\x60\x1B(B", u"ｱﾟ\uFFFD"_qs},
        {"\x1B$B\x0E\x31\x0F\x46\x7C", u"ｱ日"_qs},
        {"\xB1\xDF", u"ｱﾟ"_qs},
        {"\x1B$(D\x30\x21\x1B(B", u"\uFFFD"_qs},
        {"\x1B$B\x22\x2F\x29\x21", u"\uFFFD\uFFFD"_qs},
        {"a\x1B$Zb\x1B", u"a\x1B$Zb\x1B"_qs},
        {"\x1B(", u"\x1B("_qs},
        {"\x1B$B\x46\x1B(Ba", u"\uFFFDa"_qs},
        {"\x80\xFF", u"\uFFFD\uFFFD"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.text) << c.bytes.toHex(' ').toStdString();
}

TEST(Iso2022Jp, EveryDecodedCodeEncodesBackToItsCharacter) {
    int decoded = 0;
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            const QByteArray code = QByteArray("\x1B$B") + char(row) + char(cell) + "\x1B(B";
            const QString text = Decode(code);
            // The size has to be certain before the first character is read below.
            ASSERT_EQ(text.size(), 1);
            if (text[0] == QChar(0xFFFD))
                continue;
            ++decoded;
            // Text is compared, not bytes, because some characters have two codes: ∵ stands at 22
            // 68 and again in row 13, and the encoder can write just one of them.
            EXPECT_EQ(Decode(Iso2022JpEncode(text, 50220)), text) << row << " " << cell;
        }
    }
    // JIS X 0208 (6879) with NEC row 13 (83) and the NEC-selected IBM extensions (374).
    EXPECT_EQ(decoded, 6879 + 83 + 374);
}
