/*
 * Decodes the same bytes in pieces and in one go and expects equal text. Seeded random input goes
 * through TTextDecoder in chunks, and the result is held against TStringUtils::ToUnicode, against
 * TIconvDecoder or against Qt's UTF-8 decoder. In the random tests one generator supplies both the
 * bytes and the chunk sizes, so an added or removed draw changes the cases that come after it.
 */
#include "text/encoding/TextDecoder.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <QStringDecoder>

#include "support/QtPrinters.h"
#include "text/encoding/IconvConverter.h"
#include "text/encoding/MappingFix.h"
#include "text/encoding/StringUtils.h"

namespace {

// Sample picks encoders from this list and the first test decodes with each entry, so a page added
// here takes part in both roles.
constexpr quint16 CodePages[] = {932,  20932, 51932, 50220, 50221, 50222, 65001, 1200,
                                 1201, 12000, 12001, 65000, 20127, 10001, 65535, 0};

// One decoder sees all the chunks, so a character cut in two depends on what it keeps between
// Decode calls. Finish comes once, after the last chunk. maxChunk must be at least 1: with 0 the
// size would stay 0 and the loop would not end.
QString DecodeInChunks(const QByteArray& bytes, quint16 codePage, QRandomGenerator& random, int maxChunk) {
    TTextDecoder decoder(codePage);
    QString text;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        // bounded leaves out its upper limit, so sizes run from 0 to maxChunk. A size of 0 passes
        // an empty view, which must not disturb the decoder's state. qMin keeps the last slice
        // inside the input.
        const qsizetype size = qMin<qsizetype>(bytes.size() - pos, random.bounded(maxChunk + 1));
        decoder.Decode(QByteArrayView(bytes).sliced(pos, size), text);
        pos += size;
    }
    decoder.Finish(text);
    return text;
}

// Text in every page, with the bytes of the other pages mixed in as damage.
QByteArray Sample(QRandomGenerator& random) {
    const QString text = u"Aｱ日本語①Ⅰ㈱ⅰ髙～－￠\r\n😀テスト,\"x\"é"_qs;
    QByteArray bytes;
    for (int i = 0; i < 6; ++i) {
        bytes += TStringUtils::UnicodeToAnsi(text, CodePages[random.bounded(int(std::size(CodePages)))]);
        // The limit is drawn once, giving 0 to 3 stray bytes. A stray lead byte can also swallow
        // the first byte of the text appended next.
        for (int k = random.bounded(4); k > 0; --k)
            bytes += char(random.bounded(256));
    }
    return bytes;
}

}  // namespace

TEST(TextDecoder, ChunksGiveWhatTheWholeInputGives) {
    QRandomGenerator random(20240601);
    for (int round = 0; round < 40; ++round) {
        const QByteArray bytes = Sample(random);
        for (quint16 codePage : CodePages) {
            const QString whole = TStringUtils::ToUnicode(bytes, codePage);
            // With a limit of 1 no call sees two bytes of one character together; a limit of 7
            // mixes whole and cut characters in a chunk.
            EXPECT_EQ(DecodeInChunks(bytes, codePage, random, 1), whole) << codePage << " " << round;
            EXPECT_EQ(DecodeInChunks(bytes, codePage, random, 7), whole) << codePage << " " << round;
        }
    }
}

