/*
 * Translates grid coordinates into column letters, titles, row numbers, match signs and cell texts
 * of the tested CSV rows. Titles and rows can arrive in either order and both may widen the grid;
 * positions are worked out at each read, so setting titles after rows moves the data down one grid
 * row.
 */
#include "mail/project/GridCsvExtractionPreviewModelBase.h"

#include "text/csv/CsvUtility.h"

TGridCsvExtractionPreviewModelBase::TGridCsvExtractionPreviewModelBase(int fixedCols, int fixedRows)
    : FFixedCols(fixedCols), FFixedRows(fixedRows) {}

void TGridCsvExtractionPreviewModelBase::SetColDataSize(int size) {
    if (size > FColDataSize) {
        FColDataSize = size;
    }
}

void TGridCsvExtractionPreviewModelBase::SetColNames(const QStringList& names) {
    FColNames = names;
    SetColDataSize(static_cast<int>(names.size()));
}

bool TGridCsvExtractionPreviewModelBase::IsMatch(int index) const {
    return index >= 0 && index < FCells.size() && FCells[index].FMatch;
}

int TGridCsvExtractionPreviewModelBase::GetColCount() const {
    return FFixedCols + qMax(FColDataSize, 1);
}

int TGridCsvExtractionPreviewModelBase::GetRowCount() const {
    return GetFixedRowCount() + qMax(GetDataRowCount(), 1);
}

int TGridCsvExtractionPreviewModelBase::GetFixedRowCount() const {
    // With one fixed row, titles raise the count to 2: letters in row 0, titles in row 1, data
    // from row 2.
    return FFixedRows + (FColNames.isEmpty() ? 0 : 1);
}

void TGridCsvExtractionPreviewModelBase::SetRowValue(bool match, const QStringList& cells) {
    FCells.append({match, cells});
    SetColDataSize(static_cast<int>(cells.size()));
}

QString TGridCsvExtractionPreviewModelBase::GetCellText(int aCol, int aRow) const {
    const int fixedRows = GetFixedRowCount();
    const int dataCol = aCol - FFixedCols;
    if (aRow < fixedRows && aCol < FFixedCols) {
        return QString();
    }
    // Must come before the title test below, which would also accept row 0.
    if (aRow == 0 && aCol >= FFixedCols) {
        return dataCol < FColDataSize ? TCsvUtility::GetColName(dataCol) : QString();
    }
    if (aRow < fixedRows && aCol >= FFixedCols) {
        return dataCol < FColNames.size() ? FColNames[dataCol] : QString();
    }
    return DataCellText(aCol, aRow - fixedRows, dataCol);
}

// Columns 0 and 1 are the number and the match sign themselves, whatever the fixed column count.
QString TGridCsvExtractionPreviewModelBase::DataCellText(int aCol, int dataRow, int dataCol) const {
    // Also covers the blank row that GetRowCount reports while no data exists.
    if (dataRow < 0 || dataRow >= FCells.size()) {
        return QString();
    }
    const TRow& row = FCells[dataRow];
    if (aCol == 0) {
        return QString::number(dataRow + 1);
    }
    if (aCol == 1) {
        return row.FMatch ? QStringLiteral("○") : QStringLiteral("×");
    }
    // Rows may be shorter than the widest one, and dataCol is negative in a fixed column beyond
    // the second.
    return dataCol >= 0 && dataCol < row.FCells.size() ? row.FCells[dataCol] : QString();
}
