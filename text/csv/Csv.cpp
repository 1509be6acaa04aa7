/*
 * Holds a parsed CSV table behind a shared pointer and hands out its cells as views, copies or
 * whole rows. The loads run the text through a TCsvReader and pass the finished table to Assign,
 * which sets the table and its two counts together. Row reads go through RowOf in two forms:
 * padded to the column count, behind a memory check, or cut to the stored cells, for the row maps.
 */
#include "text/csv/Csv.h"

#include <unistd.h>

#include <limits>
#include <numeric>
#include <type_traits>

#include "platform/Exception.h"
#include "text/csv/CsvFileReader.h"
#include "text/csv/CsvReader.h"

namespace {
// The stored cells of the row, padded with empty cells up to `width`.
TStringDynArray RowOf(const TCsvTable* table, int row, qsizetype width) {
    // A missing table or a row outside it counts as no stored cells, so the result is just `width`
    // empty ones.
    const qsizetype stored = table && row >= 0 && row < table->RowCount() ? table->StoredCells(row) : 0;
    TStringDynArray cells;
    cells.reserve(std::max(stored, width));
    for (qsizetype c = 0; c < stored; ++c)
        cells.append(table->Cell(row, c).toString());
    cells.resize(std::max(stored, width));
    return cells;
}

// Padded rows beyond the machine's memory are refused before any is made: the system would grant
// the address space and then end the process while the rows fill it.
qsizetype MemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell; the limit then falls away and Padded still
    // catches a failed allocation.
    if (pages <= 0 || pageSize <= 0)
        return std::numeric_limits<qsizetype>::max();
    return qsizetype(pages) * pageSize;
}

template <typename Make>
auto Padded(Make make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        throw Exception(TCsv::OutOfMemoryMessage());
    }
}
}  // namespace

QString TCsv::OutOfMemoryMessage() {
    return QStringLiteral("メモリが不足しています。");
}

void TCsv::CheckPaddedSize(qsizetype rows, qsizetype width) {
    constexpr qsizetype rowBytes = sizeof(TRowMap) + 32;  // the list and its block header
    const qsizetype limit = MemoryBytes();
    // The width is bounded first so that its product with the cell size stays in range, and the
    // limit is divided by the rows because multiplying could overflow. With 8,589,934,592 bytes
    // and 1,000,000 rows, a row may take 8,589 bytes.
    if (rows > 0 && (width > limit / qsizetype(sizeof(QString)) ||
                     width * qsizetype(sizeof(QString)) + rowBytes > limit / rows))
        throw Exception(OutOfMemoryMessage());
}

TCsv::TCsv() = default;
TCsv::~TCsv() = default;
TCsv::TCsv(const TCsv&) = default;
TCsv& TCsv::operator=(const TCsv&) = default;
// A moved-from document keeps its counts but has no table; the null test in GetCellView makes its
// cells read as empty.
TCsv::TCsv(TCsv&&) noexcept = default;
TCsv& TCsv::operator=(TCsv&&) noexcept = default;

void TCsv::CheckHeaderRow(int headerRow) {
    if (headerRow < 0)
        throw EArgumentException(QStringLiteral("見出し行の行番号が不正です。"));
}

void TCsv::Init() {
    FRowSize = 0;
    FColSize = 0;
    FData.reset();
}

void TCsv::Assign(std::shared_ptr<const TCsvTable> table) {
    // The counts are read before the move, which leaves `table` null.
    FRowSize = table->RowCount();
    FColSize = table->ColCount();
    FData = std::move(table);
}

bool TCsv::LoadFromFile(const QString& fileName) {
    return LoadFromFile(fileName, 0);
}

