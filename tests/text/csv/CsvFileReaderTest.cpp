#include "text/csv/CsvFileReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <atomic>
#include <chrono>
#include <future>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "text/csv/Csv.h"
#include "text/csv/CsvReader.h"
#include "text/encoding/StringUtils.h"

namespace {

// Segments decoded apart must give the text of the whole decoded at once, whatever the code page
// and wherever the segments end, invalid bytes and a mark inside the text included.
TEST(CsvSegments, ReadLikeTheWholeDecodedAtOnce) {
    const QByteArray sample =
        QByteArray("id,\"na\"\"me\"\r\n1,\x96\xBC\x91\x4F\xB1\xDE,\xC6\xFC\x8E\xB1\x8F\xA1\xA1\n") +
        "2,\xE6\x97\xA5\xF0\x9F\x98\x80,x\xEF\xBB\xBF"
        "y\r\n3,\x81\n\x8F\x41\x42\n\x80\xFF\xFE\n" +
        "\x1B$BF|\x1B(B,\"a\nb\",\xE6\x97\n4,\x96\n" +
        // Cells that change from ASCII to other text, characters that decode to controls the reader
        // drops or below U+00A0, Latin-1 from longer sequences, quotes after them.
        "ab\xE6\x97\xA5"
        "cd,\xC2\x80,\xC2\x80\"q\",e\xC3\xA9"
        "f,\"x\"\"\xE3\x81\x82\"\"\",\x8E\x8D\x8F\xA2\xB7\r\n" +
        "\xEF\xBD\xB1\xEF\xBE\x9E,\x81\x81z\x81,\xA4\"\xA4,\x8E,\xE3\x80\x80\xE3\x80\x9C,"
        "\"\n\xE3\x81\x82\n\"";
    for (const quint16 codePage : {932, 20932, 65001, 1200, 1201, 12000, 50220, 65535}) {
        TCsvReader whole;
        whole.Feed(TStringUtils::ToUnicode(sample, codePage));
        const auto expected = whole.Finish(0);
        for (const qint64 segment : {1, 2, 3, 5, 8, 64}) {
            QByteArray bytes = sample;
            QBuffer device(&bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            TCsvReader reader;
            TCsvFileReader::ReadInto(device, codePage, reader, segment);
            const auto table = reader.Finish(0);
            ASSERT_EQ(table->RowCount(), expected->RowCount()) << codePage << " / " << segment;
            ASSERT_EQ(table->ColCount(), expected->ColCount()) << codePage << " / " << segment;
            for (int r = 0; r < table->RowCount(); ++r)
                for (int col = 0; col < table->ColCount(); ++col)
                    ASSERT_EQ(table->Cell(r, col), expected->Cell(r, col))
                        << codePage << " / " << segment << " at " << r << "," << col;
        }
    }
}

// Gives some bytes, then fails as a disk read would.
class TFailingDevice : public QIODevice {
public:
    explicit TFailingDevice(qint64 good) : FGood(good) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (FGood <= 0) {
            setErrorString("I/O error");
            return -1;
        }
        const qint64 n = std::min(maxSize, FGood);
        std::fill_n(data, n, 'a');
        FGood -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 FGood;
};

TEST(CsvSegments, ReadErrorsRaise) {
    for (const quint16 codePage : {932, 1200}) {
        TFailingDevice device(100);
        TCsvReader reader;
        EXPECT_THROW(TCsvFileReader::ReadInto(device, codePage, reader, 8), EInOutError) << codePage;
    }
}

// Segments read apart, then put together: a segment of empty lines before one whose row has no
// line feed yet still makes its empty rows.
TEST(CsvSegments, EmptyRowsBeforeASegmentStay) {
    for (const QByteArray& text :
         {QByteArray("\x08\n\xF8\xF1"), QByteArray("\n\n\nab"), QByteArray("a\n\n\"b\nc\"")}) {
        for (const qint64 segment : {1, 2, 3, 16}) {
            QByteArray bytes = text;
            QBuffer device(&bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            TCsvReader reader;
            TCsvFileReader::ReadInto(device, 65535, reader, segment);
            const auto table = reader.Finish(0);
            TCsv csv;
            csv.LoadFromString(TStringUtils::ToUnicode(text, 65535), 0);
            ASSERT_EQ(table->RowCount(), csv.GetRowSize()) << text.toStdString() << " / " << segment;
            for (int r = 0; r < table->RowCount(); ++r)
                EXPECT_EQ(table->Cell(r, 0), csv.GetCellView(r, 0)) << text.toStdString() << " / " << segment;
        }
    }
}

// A code page no decoder knows is refused: its decoder gives no text, which would read as an
// empty file.
TEST(CsvSegments, UnknownCodePageRaises) {
    QByteArray bytes = "a,b\n";
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    TCsvReader reader;
    EXPECT_THROW(TCsvFileReader::ReadInto(device, 12345, reader), EConvertError);
}

// Endless double-byte text: no ASCII byte, so no segment may end anywhere.
class TKanjiDevice : public QIODevice {
public:
    explicit TKanjiDevice(qint64 size) : FLeft(size) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    std::atomic<bool> FStop = false;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (FStop)
            return -1;
        const qint64 n = std::min(maxSize, FLeft) & ~qint64(1);
        for (qint64 i = 0; i < n; i += 2) {
            data[i] = '\x82';
            data[i + 1] = '\xA0';  // あ
        }
        FLeft -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 FLeft;
};

// A long stretch without a cut point reads in linear time: 32 MB in 4 KB reads take well under a
// second, where searching all the pending bytes again after every read took many minutes.
TEST(CsvSegments, LongStretchWithoutCutReadsInLinearTime) {
    constexpr qint64 size = 32 << 20;
    TKanjiDevice device(size);
    TCsvReader reader;
    auto read = std::async(std::launch::async, [&] { TCsvFileReader::ReadInto(device, 932, reader, 4096); });
    const bool done = read.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    device.FStop = true;
    if (!done) {
        EXPECT_THROW(read.get(), EInOutError);
        FAIL() << "reading did not end";
    }
    read.get();
    const auto table = reader.Finish(0);
    ASSERT_EQ(table->RowCount(), 1);
    EXPECT_EQ(table->Cell(0, 0).size(), size / 2);
}

}  // namespace
