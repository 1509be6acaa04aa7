// The CSV reader on random text (whole and split in two) and on random file bytes.
#include <unistd.h>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "text/Csv.h"
#include "text/CsvReader.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool CellIsClean(const QString& cell) {
    for (const QChar ch : cell) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0x7F || c == 0x80)
            return false;
    }
    return true;
}

void CheckDocument(const TCsv& csv) {
    Check(csv.GetRowSize() >= 0 && csv.GetColSize() >= 0);
    Check((csv.GetRowSize() == 0) == (csv.GetColSize() == 0));
    for (int r = 0; r < csv.GetRowSize(); ++r) {
        const QStringList row = csv.GetRow(r);
        Check(row.size() == csv.GetColSize());
        bool stored = false;
        for (int c = 0; c < csv.GetColSize(); ++c) {
            const QString cell = csv.GetCell(r, c);
            Check(cell == row[c]);
            Check(CellIsClean(cell));
            stored = stored || !cell.isEmpty();
        }
        if (r == csv.GetRowSize() - 1)
            Check(stored);  // trailing rows exist only when they store a character
        Check(csv.GetCell(r, csv.GetColSize()).isEmpty());
    }
    Check(csv.GetCell(csv.GetRowSize(), 0).isEmpty());
    Check(csv.GetCell(-1, 0).isEmpty());
}

void FuzzText(const uint8_t* data, size_t size) {
    const int headerRow = size > 0 ? data[0] % 4 : 0;
    // Build text from a small alphabet of the characters the reader treats specially.
    static const char16_t alphabet[] = {u'a', u'"', u',', u'\n', u'\r', 0x0B,   0,      u'\t',
                                        0x7F, 0x80, 0x85, u' ',  u'あ', 0xD842, 0xDF9F, u'b'};
    QString text;
    for (size_t i = 1; i < size; ++i)
        text += QChar(alphabet[data[i] % 16]);
    TCsv csv;
    csv.LoadFromString(text, headerRow);
    CheckDocument(csv);

    // The file reader feeds pieces: any split must give the same document.
    const qsizetype split = size > 0 ? (data[size - 1] * 7919) % (text.size() + 1) : 0;
    TCsvReader reader;
    reader.Feed(QStringView(text).left(split));
    reader.Feed(QStringView(text).mid(split));
    const auto table = reader.Finish(headerRow);
    Check(table->RowCount() == csv.GetRowSize() && table->ColCount() == csv.GetColSize());
    for (int r = 0; r < table->RowCount(); ++r)
        for (int c = 0; c < table->ColCount(); ++c)
            Check(table->Cell(r, c) == csv.GetCell(r, c));
}

void FuzzFile(const uint8_t* data, size_t size) {
    static const QString name = [] {
        char path[] = "/tmp/fuzz_csv_XXXXXX";
        const int fd = mkstemp(path);
        Check(fd >= 0);
        close(fd);
        return QString::fromLocal8Bit(path);
    }();
    {
        QFile file(name);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    TCsv csv;
    Check(csv.LoadFromFile(name));
    Check(csv.GetErrorMessage().isEmpty());
    CheckDocument(csv);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    if (data[0] & 1)
        FuzzFile(data + 1, size - 1);
    else
        FuzzText(data + 1, size - 1);
    return 0;
}
