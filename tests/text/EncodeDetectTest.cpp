/*
 * Guesses the encoding of byte sequences and checks the verdict of CheckEncoding along with the
 * single tests it can be told to skip. Byte order marks and escape sequences decide directly;
 * otherwise the scores of the candidate encodings are weighed, and a tie or an invalid leader
 * gives enNone. The single tests return validity and hand back their score through a count
 * argument. Input may be a byte array or a device, and may end in the middle of a character.
 */
#include "text/EncodeDetect.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace EncodeDetect;

namespace {

// The cut is made at an exact byte count, so the last unit may be split. The unit must not be
// empty, or the loop would never end.
QByteArray Repeat(const QByteArray& unit, qsizetype bytes) {
    QByteArray result;
    while (result.size() < bytes)
        result += unit;
    return result.left(bytes);
}

}  // namespace

TEST(EncodeDetect, DecidesByMarkEscapeAndScore) {
    // FF FE 00 00 also begins with the UTF-16LE mark, so the longer mark has to be tried first.
    // Literals with zero bytes are given an explicit length because QByteArray would otherwise
    // stop at the first zero. A mark wins even when the bytes after it are not valid in that
    // encoding, as with 93 FA after the UTF-8 mark.
    const struct {
        QByteArray bytes;
        int expected;
    } cases[] = {
        {"", enNone},
        {"plain ASCII, nothing to decide\r\n", enNone},
        {"\xEF\xBB\xBF\x93\xFA", enUTF8BOM},
        {QByteArray("\xFF\xFE\x00\x00", 4), enUTF32LE},
        {QByteArray("\x00\x00\xFE\xFF", 4), enUTF32BE},
        {QByteArray("\xFF\xFE\x41\x00", 4), enUTF16LE},
        {"\xFE\xFF", enUTF16BE},
        // Escapes count only before the first byte above 0x7F.
        {"abc\x1B$B\x46\x7C\x1B(B", enJIS},
        {"\x82\xA0\x1B$B", enSJIS},
        // Shift_JIS "日本語,あいう"; EUC-JP "山田,太郎"; UTF-8 "日本語の住所です".
        {"\x93\xFA\x96\x7B\x8C\xEA,\x82\xA0\x82\xA2\x82\xA4\r\n", enSJIS},
        {"\xBB\xB3\xC5\xC4,\xC2\xC0\xCF\xBA\r\n", enEUC},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xBD\x8F\xE6\x89\x80\xE3\x81\xA7\xE3\x81\x99",
         enUTF8},
        // Half-width katakana only ("ﾔﾏﾀﾞ ﾀﾛｳ"): Shift_JIS, as soon as EUC-JP cannot read it.
        {"\xD4\xCF\xC0\xDE \xC0\xDB\xB3\r\n", enSJIS},
        // Equal top counts (E0 A1 is a pair in both).
        {"\xE0\xA1", enNone},
        // The top count (Shift_JIS, 10) met an invalid byte; UTF-8 was valid with 9.
        {"\xE3\x81\x82"
         "A\xE3\x81\x82"
         "A\xE3\x80\x80",
         enNone},
        {"Hi +ZeVnLIqe-", enUTF7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckEncoding(c.bytes), c.expected) << c.bytes.toHex(' ').toStdString();
}

TEST(EncodeDetect, IgnoreSetSwitchesTestsOff) {
    // Read as Shift_JIS, the bytes pair up as E3 81, 82 41, E3 81, 82 41, E3 80, which makes 10,
    // and the last 80 is invalid. Without that rival, the 9 bytes of the three UTF-8 characters
    // are the top count.
    const QByteArray text =
        "\xE3\x81\x82"
        "A\xE3\x81\x82"
        "A\xE3\x80\x80";
    EXPECT_EQ(CheckEncoding(text, {ieSJIS}), enUTF8);
    EXPECT_EQ(CheckEncoding("Hi +ZeVnLIqe-", {ieUTF7}), enNone);
    // With marks ignored, EF BB BF is just a valid three-byte UTF-8 character. The literal is
    // split because the letters abc would otherwise be taken as part of the hex escape.
    EXPECT_EQ(CheckEncoding("\xEF\xBB\xBF"
                            "abc",
                            {ieBOM}),
              enUTF8);
    EXPECT_EQ(CheckEncoding("\x1B$B", {ieJIS}), enNone);
    int count = 0;
    EXPECT_FALSE(IsUTF8("\xE3\x81\x82", count, {ieUTF8}));
    EXPECT_EQ(count, 0);
}

