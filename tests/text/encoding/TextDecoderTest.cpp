#include "text/encoding/TextDecoder.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "text/encoding/IconvConverter.h"
#include "text/encoding/StringUtils.h"

namespace {

constexpr quint16 CodePages[] = {932,  20932, 51932, 50220, 50221, 50222, 65001, 1200,
                                 1201, 12000, 12001, 65000, 20127, 10001, 65535, 0};

QString DecodeInChunks(const QByteArray& bytes, quint16 codePage, QRandomGenerator& random, int maxChunk) {
    TTextDecoder decoder(codePage);
    QString text;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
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
            EXPECT_EQ(DecodeInChunks(bytes, codePage, random, 1), whole) << codePage << " " << round;
            EXPECT_EQ(DecodeInChunks(bytes, codePage, random, 7), whole) << codePage << " " << round;
        }
    }
}

TEST(TextDecoder, MarkSplitOverChunksIsRemoved) {
    const struct {
        quint16 codePage;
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
        for (int i = random.bounded(64); i > 0; --i)
            bytes += char(random.bounded(2) ? random.bounded(0x80, 0x100) : random.bounded(0x100));
        TIconvDecoder glibc("CP932", TByteForm::ShiftJis, false);
        QString expected;
        glibc.Decode(bytes, expected);
        glibc.Finish(expected);
        EXPECT_EQ(DecodeInChunks(bytes, 932, random, 3), expected) << bytes.toHex(' ').toStdString();
    }
}
