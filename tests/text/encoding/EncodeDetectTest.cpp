/*
 * Checks how the encoding of raw bytes is guessed. CheckEncoding looks for a byte order mark, then
 * for JIS escapes ahead of the first high byte, and otherwise compares how many bytes the scored
 * tests (IsSJIS, IsEUC, IsUTF8, IsUTF7) could read as characters. These return validity and pass
 * the count out by reference, so the later tests call them directly to pin both. An ignore set
 * takes single tests out of the contest, and the stream form applies the same decision to a
 * limited part of a device.
 */
#include "text/encoding/EncodeDetect.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "support/QtPrinters.h"

using namespace EncodeDetect;

namespace {

// The case table further down holds plain two-argument function pointers. Default arguments are
// not part of a function's type, so a detector that also takes an ignore set, as IsUTF8 does,
// needs a wrapper to fit.
bool EUC(QByteArrayView buffer, int& count) {
    return IsEUC(buffer, count);
}
bool UTF8(QByteArrayView buffer, int& count) {
    return IsUTF8(buffer, count);
}
bool UTF7(QByteArrayView buffer, int& count) {
    return IsUTF7(buffer, count);
}

// Gives exactly the requested number of bytes, cutting the last unit where necessary; the window
// tests rely on that cut. The unit must not be empty, because the loop ends only by growth.
QByteArray Repeat(const QByteArray& unit, qsizetype bytes) {
    QByteArray result;
    while (result.size() < bytes)
        result += unit;
    return result.left(bytes);
}

}  // namespace

