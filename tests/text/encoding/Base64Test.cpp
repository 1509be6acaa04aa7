/*
 * Checks Base64 encoding and decoding on byte arrays, strings and streams, and the test for
 * double-byte characters that sits in the same class. Encoding is compared with fixed vectors and
 * then serves as the reference for the line-broken and stream forms. Decoding is lenient: it
 * passes over characters outside the alphabet, goes on after padding and accepts an unfinished
 * last group. A small stream class that gives out a few bytes per read stands in for pipes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "text/encoding/Base64.h"
#include "text/encoding/PointerStream.h"

namespace {

// Starts with a NUL byte, so code that treats the data as a C string would lose everything.
QByteArray AllBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    return bytes;
}

// RFC 4648 section 10, and every byte value (reference: Python's base64 module).
const QString AllBytesBase64 = QStringLiteral(
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xN"
    "Tk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqb"
    "nJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp"
    "6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==");

TEST(Base64, EncodesAndDecodesStandardVectors) {
    // The short inputs end in groups of one, two and three bytes, which need two, one and no
    // padding signs. The 256 bytes are 85 full groups and one byte over, hence the "==" at their
    // end.
    const std::pair<QByteArray, QString> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {AllBytes(), AllBytesBase64},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(TBase64::Encode(bytes, false), text);
        EXPECT_EQ(TBase64::Decode(text), bytes);
        EXPECT_EQ(TBase64::Decode(text.toLatin1()), bytes);
    }
}

TEST(Base64, LineBreaksAfterEvery76Characters) {
    struct Case {
        int inputBytes;
        QList<int> lineLengths;  // each full line is followed by CR LF
        int lastLine;            // characters after the last CR LF
    };
    // Every three bytes, or part of them, make four characters. 54 bytes give 72 and no break; 57
    // give exactly 76, and the break still follows, leaving an empty last line; 58 give 80, so 4
    // go to the next line. 1200 bytes give 1600 characters, which is 21 lines of 76 and 4 more.
    const Case cases[] = {
        {54, {}, 72},
        {56, {76}, 0},
        {57, {76}, 0},
        {58, {76}, 4},
        {570, QList<int>(10, 76), 0},
        {1200, QList<int>(21, 76), 4},
    };
    for (const auto& c : cases) {
        QByteArray input;
        for (int i = 0; i < c.inputBytes; ++i) {
            input += static_cast<char>(i * 7);
        }
        const QString formatted = TBase64::Encode(input, true);
        QStringList lines = formatted.split(QStringLiteral("\r\n"));
        // Splitting gives one part more than there are breaks, and that part may be empty.
        ASSERT_EQ(lines.size(), c.lineLengths.size() + 1) << c.inputBytes;
        for (int i = 0; i < c.lineLengths.size(); ++i) {
            EXPECT_EQ(lines[i].size(), c.lineLengths[i]) << c.inputBytes;
        }
        EXPECT_EQ(lines.last().size(), c.lastLine) << c.inputBytes;
        EXPECT_EQ(lines.join(QString()), TBase64::Encode(input, false));
        // Equal counts rule out a surplus of bare CR or LF, which the split on CR LF would not
        // show.
        EXPECT_EQ(formatted.count(QLatin1Char('\n')), formatted.count(QLatin1Char('\r')));
        EXPECT_EQ(TBase64::Decode(formatted), input);
    }
}

// Wide characters must not be cut down to eight bits: あ is U+3042, and its low byte 0x42 would
// pass for the letter B.
TEST(Base64, DecodeSkipsForeignCharacters) {
    const QByteArray expected = "foobar!";
    EXPECT_EQ(TBase64::Decode(QStringLiteral("Zm9v\r\nYm\tFy I Q==")), expected);
    // The size from the array itself: the bytes up to the NUL written last, none past it.
    static constexpr char foreign[] =
        "Z\x82m\xA0"
        "9vYmFyIQ==\x00";
    // Subtracting one leaves out only the terminator the compiler adds; the NUL written in the
    // literal is still decoded over.
    EXPECT_EQ(TBase64::Decode(QByteArray(foreign, sizeof foreign - 1)), expected);
    // Non-ASCII characters are skipped whole, never read as letters of the alphabet.
    EXPECT_EQ(TBase64::Decode(QStringLiteral("Zm9vアYmFyIQ==あ")), expected);
    // The URL-safe signs "-" and "_" count as foreign here and are not read as the last two
    // letters of the alphabet.
    EXPECT_EQ(TBase64::Decode(QByteArray("\r\n \t-_.")), QByteArray());
}

// Padding closes its own group, not the input: the three parts decode to "f", "fo" and "foo".
TEST(Base64, ConcatenatedEncodingsDecodeOneAfterAnother) {
    EXPECT_EQ(TBase64::Decode(QStringLiteral("Zg==Zm8=Zm9v")), QByteArray("ffofoo"));
}

// Each character carries 6 bits. Two left over give 12 bits and one byte, three give 18 bits and
// two bytes, and a single one gives 6 bits, too few for any.
TEST(Base64, TrailingPartialGroupGivesTheWholeBytesItHolds) {
    EXPECT_EQ(TBase64::Decode(QStringLiteral("Zm9vYg")), QByteArray("foob"));
    EXPECT_EQ(TBase64::Decode(QStringLiteral("Zm9vYmE")), QByteArray("fooba"));
    EXPECT_EQ(TBase64::Decode(QStringLiteral("Zm9vY")), QByteArray("foo"));
}

TEST(Base64, StreamForms) {
    QByteArray data = AllBytes().repeated(5);
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    // Moves away from the start on purpose: the encoder has to rewind a seekable stream, or the
    // first 100 bytes would be missing.
    source.seek(100);
    EXPECT_EQ(TBase64::Encode(source), TBase64::Encode(data, false)) << "read from the start";

    QByteArray decoded;
    QBuffer sink(&decoded);
    sink.open(QIODevice::WriteOnly);
    TBase64::Decode(sink, TBase64::Encode(data, true));
    EXPECT_EQ(decoded, data);

    // Six decoded bytes do not fit into four, and the short write must raise instead of losing
    // data silently.
    char small[4];
    TPointerStream tooSmall(small, sizeof small);
    tooSmall.open(QIODevice::WriteOnly);
    EXPECT_THROW(TBase64::Decode(tooSmall, QStringLiteral("Zm9vYmFy")), EStreamError);
}

// A pipe-like stream that hands out at most 7 bytes per read.
class TTrickleStream : public QIODevice {
public:
    // Unbuffered keeps QIODevice from reading ahead and joining the small reads into larger ones,
    // which would defeat the test.
    explicit TTrickleStream(QByteArray data) : FData(std::move(data)) { open(ReadOnly | Unbuffered); }
    // A sequential device cannot seek, so the encoder has to work without rewinding it.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // FPos never passes the size, so the last read is shorter and further ones give 0.
        const qint64 n = std::min<qint64>({maxSize, 7, FData.size() - FPos});
        std::copy_n(FData.constData() + FPos, n, data);
        FPos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FData;
    qint64 FPos = 0;
};

// Seven is no multiple of three, so bytes left from one read must be joined with the next;
// encoding each read by itself would put padding in the middle.
TEST(Base64, StreamThatHandsOutFewBytesAtATime) {
    const QByteArray data = AllBytes().repeated(3);
    TTrickleStream stream(data);
    EXPECT_EQ(TBase64::Encode(stream), TBase64::Encode(data, false));
}

// Both bytes of a pair count as kanji, while half-width katakana are single bytes and do not.
// Looking one byte back is not enough: in 0x81 0x81 "a", the second 0x81 is a trail byte, so "a"
// stands alone although it could be a trail byte by value.
TEST(Base64, IsKanjiFollowsCp932LeadBytes) {
    // "aあb" then a half-width katakana and "表" (0x95 0x5C: trail byte in the ASCII range).
    const QByteArray s(
        "a\x82\xA0"
        "b\xB1\x95\x5C",
        7);
    const bool expected[] = {false, true, true, false, false, true, true};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(TBase64::IsKanji(s, i), expected[i]) << i;
    }
    EXPECT_FALSE(TBase64::IsKanji(s, -1));
    EXPECT_FALSE(TBase64::IsKanji(s, 7));
    EXPECT_FALSE(TBase64::IsKanji(QByteArray("a\x82"), 1)) << "a lead byte without its trail";
    // A trail byte equal to a lead byte value is still a trail byte.
    EXPECT_FALSE(TBase64::IsKanji(QByteArray("\x81\x81"
                                             "a"),
                                  2));
}

}  // namespace
