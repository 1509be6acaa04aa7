// The CSV reader on random text (whole and split in two, against the rules read plainly), on random
// file bytes, and on random bytes decoded in segments against the same bytes decoded at once.
#include <unistd.h>
#include <QBuffer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "text/csv/Csv.h"
#include "text/csv/CsvFileReader.h"
#include "text/csv/CsvReader.h"
#include "text/encoding/StringUtils.h"

namespace {
// Aborts instead of using assert, so the checks also hold in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Tab and line feed are the only characters below 0x20 a cell may hold. A CR or a vertical tab
// here means that the reader let through what it should have dropped or converted.
bool CellIsClean(const QString& cell) {
    for (const QChar ch : cell) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0x7F || c == 0x80)
            return false;
    }
    return true;
}

// Holds for any input: the table is a full rectangle, it has no rows exactly when it has no
// columns, and its last row stores at least one character.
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
        // One column past the end, and below one row past the end and row -1, must read as empty
        // cells.
        Check(csv.GetCell(r, csv.GetColSize()).isEmpty());
    }
    Check(csv.GetCell(csv.GetRowSize(), 0).isEmpty());
    Check(csv.GetCell(-1, 0).isEmpty());
}

// The reading rules written out plainly, one character at a time: the reader must give the same.
TStringDynArrayArray ReadPlainly(const QString& text, int headerRow) {
    TStringDynArrayArray rows;
    qsizetype r = 0;
    qsizetype c = 0;
    bool cellStart = true;
    bool quoted = false;
    bool inside = false;
    // Rows and cells come into being only when a character is stored, so separators at the end
    // leave no trace: "a,,\n" moves on to row 1 but yields one row with the single cell "a". Empty
    // rows before a later character are filled in, so "a\n\nb" has three rows.
    const auto append = [&](QChar ch) {
        while (rows.size() <= r)
            rows.append(QStringList());
        while (rows[r].size() <= c)
            rows[r].append(QString());
        rows[r][c] += ch;
    };
    for (const QChar original : text) {
        char16_t ch = original.unicode();
        // A vertical tab counts as a line feed: it ends the row outside quotes and is a line break
        // inside them.
        if (ch == 0x0B)
            ch = u'\n';
        // Dropped before the start of a cell is looked at, so a control character in front of a
        // quote does not stop the cell from being a quoted one.
        if ((ch < 0x20 && ch != u'\t' && ch != u'\n') || ch == 0x7F || ch == 0x80)
            continue;  // CR among them
        const bool atStart = cellStart;
        if (cellStart) {
            cellStart = false;
            quoted = ch == u'"';
            inside = false;
        }
        // Each quote of a quoted cell switches between inside and outside, and going back inside
        // stores one quote. For "a""b" the second quote closes, the third reopens and stores a
        // quote, and the cell reads a"b. In a cell that does not begin with a quote, quotes are
        // ordinary characters.
        if (quoted && ch == u'"') {
            inside = !inside;
            if (inside && !atStart)
                append(original);
            continue;
        }
        if (!inside && (ch == u'\n' || ch == u',')) {
            if (ch == u'\n') {
                ++r;
                c = 0;
            } else {
                ++c;
            }
            cellStart = true;
            continue;
        }
        append(QChar(ch));
    }
    // Header rows go before the width is measured, so a wide header does not add columns to the
    // data. The minimum covers a text with fewer rows than the header.
    rows.remove(0, std::min<qsizetype>(headerRow, rows.size()));
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, row.size());
    for (QStringList& row : rows)
        while (row.size() < width)
            row.append(QString());
    return rows;
}

