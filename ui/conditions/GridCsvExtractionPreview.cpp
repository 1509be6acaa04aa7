#include "ui/conditions/GridCsvExtractionPreview.h"

void TGridCsvExtractionPreviewModel::SetDocument(const TCsv& csv, int firstRow) {
    FDocument = csv;
    FFirstRow = firstRow;
    SetColDataSize(csv.GetColSize());
}

void TGridCsvExtractionPreviewModel::AddDocumentRow(bool match) {
    SetRowValue(match, QStringList());
}

QString TGridCsvExtractionPreviewModel::GetCellText(int aCol, int aRow) const {
    const int dataRow = aRow - GetFixedRowCount();
    const int dataCol = aCol - GetFixedColCount();
    if (!FDocument || dataRow < 0 || dataCol < 0)
        return TGridCsvExtractionPreviewModelBase::GetCellText(aCol, aRow);
    return dataRow < GetDataRowCount() ? FDocument->GetCell(FFirstRow + dataRow, dataCol) : QString();
}

TGridCsvExtractionPreview::TGridCsvExtractionPreview(QWidget* owner) : TGridCsvExtractionPreviewBase(owner) {
    FModel = std::make_unique<TGridCsvExtractionPreviewModel>(FixedCols(), FixedRows());
    UpdateGridSize();
}
