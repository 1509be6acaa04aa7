/*
 * Parses CSV text fed in chunks into one character pool with two index lists: FCellEnds holds
 * where each cell ends in the pool, FRowStarts the number of each row's first cell. The parser
 * state lives in members between calls, so a chunk may break off inside a cell or a pair of
 * quotes. Cells are stored only once they receive a character, which keeps trailing blanks out.
 * After the last chunk the decoder is flushed with Finish(decoder), then Finish(headerRow) hands
 * the data over to a table.
 */
#include "text/CsvReader.h"

#include <algorithm>
#include <array>
#include <climits>

#include "text/Exception.h"
#include "text/TextDecoder.h"

// A row's cells run up to the next row's first cell, or to the end of the cell list for the last
// row. The row counts from the header row, and must be below the table's row count.
qsizetype TCsvTable::StoredCells(int row) const {
    const qsizetype r = FFirstRow + row;
    const qint64 end = r + 1 < FRowStarts.Size() ? FRowStarts[r + 1] : FCellEnds.Size();
    return static_cast<qsizetype>(end - FRowStarts[r]);
}

QStringView TCsvTable::Cell(int row, qsizetype col) const {
    // Rows may hold fewer cells than the table is wide; the rest read as empty.
    if (col >= StoredCells(row))
        return {};
    const qsizetype cell = static_cast<qsizetype>(FRowStarts[FFirstRow + row]) + col;
    // Cells lie in the pool without gaps, so each begins where the one before it ends, even across
    // rows.
    const qint64 begin = cell == 0 ? 0 : FCellEnds[cell - 1];
    return QStringView(FPool.constData() + begin, static_cast<qsizetype>(FCellEnds[cell] - begin));
}

namespace {
// What a character means to the reader. From U+0081 up every character is ordinary.
enum TCharClass : quint8 { Ordinary, Dropped, Quote, Comma, LineFeed };

// The loop marks all control characters as dropped first; tab and the line feeds are then given
// their own class, so the order matters.
constexpr std::array<quint8, 0x81> MakeClasses() {
    std::array<quint8, 0x81> classes{};
    for (int c = 0; c < 0x20; ++c)
        classes[c] = Dropped;  // CR and the control characters
    classes[u'\t'] = Ordinary;
    classes[u'\n'] = LineFeed;
    classes[0x0B] = LineFeed;  // VT reads as LF
    classes[u'"'] = Quote;
    classes[u','] = Comma;
    classes[0x7F] = Dropped;
    classes[0x80] = Dropped;
    return classes;
}
constexpr std::array<quint8, 0x81> Classes = MakeClasses();

inline quint8 ClassOf(char16_t ch) {
    return ch > 0x80 ? quint8(Ordinary) : Classes[ch];
}
}  // namespace

void TCsvReader::Feed(QStringView text) {
    const qsizetype from = FPool.size();
    // Makes room for the whole text, since no character yields more than one; the unused end is
    // cut off after reading.
    FPool.resize(from + text.size());
    char16_t* base = reinterpret_cast<char16_t*>(FPool.data());
    const auto* in = reinterpret_cast<const char16_t*>(text.data());
    FPool.resize(Read(in, in + text.size(), base + from, base) - base);
}

void TCsvReader::Feed(TTextDecoder& decoder, QByteArrayView bytes) {
    const qsizetype from = FPool.size();
    decoder.Decode(bytes, FPool);
    ReadPoolFrom(from);
}

void TCsvReader::Finish(TTextDecoder& decoder) {
    const qsizetype from = FPool.size();
    decoder.Finish(FPool);
    ReadPoolFrom(from);
}

void TCsvReader::ReadPoolFrom(qsizetype from) {
    char16_t* base = reinterpret_cast<char16_t*>(FPool.data());
    // Filters the freshly decoded characters in place. Writing starts where reading starts and
    // never overtakes it, because each character read writes one or none.
    FPool.resize(Read(base + from, base + FPool.size(), base + from, base) - base);
}