void FuzzText(const uint8_t* data, size_t size) {
    // The first byte picks 0 to 3 header rows; the bytes after it become text.
    const int headerRow = size > 0 ? data[0] % 4 : 0;
    // Build text from a small alphabet of the characters the reader treats specially.
    static const char16_t alphabet[] = {u'a', u'"', u',', u'\n', u'\r', 0x0B,   0,      u'\t',
                                        0x7F, 0x80, 0x85, u' ',  u'あ', 0xD842, 0xDF9F, u'b'};
    QString text;
    // Each byte gives one UTF-16 unit, so the two surrogates of the alphabet can also turn up
    // alone or in the wrong order.
    for (size_t i = 1; i < size; ++i)
        text += QChar(alphabet[data[i] % 16]);
    TCsv csv;
    csv.LoadFromString(text, headerRow);
    CheckDocument(csv);
    Check(csv.GetCells() == ReadPlainly(text, headerRow));

    // The file reader feeds pieces: any split must give the same document.
    const qsizetype split = size > 0 ? (data[size - 1] * 7919) % (text.size() + 1) : 0;
    // The split lies anywhere from 0 to the text's length, so a piece may be empty. The quote
    // state must carry over from one Feed to the next, as when the cut falls inside a quoted cell
    // or between two doubled quotes.
    TCsvReader reader;
    reader.Feed(QStringView(text).left(split));
    reader.Feed(QStringView(text).mid(split));
    const auto table = reader.Finish(headerRow);
    Check(table->RowCount() == csv.GetRowSize() && table->ColCount() == csv.GetColSize());
    for (int r = 0; r < table->RowCount(); ++r)
        for (int c = 0; c < table->ColCount(); ++c)
            Check(table->Cell(r, c) == csv.GetCell(r, c));
}

// The sizes are compared first, so the loops index both tables within their bounds.
void CheckSameTables(const TCsvTable& a, const TCsvTable& b) {
    Check(a.RowCount() == b.RowCount() && a.ColCount() == b.ColCount());
    for (int r = 0; r < a.RowCount(); ++r)
        for (int c = 0; c < a.ColCount(); ++c)
            Check(a.Cell(r, c) == b.Cell(r, c));
}

void FuzzSegments(const uint8_t* data, size_t size) {
    static const quint16 codePages[] = {932, 20932, 65001, 1200, 1201, 12000, 50220, 65535};
    // Two bytes choose the code page and the segment length; without them there is nothing to
    // test.
    if (size < 2)
        return;
    const quint16 codePage = codePages[data[0] % 8];
    // Between 1 and 16 bytes, short enough to cut multi-byte characters apart; a length of 1 cuts
    // every one of them.
    const qint64 segment = 1 + data[1] % 16;
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    TCsvReader whole;
    whole.Feed(TStringUtils::ToUnicode(bytes, codePage));
    // QBuffer works on bytes itself and not on a copy, so the array must outlive it.
    QBuffer device(&bytes);
    Check(device.open(QIODevice::ReadOnly));
    TCsvReader parts;
    TCsvFileReader::ReadInto(device, codePage, parts, segment);
    CheckSameTables(*whole.Finish(0), *parts.Finish(0));
}

void FuzzFile(const uint8_t* data, size_t size) {
    // Created on the first call and reused for the life of the process, so a long run does not
    // fill the folder with files. mkstemp writes the final name into path, which is why that is a
    // writable array.
    static const QString name = [] {
        char path[] = "/tmp/fuzz_csv_XXXXXX";
        const int fd = mkstemp(path);
        Check(fd >= 0);
        close(fd);
        return QString::fromLocal8Bit(path);
    }();
    {
        // The inner scope closes the file, and so writes out its buffer, before LoadFromFile opens
        // it by name.
        QFile file(name);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    TCsv csv;
    // Whatever the bytes are, loading must succeed without an error message: malformed content is
    // read as well as it can be.
    Check(csv.LoadFromFile(name));
    Check(csv.GetErrorMessage().isEmpty());
    CheckDocument(csv);
}
}  // namespace

// The first byte selects the test and the rest is its input, so a saved input always replays the
// same path. An empty input has no selector and is skipped; an input of one byte hands on a size
// of 0, which each of the three accepts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
        case 0:
            FuzzText(data + 1, size - 1);
            break;
        case 1:
            FuzzFile(data + 1, size - 1);
            break;
        default:
            FuzzSegments(data + 1, size - 1);
            break;
    }
    return 0;
}