TEST(EncodeDetect, DecidesByMarkEscapeAndScore) {
    // Arrays with zero bytes pass their length, since the plain constructor stops at the first
    // zero. FF FE 00 00 also starts with the UTF-16LE mark, so the longer UTF-32LE mark has to be
    // tried first. A mark decides by itself: 93 FA after the UTF-8 mark is not valid UTF-8, yet
    // the result stays enUTF8BOM.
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

// Lines of address lists as spreadsheets write them (bytes from Python's cp932, euc_jp and utf-8 codecs).
TEST(EncodeDetect, JapaneseCsvLinesInEachEncoding) {
    // Literals are split where a letter such as c follows an escape, because \x takes in all hex
    // digits after it and "\x93c" would be one number. Some half-width lines also fit EUC-JP as
    // whole pairs, for example B6 CC, DE BC, B7 B6, DE B2, BC AC, and must still come out as
    // Shift_JIS.
    const struct {
        QByteArray bytes;
        int expected;
    } cases[] = {
        // 山田太郎,東京都千代田区丸の内1-1-1,03-1234-5678
        {"\x8ER\x93"
         "c\x91\xBE\x98Y,\x93\x8C\x8B\x9E\x93s\x90\xE7\x91\xE3\x93"
         "c\x8B\xE6\x8A\xDB\x82\xCC\x93\xE0"
         "1-1-1,03-1234-5678\r\n",
         enSJIS},
        {"\xBB\xB3\xC5\xC4\xC2\xC0\xCF\xBA,"
         "\xC5\xEC\xB5\xFE\xC5\xD4\xC0\xE9\xC2\xE5\xC5\xC4\xB6\xE8\xB4\xDD\xA4\xCE\xC6\xE2"
         "1-1-1,03-1234-5678\r\n",
         enEUC},
        {"\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E,"
         "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE5\x8D\x83\xE4\xBB\xA3\xE7\x94\xB0\xE5\x8C\xBA\xE4\xB8\xB8"
         "\xE3\x81\xAE\xE5\x86\x85"
         "1-1-1,03-1234-5678\r\n",
         enUTF8},
        // 株式会社ｻﾝﾌﾟﾙ,大阪府大阪市北区梅田2-4-9
        {"\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0\xBB\xDD\xCC\xDF\xD9,\x91\xE5\x8D\xE3\x95{"
         "\x91\xE5\x8D\xE3\x8Es\x96k\x8B\xE6\x94~\x93"
         "c2-4-9\r\n",
         enSJIS},
        {"\xB3\xF4\xBC\xB0\xB2\xF1\xBC\xD2\x8E\xBB\x8E\xDD\x8E\xCC\x8E\xDF\x8E\xD9,"
         "\xC2\xE7\xBA\xE5\xC9\xDC\xC2\xE7\xBA\xE5\xBB\xD4\xCB\xCC\xB6\xE8\xC7\xDF\xC5\xC4"
         "2-4-9\r\n",
         enEUC},
        {"\xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A\xE7\xA4\xBE\xEF\xBD\xBB\xEF\xBE\x9D\xEF\xBE\x8C\xEF\xBE\x9F"
         "\xEF\xBE\x99,"
         "\xE5\xA4\xA7\xE9\x98\xAA\xE5\xBA\x9C\xE5\xA4\xA7\xE9\x98\xAA\xE5\xB8\x82\xE5\x8C\x97\xE5\x8C\xBA"
         "\xE6\xA2\x85\xE7\x94\xB0"
         "2-4-9\r\n",
         enUTF8},
        // 佐藤花子,さとうはなこ,sato@example.jp
        {"\x8D\xB2\x93\xA1\x89\xD4\x8Eq,\x82\xB3\x82\xC6\x82\xA4\x82\xCD\x82\xC8\x82\xB1,sato@example.jp\r\n",
         enSJIS},
        {"\xBA\xB4\xC6\xA3\xB2\xD6\xBB\xD2,\xA4\xB5\xA4\xC8\xA4\xA6\xA4\xCF\xA4\xCA\xA4\xB3,sato@example."
         "jp\r\n",
         enEUC},
        {"\xE4\xBD\x90\xE8\x97\xA4\xE8\x8A\xB1\xE5\xAD\x90,"
         "\xE3\x81\x95\xE3\x81\xA8\xE3\x81\x86\xE3\x81\xAF\xE3\x81\xAA\xE3\x81\x93,sato@example.jp\r\n",
         enUTF8},
        // 鈴木一郎,ｽｽﾞｷ ｲﾁﾛｳ
        {"\x97\xE9\x96\xD8\x88\xEA\x98Y,\xBD\xBD\xDE\xB7 \xB2\xC1\xDB\xB3\r\n", enSJIS},
        {"\xCE\xEB\xCC\xDA\xB0\xEC\xCF\xBA,\x8E\xBD\x8E\xBD\x8E\xDE\x8E\xB7 "
         "\x8E\xB2\x8E\xC1\x8E\xDB\x8E\xB3\r\n",
         enEUC},
        {"\xE9\x88\xB4\xE6\x9C\xA8\xE4\xB8\x80\xE9\x83\x8E,\xEF\xBD\xBD\xEF\xBD\xBD\xEF\xBE\x9E\xEF\xBD\xB7 "
         "\xEF\xBD\xB2\xEF\xBE\x81\xEF\xBE\x9B\xEF\xBD\xB3\r\n",
         enUTF8},
        // 渡辺,渡邊,斎藤,齋藤
        {"\x93n\x95\xD3,\x93n\xE7\xB2,\x8D\xD6\x93\xA1,\xE2V\x93\xA1\r\n", enSJIS},
        {"\xC5\xCF\xCA\xD5,\xC5\xCF\xEE\xB4,\xBA\xD8\xC6\xA3,\xE3\xB7\xC6\xA3\r\n", enEUC},
        {"\xE6\xB8\xA1\xE8\xBE\xBA,\xE6\xB8\xA1\xE9\x82\x8A,\xE6\x96\x8E\xE8\x97\xA4,"
         "\xE9\xBD\x8B\xE8\x97\xA4\r\n",
         enUTF8},
        // ｶﾌﾞｼｷｶﾞｲｼｬ
        {"\xB6\xCC\xDE\xBC\xB7\xB6\xDE\xB2\xBC\xAC\r\n", enSJIS},
        {"\x8E\xB6\x8E\xCC\x8E\xDE\x8E\xBC\x8E\xB7\x8E\xB6\x8E\xDE\x8E\xB2\x8E\xBC\x8E\xAC\r\n", enEUC},
        {"\xEF\xBD\xB6\xEF\xBE\x8C\xEF\xBE\x9E\xEF\xBD\xBC\xEF\xBD\xB7\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBD\xB2"
         "\xEF\xBD\xBC\xEF\xBD\xAC\r\n",
         enUTF8},
        // ﾔﾏﾀﾞ ｲﾁﾛｳ,yamada@example.jp
        {"\xD4\xCF\xC0\xDE \xB2\xC1\xDB\xB3,yamada@example.jp\r\n", enSJIS},
        {"\x8E\xD4\x8E\xCF\x8E\xC0\x8E\xDE \x8E\xB2\x8E\xC1\x8E\xDB\x8E\xB3,yamada@example.jp\r\n", enEUC},
        {"\xEF\xBE\x94\xEF\xBE\x8F\xEF\xBE\x80\xEF\xBE\x9E "
         "\xEF\xBD\xB2\xEF\xBE\x81\xEF\xBE\x9B\xEF\xBD\xB3,yamada@example.jp\r\n",
         enUTF8},
        // 佐藤,美咲
        {"\x8D\xB2\x93\xA1,\x94\xFC\x8D\xE7\r\n", enSJIS},
        {"\xBA\xB4\xC6\xA3,\xC8\xFE\xBA\xE9\r\n", enEUC},
        {"\xE4\xBD\x90\xE8\x97\xA4,\xE7\xBE\x8E\xE5\x92\xB2\r\n", enUTF8},
    };
    // UTF-7 is switched off here, so these lines are decided among the other encodings.
    for (const auto& c : cases)
        EXPECT_EQ(CheckEncoding(c.bytes, {ieUTF7}), c.expected) << c.bytes.toHex(' ').toStdString();
}

TEST(EncodeDetect, IgnoreSetSwitchesTestsOff) {
    const QByteArray text =
        "\xE3\x81\x82"
        "A\xE3\x81\x82"
        "A\xE3\x80\x80";
    // Shift_JIS reads E3 81, 82 41, E3 81, 82 41 and E3 80 as five pairs, 10 bytes, before it
    // fails on the last 80. With that test off, its 10 no longer blocks the valid UTF-8 count of
    // 9.
    EXPECT_EQ(CheckEncoding(text, {ieSJIS}), enUTF8);
    EXPECT_EQ(CheckEncoding("Hi +ZeVnLIqe-", {ieUTF7}), enNone);
    // With marks ignored, EF BB BF is just a well-formed three-byte UTF-8 character. Shift_JIS can
    // read the same three bytes as a pair and a katakana, so this also pins that UTF-8 is
    // preferred there.
    EXPECT_EQ(CheckEncoding("\xEF\xBB\xBF"
                            "abc",
                            {ieBOM}),
              enUTF8);
    EXPECT_EQ(CheckEncoding("\x1B$B", {ieJIS}), enNone);
    int count = 0;
    // A test that is switched off reports failure and leaves the count at zero, even for bytes it
    // would otherwise accept.
    EXPECT_FALSE(IsUTF8("\xE3\x81\x82", count, {ieUTF8}));
    EXPECT_EQ(count, 0);
}

TEST(EncodeDetect, EveryEscapeSequenceIsJis) {
    // The message skips the first byte to keep a raw ESC out of the test output.
    for (const char* escape : {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$@", "\x1B$B", "\x1B$(D", "\x1B&@\x1B$B"})
        EXPECT_TRUE(IsJIS(QByteArray("text ") + escape)) << escape + 1;
    EXPECT_FALSE(IsJIS("\x1B$A"));
    // An escape cut after two bytes is not enough, so a caller that reads in portions has to look
    // beyond the cut.
    EXPECT_FALSE(IsJIS("\x1B$"));
}

TEST(EncodeDetect, ScoredTestsCountCharacterBytes) {
    // On failure the count keeps what was read before the bad byte: A4 A2 80 gives 2. A valid mix
    // adds up by character length, as in 2 + 2 + 3 = 7 for the first EUC-JP row. The UTF-7 figure
    // is not bounded by the buffer length: the seven bytes of a+AGE-b give 8.
    const struct {
        bool (*test)(QByteArrayView, int&);
        QByteArray bytes;
        bool valid;
        int count;
    } cases[] = {
        {EUC, "\xA4\xA2\x8E\xB1\x8F\xB0\xA1", true, 7},
        {EUC, "\xA4\xA2\x80", false, 2},
        {EUC, "\x8E\xE0", false, 0},
        {UTF8, "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", true, 9},
        {UTF8, "\xC3\xA9\xBF", false, 2},
        {UTF8, "\xF8\x80", false, 0},
        {UTF7, "a+AGE-b", true, 8},
        {UTF7, "a+AG.E", false, 6},
        {UTF7, "say \"hi\"", false, 0},
    };
    for (const auto& c : cases) {
        int count = 0;
        EXPECT_EQ(c.test(c.bytes, count), c.valid) << c.bytes.toHex(' ').toStdString();
        EXPECT_EQ(count, c.count) << c.bytes.toHex(' ').toStdString();
    }
}

TEST(EncodeDetect, ShiftJisCountsHalfWidthKatakana) {
    int count = 0;
    TSJISDetail detail;
    // The pair 93 FA counts 2 and the single-byte katakana B1 and B2 add 1 each, which makes 4.
    // The detail records the katakana separately.
    EXPECT_TRUE(IsSJIS("\x93\xFA\xB1\xB2", count, {}, &detail));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(detail.Kana, 2);
    count = 0;
    // A0 lies just below the katakana range A1 to DF and is no lead byte either. In the next case
    // 20 is too low for a second byte.
    EXPECT_FALSE(IsSJIS("\x93\xFA\xA0", count));
    EXPECT_EQ(count, 2);
    count = 0;
    EXPECT_FALSE(IsSJIS("\x93\x20", count));
}

// A character cut by the buffer end stays valid and counts the bytes it has.
TEST(EncodeDetect, CharacterCutByTheBufferEndCountsItsBytes) {
    for (const QByteArray& bytes :
         {QByteArray("\xE6\x97\xA5\xE6\x97"), QByteArray("\xE6\x97\xA5\xF0\x9F\x98")}) {
        int count = 0;
        EXPECT_TRUE(IsUTF8(bytes, count));
        EXPECT_EQ(count, bytes.size());
    }
    int count = 0;
    // Here the second byte is present and wrong, which is an error and not a cut.
    EXPECT_FALSE(IsUTF8("\xE6\x41", count));
    count = 0;
    EXPECT_TRUE(IsEUC("\xA4\xA2\x8F\xB0", count));
    EXPECT_EQ(count, 4);
    count = 0;
    EXPECT_TRUE(IsSJIS("\x82\xA0\x82", count));
    EXPECT_EQ(count, 3);

    // UTF-8 Japanese text whose 102400-byte window ends after the second byte of a character.
    const QByteArray window = Repeat("\xE3\x81\x82,", 102398);
    // Guards the setup: 102398 is 25599 units of four bytes plus 2, so the text must stop inside a
    // character. Otherwise the next check would prove nothing about cut characters.
    ASSERT_EQ(window.right(2), "\xE3\x81");
    EXPECT_EQ(CheckEncoding(window), enUTF8);

    // Sparse Japanese: ASCII up to the window end, then 日 and the first two bytes of 本. Shift_JIS
    // reads the same five bytes as a whole pair, a katakana and a pair.
    const QByteArray sparse = Repeat("id,name\n", 102395) + "\xE6\x97\xA5\xE6\x9C";
    // Both readings count five bytes, so this holds only while UTF-8 is preferred over a Shift_JIS
    // reading that needs a katakana.
    EXPECT_EQ(CheckEncoding(sparse), enUTF8);
}

TEST(EncodeDetect, StreamFormReadsUpToTheMaximumFromTheStart) {
    QByteArray bytes = "abc\x1B$B";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    // The position set above is ignored. Three bytes cover just "abc", so the escape stays unseen;
    // a maximum of 0 means the whole stream, and one beyond the end does no harm.
    EXPECT_EQ(CheckEncoding(buffer, 3), enNone);
    EXPECT_EQ(buffer.pos(), 3);
    EXPECT_EQ(CheckEncoding(buffer, 0), enJIS);
    EXPECT_EQ(buffer.pos(), bytes.size());
    EXPECT_EQ(CheckEncoding(buffer, 1000), enJIS);

    QByteArray empty;
    QBuffer none(&empty);
    none.open(QIODevice::ReadOnly);
    EXPECT_EQ(CheckEncoding(none, 10), enNone);
}