TEST(TextDecoder, MarkSplitOverChunksIsRemoved) {
    const struct {
        quint16 codePage;
        // The entries with zero bytes pass their length, since a bare literal would end at the
        // first zero. The UTF-8 literal is split because "A" would otherwise be read as part of
        // the hex escape.
        QByteArray bytes;
    } cases[] = {{65001,
                  "\xEF\xBB\xBF"
                  "A"},
                 {1200, QByteArray("\xFF\xFE\x41\x00", 4)},
                 {1201, QByteArray("\xFE\xFF\x00\x41", 4)},
                 {12000, QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00", 8)},
                 {12001, QByteArray("\x00\x00\xFE\xFF\x00\x00\x00\x41", 8)}};
    for (const auto& c : cases) {
        TTextDecoder decoder(c.codePage);
        QString text;
        // One byte per call means that no single call holds a complete mark.
        for (char b : c.bytes)
            decoder.Decode(QByteArrayView(&b, 1), text);
        decoder.Finish(text);
        EXPECT_EQ(text, u"A"_qs) << c.codePage;
    }
    // Only at the start.
    EXPECT_EQ(TStringUtils::ToUnicode("A\xEF\xBB\xBF", 65001), u"A\uFEFF"_qs);
}

TEST(TextDecoder, Cp932TableGivesWhatGlibcGives) {
    QRandomGenerator random(932);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        // Half the draws come from 0x80 to 0xFF and the others from the full range, so about three
        // bytes in four have the high bit set and lead bytes are frequent.
        for (int i = random.bounded(64); i > 0; --i)
            bytes += char(random.bounded(2) ? random.bounded(0x80, 0x100) : random.bounded(0x100));
        TIconvDecoder glibc("CP932", TByteForm::ShiftJis, false);
        QString expected;
        glibc.Decode(bytes, expected);
        glibc.Finish(expected);
        EXPECT_EQ(DecodeInChunks(bytes, 932, random, 3), expected) << bytes.toHex(' ').toStdString();
    }
}

// The table decoders of EUC-JP and UTF-8 give what the general converters give on the whole
// input, damage included: glibc's EUC-JP-MS and Qt's UTF-8 decoder, then the inbound fix.
TEST(TextDecoder, TableDecodersGiveWhatTheConvertersGive) {
    // Any page other than 65001 is decoded as EUC-JP here, so a new page in the loop below needs
    // its own branch.
    const auto reference = [](const QByteArray& bytes, quint16 codePage) {
        QString text;
        if (codePage == 65001) {
            // Stateless makes a sequence cut off at the end count as an error instead of being
            // held back; ConvertInitialBom keeps a leading mark as U+FEFF.
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            text = decoder(bytes);
        } else {
            TIconvDecoder decoder("EUC-JP-MS", TByteForm::EucJp, true);
            decoder.Decode(bytes, text);
            decoder.Finish(text);
        }
        return MappingFix::Inbound(text, codePage);
    };
    QRandomGenerator random(20241219);
    // Lead and trail bytes of both forms, ASCII, and the bytes next to the ranges' ends.
    const QByteArray alphabet(
        "\x41\x0A\x80\x8E\x8F\xA0\xA1\xA2\xB0\xC2\xDF\xE0\xE3\xED\xEF\xF0\xF4\xFE\xFF"
        "\x81\xBF\xBE\x9C\x96",
        24);
    for (int round = 0; round < 4000; ++round) {
        // Odd rounds put damage after encoded text; even rounds consist of alphabet bytes alone
        // and can be empty.
        QByteArray bytes = round % 2 ? Sample(random) : QByteArray();
        for (int k = random.bounded(40); k > 0; --k)
            bytes += alphabet[random.bounded(int(alphabet.size()))];
        for (const quint16 codePage : {20932, 65001}) {
            // No mark at the start: the decoder removes it, the reference keeps it.
            const QByteArray input = bytes.startsWith("\xEF\xBB\xBF") ? "x" + bytes : bytes;
            const QString expected = reference(input, codePage);
            ASSERT_EQ(TStringUtils::ToUnicode(input, codePage), expected)
                << codePage << " " << input.toHex(' ').toStdString();
            ASSERT_EQ(DecodeInChunks(input, codePage, random, 5), expected)
                << codePage << " " << input.toHex(' ').toStdString();
        }
    }
    // Every JIS X 0208 and 0212 code and half-width katakana.
    QByteArray all;
    // 94 leads by 94 trails make 8836 pairs, each added as a two-byte code and again behind 0x8F
    // as a three-byte code.
    for (int lead = 0xA1; lead <= 0xFE; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            all += char(lead);
            all += char(trail);
            all += "\x8F";
            all += char(lead);
            all += char(trail);
        }
    // The kana bytes are 0xA1 to 0xDF; the loop goes one further at both ends to cover the
    // neighbours that are no kana.
    for (int kana = 0xA0; kana <= 0xE0; ++kana)
        all += QByteArray("\x8E") + char(kana);
    EXPECT_EQ(TStringUtils::ToUnicode(all, 20932), reference(all, 20932));
}
