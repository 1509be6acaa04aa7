/*
 * Serves a grid's rows from one of two sources: until SetDocument is called the base model
 * answers, afterwards the match flags and the kept document do. Flag n belongs to document row
 * FFirstRow + n, so flags must be added in row order.
 */
#include "ui/conditions/GridCsvExtractionPreview.h"

#include <algorithm>

void TGridCsvExtractionPreviewModel::SetDocument(const TCsv& csv, int firstRow) {
    FDocument = csv;
    FFirstRow = firstRow;
    FMatches.clear();
    SetColDataSize(csv.GetColSize());
}

int TGridCsvExtractionPreviewModel::GetTestedRowCount() const {
    return FDocument ? static_cast<int>(FMatches.size()) : GetDataRowCount();
}

bool TGridCsvExtractionPreviewModel::IsMatch(int index) const {
    if (!FDocument)
        return TGridCsvExtractionPreviewModelBase::IsMatch(index);
    return index >= 0 && index < GetTestedRowCount() && FMatches[index];
}

int TGridCsvExtractionPreviewModel::GetRowCount() const {
    // At least one data row is reported: with one fixed row and no tested row this gives 1 +
    // max(0, 1) = 2, and GetCellText leaves that extra row blank.
    return FDocument ? GetFixedRowCount() + std::max(GetTestedRowCount(), 1)
                     : TGridCsvExtractionPreviewModelBase::GetRowCount();
}

QString TGridCsvExtractionPreviewModel::GetCellText(int aCol, int aRow) const {
    const int dataRow = aRow - GetFixedRowCount();
    if (!FDocument || dataRow < 0)
        return TGridCsvExtractionPreviewModelBase::GetCellText(aCol, aRow);
    if (dataRow >= GetTestedRowCount())
        return QString();
    if (aCol == 0)
        return QString::number(dataRow + 1);
    if (aCol == 1)
        return FMatches[dataRow] ? QStringLiteral("○") : QStringLiteral("×");
    // With one fixed row, two fixed columns and FFirstRow 1, grid cell (2, 3) has dataRow 2 and
    // reads row 3, column 0 of the document.
    return FDocument->GetCell(FFirstRow + dataRow, aCol - GetFixedColCount());
}

TGridCsvExtractionPreview::TGridCsvExtractionPreview(QWidget* owner) : TGridCsvExtractionPreviewBase(owner) {
    FModel = std::make_unique<TGridCsvExtractionPreviewModel>(FixedCols(), FixedRows());
    UpdateGridSize();
}
