/*
 * Loads a CSV file and serves the rows below its title row, with cells read by column number or by
 * title. LoadFromFile wraps the table in a shared data object; enumerators keep that object alive
 * and rows share its header, so both may outlive the caller's pointer. A failed load still yields
 * an object, so callers have to test GetIsOk.
 */
#include "text/csv/CSVParser.h"

#include "platform/Exception.h"

TCSVParser::THeader::THeader(const TStringDynArray& titles) {
    for (int i = 0; i < titles.size(); ++i)
        if (!FCols.contains(titles[i]))
            FCols.insert(titles[i], i);
}

bool TCSVParser::THeader::Contains(const QStringList& names) const {
    for (const QString& name : names)
        if (!FCols.contains(name))
            return false;
    return true;
}

int TCSVParser::THeader::GetCol(const QString& name) const {
    const auto it = FCols.constFind(name);
    if (it == FCols.cend())
        throw EArgumentException(QStringLiteral("見出し「%1」がありません。").arg(name));
    return it.value();
}

TCSVParser::TRow::TRow(std::shared_ptr<const THeader> header, TStringDynArray cells)
    : FHeader(std::move(header)), FCells(std::move(cells)) {}

QString TCSVParser::TRow::GetCell(int col) const {
    return FCells.value(col);
}

QString TCSVParser::TRow::GetCell(const QString& colName) const {
    return GetCell(FHeader->GetCol(colName));
}

TCSVParser::TRowEnumerator::TRowEnumerator(std::shared_ptr<const ICSVData> data) : FData(std::move(data)) {}

// FIndex stops at the row count, so calls after the end keep giving false: with two data rows it
// goes -1, 0, 1, 2.
bool TCSVParser::TRowEnumerator::MoveNext() {
    if (FIndex < FData->GetRowCount())
        ++FIndex;
    return FIndex < FData->GetRowCount();
}

TCSVParser::TRow TCSVParser::TRowEnumerator::GetCurrent() const {
    return FData->GetRow(FIndex);
}

// FHeader is built from FCsv, csv being moved from by then, so FCsv must stay declared before it.
TCSVParser::TCSVData::TCSVData(TCsv csv, QString errorMessage)
    : FCsv(std::move(csv)),
      FErrorMessage(std::move(errorMessage)),
      FHeader(std::make_shared<THeader>(FCsv.GetRowSize() > 0 ? FCsv.GetRow(0) : TStringDynArray())) {}

int TCSVParser::TCSVData::GetRowCount() const {
    return FCsv.GetRowSize() < 2 ? 0 : FCsv.GetRowSize() - 1;
}

TCSVParser::TRow TCSVParser::TCSVData::GetRow(int index) const {
    return TRow(FHeader, FCsv.GetRow(index + 1));
}

// shared_from_this needs an object already owned by a shared_ptr, as LoadFromFile makes it.
TCSVParser::TRowEnumerator TCSVParser::TCSVData::GetEnumerator() const {
    return TRowEnumerator(shared_from_this());
}

bool TCSVParser::TCSVData::IsHeaderContains(const QStringList& names) const {
    return FHeader->Contains(names);
}

std::shared_ptr<const TCSVParser::ICSVData> TCSVParser::LoadFromFile(const QString& fileName, int headerRow) {
    // Checked here because TCsv::LoadFromFile would turn the same exception into a false result.
    TCsv::CheckHeaderRow(headerRow);
    TCsv csv;
    if (!csv.LoadFromFile(fileName, headerRow)) {
        const QString message = csv.GetErrorMessage();
        return std::make_shared<TCSVData>(TCsv(), message);
    }
    return std::make_shared<TCSVData>(std::move(csv), QString());
}
