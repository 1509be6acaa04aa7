#pragma once

#include <QList>
#include <cstdint>
#include <vector>

class TCsv;

// What the CSV grid shows, without the display: which document rows pass the filter, which are
// checked, and how grid rows map to document rows. Grid rows count the fixed rows (row 0 the column
// letters, row 1 the titles when the first line holds them); grid columns the two fixed columns.
class TCsvGridRows {
public:
    enum TViewRowType { vrAll = 0, vrChecked = 1, vrUnchecked = 2 };
    static constexpr int FixedCols = 2;

    TCsvGridRows();

    // No checks, no rows, three columns; the title flag stays.
    void Clear();
    // Clear, then the columns and rows of the document (none: the grid stays cleared).
    void Reload(const TCsv* csv);
    void SetViewRowType(int viewType);
    int GetViewRowType() const { return FViewType; }
    void RebuildView();
    // Takes the title flag from the program's holder and recomputes the rows shown.
    void UpdateRowCount();

    void SetCheckedRows(const QList<int>& rows);
    QList<int> GetCheckedRows() const;
    bool HasCheckedRows() const;
    void SetAllChecked(bool checked);
    void SetRowChecked(int gridRow, bool checked);
    void ToggleRowChecked(int gridRow) { SetRowChecked(gridRow, !IsRowChecked(gridRow)); }
    bool IsRowChecked(int gridRow) const;
    bool IsCsvRowChecked(int csvRow) const;

    bool IsDataRow(int gridRow) const { return gridRow >= FixedRows() && gridRow < FixedRows() + FViewCount; }
    // The document row of a grid row; -1 for none.
    int GetCsvRow(int gridRow) const;

    bool IsTitle() const { return FTitle; }
    bool HasSeparateTitleRow() const { return FSeparateTitleRow; }
    int GetViewCount() const { return FViewCount; }
    int RowCount() const { return std::max(FViewCount, 1) + FixedRows(); }
    int ColCount() const { return FColCount; }
    int FixedRows() const { return FTitle ? 2 : 1; }

private:
    // Entry i of the view: a document row index.
    int ViewEntry(int i) const;
    int ViewSize() const;
    static bool Bit(const std::vector<std::uint64_t>& bits, int row) {
        return (bits[row >> 6] >> (row & 63)) & 1;
    }

    bool FTitle = false;
    int FDocumentRows = 0;  // rows of the document at the last reload
    int FColCount = 3;
    // One bit per document row, and how many are set.
    std::vector<std::uint64_t> FChecked;
    int FCheckedCount = 0;
    int FViewType = vrAll;
    // The all-rows view is every document row and holds nothing. The others hold which rows passed
    // when the view was built, one bit per row, and the count of passing rows before every block
    // of words, so that the i-th entry is found without a list of row indexes.
    bool FViewIsAll = false;
    std::vector<std::uint64_t> FViewBits;
    std::vector<std::int32_t> FViewRank;
    int FViewSize = 0;
    int FViewCount = 0;
    bool FSeparateTitleRow = false;
};