TEST(EncodeDetect, EveryEscapeSequenceIsJis) {
    // Printing starts one byte later, which keeps the escape byte out of the failure text.
    for (const char* escape : {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$@", "\x1B$B", "\x1B$(D", "\x1B&@\x1B$B"})
        EXPECT_TRUE(IsJIS(QByteArray("text ") + escape)) << escape + 1;
    // ESC $ alone is not enough: a third byte outside the known set, or none at all, is no JIS.
    EXPECT_FALSE(IsJIS("\x1B$A"));
    EXPECT_FALSE(IsJIS("\x1B$"));
}

TEST(EncodeDetect, ScoredTestsCountCharacterBytes) {
    // IsSJIS takes a further pointer argument, so its address does not fit this function type and
    // it is tested separately. The valid EUC case adds 2 + 2 + 3 bytes, the valid UTF-8 case 2 + 3
    // + 4. An invalid byte ends the test but leaves the score reached so far, as in A4 A2 80 with
    // 2. The UTF-7 score is not a plain byte count: seven bytes give 8.
    const struct {
        bool (*test)(QByteArrayView, int&, TIgnoreEncodes);
        QByteArray bytes;
        bool valid;
        int count;
    } cases[] = {
        {IsEUC, "\xA4\xA2\x8E\xB1\x8F\xB0\xA1", true, 7},
        {IsEUC, "\xA4\xA2\x80", false, 2},
        {IsEUC, "\x8E\xE0", false, 0},
        {IsUTF8, "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", true, 9},
        {IsUTF8, "\xC3\xA9\xBF", false, 2},
        {IsUTF8, "\xF8\x80", false, 0},
        {IsUTF7, "a+AGE-b", true, 8},
        {IsUTF7, "a+AG.E", false, 6},
        {IsUTF7, "say \"hi\"", false, 0},
    };
    for (const auto& c : cases) {
        int count = 0;
        EXPECT_EQ(c.test(c.bytes, count, {}), c.valid) << c.bytes.toHex(' ').toStdString();
        EXPECT_EQ(count, c.count) << c.bytes.toHex(' ').toStdString();
    }
}

TEST(EncodeDetect, ShiftJisCountsHalfWidthKatakana) {
    int count = 0;
    int kana = 0;
    // The pair 93 FA counts 2 and the katakana B1 and B2 one each, so the total is 4, of which 2
    // are katakana.
    EXPECT_TRUE(IsSJIS("\x93\xFA\xB1\xB2", count, {}, &kana));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(kana, 2);
    count = 0;
    // A0 is neither a lead byte nor a katakana; the pair before it stays counted.
    EXPECT_FALSE(IsSJIS("\x93\xFA\xA0", count));
    EXPECT_EQ(count, 2);
    count = 0;
    EXPECT_FALSE(IsSJIS("\x93\x20", count));
}

TEST(EncodeDetect, CharacterCutByTheBufferEndStaysValid) {
    for (const QByteArray& bytes :
         {QByteArray("\xE6\x97\xA5\xE6\x97"), QByteArray("\xE6\x97\xA5\xF0\x9F\x98")}) {
        // Only the complete first character counts; the cut one adds nothing and does no harm.
        int count = 0;
        EXPECT_TRUE(IsUTF8(bytes, count));
        EXPECT_EQ(count, 3);
    }
    int count = 0;
    // Here the second byte is present but wrong, which is invalid, unlike a byte that is merely
    // absent.
    EXPECT_FALSE(IsUTF8("\xE6\x41", count));
    count = 0;
    EXPECT_TRUE(IsEUC("\xA4\xA2\x8F\xB0", count));
    EXPECT_EQ(count, 2);
    count = 0;
    EXPECT_TRUE(IsSJIS("\x82\xA0\x82", count));
    EXPECT_EQ(count, 2);

    // UTF-8 Japanese text whose 102400-byte window ends after the second byte of a character.
    const QByteArray window = Repeat("\xE3\x81\x82,", 102398);
    ASSERT_EQ(window.right(2), "\xE3\x81");
    EXPECT_EQ(CheckEncoding(window), enUTF8);
}

TEST(EncodeDetect, StreamFormReadsUpToTheMaximumFromTheStart) {
    QByteArray bytes = "abc\x1B$B";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The position is moved past the escape byte at index 3, so reading on from here would miss
    // it; the stream form must go back to the start by itself.
    buffer.seek(4);
    EXPECT_EQ(CheckEncoding(buffer, 3), enNone);
    EXPECT_EQ(buffer.pos(), 3);
    // A maximum of zero means no limit: the whole device is read and the position ends at its
    // size.
    EXPECT_EQ(CheckEncoding(buffer, 0), enJIS);
    EXPECT_EQ(buffer.pos(), bytes.size());
    EXPECT_EQ(CheckEncoding(buffer, 1000), enJIS);

    QByteArray empty;
    QBuffer none(&empty);
    none.open(QIODevice::ReadOnly);
    EXPECT_EQ(CheckEncoding(none, 10), enNone);
}