char16_t* TCsvReader::Read(const char16_t* in, const char16_t* end, char16_t* out, const char16_t* base) {
    while (in < end) {
        // The short cut needs an open cell, as the first character of a cell has to go through
        // OpenCell below.
        if (FCellOpen && (FState == TState::Unquoted || FState == TState::InsideQuotes)) {
            // The bulk of a file: runs of plain characters inside a cell.
            while (in < end && ClassOf(*in) == Ordinary)
                *out++ = *in++;
            if (in == end)
                break;
        }
        const char16_t ch = *in++;
        const quint8 kind = ClassOf(ch);
        if (kind == Dropped)
            continue;
        const char16_t stored = kind == LineFeed ? u'\n' : ch;
        switch (FState) {
            case TState::CellStart:
                // A quote opens a quoted cell only as its first kept character. In a"b the cell is
                // already unquoted, so the quote stays as text.
                if (kind == Quote) {
                    FState = TState::InsideQuotes;  // the opening quote is dropped
                    continue;
                }
                FState = TState::Unquoted;
                [[fallthrough]];
            case TState::Unquoted:
            case TState::AfterQuotes:
                if (kind == LineFeed || kind == Comma) {
                    EndCell(out - base);
                    if (kind == LineFeed) {
                        ++FRow;
                        FCol = 0;
                    } else {
                        ++FCol;
                    }
                    FState = TState::CellStart;
                    continue;
                }
                // For "a""b" the second inner quote returns to the quoted state and is stored,
                // giving a"b. Other text after a closing quote is simply appended: "a"b gives ab.
                if (kind == Quote && FState == TState::AfterQuotes)
                    FState = TState::InsideQuotes;  // kept: the second of a doubled quote
                break;
            case TState::InsideQuotes:
                // Commas and line feeds inside quotes are not tested here, so they are stored as
                // part of the cell.
                if (kind == Quote) {
                    FState = TState::AfterQuotes;  // the closing quote is dropped
                    continue;
                }
                break;
        }
        if (!FCellOpen)
            OpenCell(out - base);
        *out++ = stored;
    }
    return out;
}

// Catches up on the rows and cells passed over since the last stored character. For a,,b the b
// arrives with FCol at 2 and one cell stored, so two are added, both ending at 1; EndCell later
// moves the last to 2, giving ends 1, 1, 2. A skipped blank row gets the same start as the next
// and so has no cells.
void TCsvReader::OpenCell(qint64 poolEnd) {
    while (FRowStarts.Size() <= FRow)
        FRowStarts.Push(FCellEnds.Size());
    for (qint64 have = FCellEnds.Size() - FRowStarts.Last(); have <= FCol; ++have)
        FCellEnds.Push(poolEnd);
    FCellOpen = true;
}

void TCsvReader::EndCell(qint64 poolEnd) {
    // A cell that received no character was never opened and leaves nothing to close.
    if (FCellOpen) {
        FCellEnds.Last() = poolEnd;
        FCellOpen = false;
    }
}

std::shared_ptr<const TCsvTable> TCsvReader::Finish(int headerRow) {
    // Closes a last cell that no line feed ended.
    EndCell(FPool.size());
    auto table = std::make_shared<TCsvTable>();
    const qsizetype rows = FRowStarts.Size();
    // A header row past the data gives an empty table, and a negative one counts as 0.
    table->FFirstRow = std::min<qsizetype>(std::max(headerRow, 0), rows);
    if (rows - table->FFirstRow > INT_MAX)
        throw EInOutError(QStringLiteral("CSVの行が多すぎます。"));
    table->FRowCount = static_cast<int>(rows - table->FFirstRow);
    // The table is as wide as its widest row from the header row on; rows above the header don't
    // count.
    qint64 width = 0;
    for (qsizetype r = table->FFirstRow; r < rows; ++r) {
        const qint64 end = r + 1 < rows ? FRowStarts[r + 1] : FCellEnds.Size();
        width = std::max(width, end - FRowStarts[r]);
    }
    if (width > INT_MAX)
        throw EInOutError(QStringLiteral("CSVの列が多すぎます。"));
    table->FColCount = static_cast<int>(width);
    FPool.squeeze();
    FCellEnds.ShrinkToFit();
    FRowStarts.ShrinkToFit();
    // The buffers move into the table, so this call ends the reader's use for this text.
    table->FPool = std::move(FPool);
    table->FCellEnds = std::move(FCellEnds);
    table->FRowStarts = std::move(FRowStarts);
    return table;
}
