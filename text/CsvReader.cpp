#include "text/CsvReader.h"

#include <algorithm>
#include <climits>

#include "text/Exception.h"

qsizetype TCsvTable::StoredCells(int row) const {
    const qsizetype r = FFirstRow + row;
    const qint64 end = r + 1 < FRowStarts.Size() ? FRowStarts[r + 1] : FCellEnds.Size();
    return static_cast<qsizetype>(end - FRowStarts[r]);
}

QStringView TCsvTable::Cell(int row, qsizetype col) const {
    if (col >= StoredCells(row))
        return {};
    const qsizetype cell = static_cast<qsizetype>(FRowStarts[FFirstRow + row]) + col;
    const qint64 begin = cell == 0 ? 0 : FCellEnds[cell - 1];
    return QStringView(FPool.Data() + begin, static_cast<qsizetype>(FCellEnds[cell] - begin));
}

namespace {
// True for the characters the reader never sees: CR, the control characters other than TAB, LF and
// VT, DEL and U+0080.
inline bool IsDropped(char16_t ch) {
    return (ch < 0x20 && ch != u'\t' && ch != u'\n' && ch != 0x0B) || ch == 0x7F || ch == 0x80;
}
}  // namespace

void TCsvReader::Feed(QStringView text) {
    // Each input character stores at most one.
    FPool.Reserve(FPool.Size() + text.size());
    for (const QChar qc : text) {
        char16_t ch = qc.unicode();
        if (ch <= 0x80) {
            if (IsDropped(ch))
                continue;
            if (ch == 0x0B)
                ch = u'\n';
        }
        if (FAtCellStart) {
            FAtCellStart = false;
            FQuoted = ch == u'"';
            if (FQuoted) {
                FInsideQuotes = true;  // the opening quote is dropped
                continue;
            }
        }
        if (FQuoted) {
            if (ch == u'"') {
                FInsideQuotes = !FInsideQuotes;
                if (FInsideQuotes)
                    Store(ch);  // the second of a doubled quote
                continue;
            }
            if (FInsideQuotes) {
                Store(ch);
                continue;
            }
        }
        if (ch == u'\n')
            EndRow();
        else if (ch == u',')
            EndCell();
        else
            Store(ch);
    }
}

void TCsvReader::OpenCell() {
    while (FRowStarts.Size() <= FRow)
        FRowStarts.Push(FCellEnds.Size());
    for (qint64 have = FCellEnds.Size() - FRowStarts.Last(); have <= FCol; ++have)
        FCellEnds.Push(FPool.Size());
    FCellOpen = true;
}

void TCsvReader::EndCell() {
    if (FCellOpen) {
        FCellEnds.Last() = FPool.Size();
        FCellOpen = false;
    }
    ++FCol;
    FAtCellStart = true;
}

void TCsvReader::EndRow() {
    EndCell();
    ++FRow;
    FCol = 0;
}

std::shared_ptr<const TCsvTable> TCsvReader::Finish(int headerRow) {
    if (FCellOpen) {
        FCellEnds.Last() = FPool.Size();
        FCellOpen = false;
    }
    auto table = std::make_shared<TCsvTable>();
    const qsizetype rows = FRowStarts.Size();
    table->FFirstRow = std::min<qsizetype>(std::max(headerRow, 0), rows);
    if (rows - table->FFirstRow > INT_MAX)
        throw EInOutError(QStringLiteral("CSVの行が多すぎます。"));
    table->FRowCount = static_cast<int>(rows - table->FFirstRow);
    qint64 width = 0;
    for (qsizetype r = table->FFirstRow; r < rows; ++r) {
        const qint64 end = r + 1 < rows ? FRowStarts[r + 1] : FCellEnds.Size();
        width = std::max(width, end - FRowStarts[r]);
    }
    if (width > INT_MAX)
        throw EInOutError(QStringLiteral("CSVの列が多すぎます。"));
    table->FColCount = static_cast<int>(width);
    FPool.ShrinkToFit();
    FCellEnds.ShrinkToFit();
    FRowStarts.ShrinkToFit();
    table->FPool = std::move(FPool);
    table->FCellEnds = std::move(FCellEnds);
    table->FRowStarts = std::move(FRowStarts);
    return table;
}
