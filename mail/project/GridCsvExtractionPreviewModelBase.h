#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The data behind the extraction preview grid: the rows tested so far with their match flags, and
// the text of every grid cell. The grid holds no data of its own. Rows are only ever appended.
//
// Grid layout: row 0 holds the column letters, the title row follows when titles are set; column 0
// holds the running number of the tested row, column 1 its match sign, then the cells.
class TGridCsvExtractionPreviewModelBase {
public:
    TGridCsvExtractionPreviewModelBase(int fixedCols, int fixedRows);
    virtual ~TGridCsvExtractionPreviewModelBase() = default;

    // Grows the number of data columns; never shrinks it.
    virtual void SetColDataSize(int size);
    virtual void SetColNames(const QStringList& names);
    // The match flag of data row index (0-based); false outside the rows.
    virtual bool IsMatch(int index) const;
    // At least one data column and one data row, so an empty grid still shows one empty cell.
    virtual int GetColCount() const;
    virtual int GetRowCount() const;
    virtual int GetFixedRowCount() const;
    virtual void SetRowValue(bool match, const QStringList& cells);
    virtual QString GetCellText(int aCol, int aRow) const;

    int GetFixedColCount() const { return FFixedCols; }
    int GetDataRowCount() const { return static_cast<int>(FCells.size()); }

private:
    struct TRow {
        bool FMatch;
        QStringList FCells;
    };

    QString DataCellText(int aCol, int dataRow, int dataCol) const;

    int FFixedCols;
    int FFixedRows;
    int FColDataSize = 0;
    QStringList FColNames;
    QList<TRow> FCells;
};