bool TCsv::LoadFromFile(const QString& fileName, int headerRow) {
    FErrorMessage.clear();
    try {
        CheckHeaderRow(headerRow);
        TCsvReader reader;
        TCsvFileReader::ReadInto(fileName, reader);
        // Comes last, after everything that can raise while reading, so a failure leaves the old
        // table and counts in place.
        Assign(reader.Finish(headerRow));
        return true;
    } catch (const Exception& e) {
        FErrorMessage = e.Message();
    } catch (const std::bad_alloc&) {
        FErrorMessage = OutOfMemoryMessage();
    } catch (const std::exception& e) {
        FErrorMessage = QString::fromLocal8Bit(e.what());
    }
    return false;
}

bool TCsv::LoadFromString(const QString& text, int headerRow) {
    FErrorMessage.clear();
    // Lets go of the old cells before the new text is parsed, so both need not fit in memory at
    // once unless a copy still shares them. Exceptions pass to the caller.
    Init();
    Assign(ReadTable(text, headerRow));
    return true;
}

std::shared_ptr<const TCsvTable> TCsv::ReadTable(const QString& text, int headerRow) {
    CheckHeaderRow(headerRow);
    TCsvReader reader;
    reader.Feed(text);
    return reader.Finish(headerRow);
}

TStringDynArrayArray TCsv::ReadData(const QString& text, int headerRow) {
    TCsv csv;
    csv.Assign(ReadTable(text, headerRow));
    return csv.GetCells();
}

QString TCsv::GetCell(int row, int col) const {
    return GetCellView(row, col).toString();
}

QString TCsv::RawText(QAnyStringView cell) {
    return cell.visit([](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return QString::fromRawData(view.data(), view.size());
        else
            return view.toString();
    });
}

TStringDynArray TCsv::GetRow(int aRow) const {
    Q_ASSERT(aRow >= 0 && aRow < FRowSize);
    CheckPaddedSize(1, FColSize);
    return Padded([&] { return RowOf(FData.get(), aRow, FColSize); });
}

// Width 0 asks for no padding: a row with 2 stored cells in a 5-column document gives 2 cells.
TStringDynArray TCsv::StoredRow(int aRow) const {
    return RowOf(FData.get(), aRow, 0);
}

TStringDynArrayArray TCsv::GetCells() const {
    TIntegerDynArray all(FRowSize);
    std::iota(all.begin(), all.end(), 0);
    return GetRows(all);
}

TStringDynArrayArray TCsv::GetRows(const TIntegerDynArray& rowIndex) const {
    // Checked for all the rows together before the first is made. The result follows rowIndex, so
    // a row listed twice comes twice.
    CheckPaddedSize(rowIndex.size(), FColSize);
    return Padded([&] {
        TStringDynArrayArray rows;
        rows.reserve(rowIndex.size());
        for (const int r : rowIndex)
            rows.append(RowOf(FData.get(), r, FColSize));
        return rows;
    });
}

TCsv::TRowMapDynArray TCsv::GetRowsWithRow(const TIntegerDynArray& rowIndex) const {
    TRowMapDynArray result;
    result.reserve(rowIndex.size());
    // The key is kept even for a row outside the document; its Value is then empty.
    for (const int r : rowIndex)
        result.append({r, StoredRow(r)});
    return result;
}

TCsv::TRowMapDynArray TCsv::GetRowsWithRow() const {
    TRowMapDynArray result;
    result.reserve(FRowSize);
    for (int r = 0; r < FRowSize; ++r)
        result.append({r, StoredRow(r)});
    return result;
}

TCsv::TRowMapDynArray TCsv::CreateRowMapDynArray(const TIntegerDynArray& rows,
                                                 const TStringDynArrayArray& data) {
    TRowMapDynArray result;
    // The shorter list decides: 3 row numbers with 2 rows of data give 2 entries.
    const qsizetype n = std::min(rows.size(), data.size());
    result.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        result.append({rows[i], data[i]});
    return result;
}

TStringDynArrayArray TCsv::ReadFile(const QString& fileName) {
    TCsv csv;
    if (!csv.LoadFromFile(fileName))
        throw EFCreateError(QStringLiteral("ファイルの読み込みに失敗しました。%1").arg(fileName));
    return csv.GetCells();
}
