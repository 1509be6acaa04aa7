#include "text/csv/Csv.h"

#include "platform/Exception.h"
#include "text/csv/CsvFileReader.h"
#include "text/csv/CsvReader.h"

namespace {
TStringDynArray RowOf(const TCsvTable* table, int row, int width) {
    TStringDynArray cells;
    cells.reserve(width);
    const qsizetype stored = table && row >= 0 && row < table->RowCount() ? table->StoredCells(row) : 0;
    for (qsizetype c = 0; c < stored; ++c)
        cells.append(table->Cell(row, c).toString());
    for (qsizetype c = stored; c < width; ++c)
        cells.append(QString());
    return cells;
}
}  // namespace

TCsv::TCsv() = default;
TCsv::~TCsv() = default;
TCsv::TCsv(const TCsv&) = default;
TCsv& TCsv::operator=(const TCsv&) = default;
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
        TCsvReader reader;
        TCsvFileReader::ReadInto(fileName, reader);
        // From here on a failure is the parser's and leaves the document empty.
        Init();
        CheckHeaderRow(headerRow);
        Assign(reader.Finish(headerRow));
        return true;
    } catch (const Exception& e) {
        FErrorMessage = e.Message();
    } catch (const std::bad_alloc&) {
        FErrorMessage = QStringLiteral("メモリが不足しています。");
    } catch (const std::exception& e) {
        FErrorMessage = QString::fromLocal8Bit(e.what());
    }
    return false;
}

bool TCsv::LoadFromString(const QString& text, int headerRow) {
    FErrorMessage.clear();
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
    if (!FData || row < 0 || row >= FRowSize || col < 0 || col >= FColSize)
        return QString();
    return FData->Cell(row, col).toString();
}

TStringDynArray TCsv::GetRow(int aRow) const {
    Q_ASSERT(aRow >= 0 && aRow < FRowSize);
    return RowOf(FData.get(), aRow, FColSize);
}

TStringDynArrayArray TCsv::GetCells() const {
    TStringDynArrayArray rows;
    rows.reserve(FRowSize);
    for (int r = 0; r < FRowSize; ++r)
        rows.append(GetRow(r));
    return rows;
}

TStringDynArrayArray TCsv::GetRows(const TIntegerDynArray& rowIndex) const {
    TStringDynArrayArray rows;
    rows.reserve(rowIndex.size());
    for (const int r : rowIndex)
        rows.append(GetRow(r));
    return rows;
}

TCsv::TRowMapDynArray TCsv::GetRowsWithRow(const TIntegerDynArray& rowIndex) const {
    TRowMapDynArray result;
    result.reserve(rowIndex.size());
    for (const int r : rowIndex)
        result.append({r, GetRow(r)});
    return result;
}

TCsv::TRowMapDynArray TCsv::GetRowsWithRow() const {
    TRowMapDynArray result;
    result.reserve(FRowSize);
    for (int r = 0; r < FRowSize; ++r)
        result.append({r, GetRow(r)});
    return result;
}

TCsv::TRowMapDynArray TCsv::CreateRowMapDynArray(const TIntegerDynArray& rows,
                                                 const TStringDynArrayArray& data) {
    TRowMapDynArray result;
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
