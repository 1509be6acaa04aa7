#include "ui/grid/CsvGridRows.h"

#include <algorithm>

#include "text/csv/Csv.h"
#include "text/csv/CsvUtility.h"
#include "text/csv/GlobalCsv.h"

TCsvGridRows::TCsvGridRows() {
    Clear();
}

void TCsvGridRows::Clear() {
    FDocumentRows = 0;
    FChecked.clear();
    FCheckedCount = 0;
    FViewIsAll = false;
    FView.clear();
    FViewCount = 0;
    FSeparateTitleRow = false;
    FColCount = 1 + FixedCols;
}

void TCsvGridRows::Reload(const TCsv* csv) {
    Clear();
    if (csv == nullptr)
        return;
    FDocumentRows = csv->GetRowSize();
    FChecked.assign(FDocumentRows, false);
    FColCount = std::min(std::max(csv->GetColSize(), 1), TCsvUtility::MAX_COL_COUNT) + FixedCols;
    RebuildView();
}

void TCsvGridRows::SetViewRowType(int viewType) {
    FViewType = viewType;
    RebuildView();
}

bool TCsvGridRows::Passes(int csvRow) const {
    switch (FViewType) {
        case vrChecked:
            return FChecked[csvRow];
        case vrUnchecked:
            return !FChecked[csvRow];
        default:
            return true;
    }
}

void TCsvGridRows::RebuildView() {
    FView.clear();
    FViewIsAll = FViewType != vrChecked && FViewType != vrUnchecked;
    if (!FViewIsAll) {
        FView.reserve(FViewType == vrChecked ? FCheckedCount : FDocumentRows - FCheckedCount);
        for (int r = 0; r < FDocumentRows; ++r) {
            if (Passes(r))
                FView.push_back(r);
        }
        FView.shrink_to_fit();
    }
    UpdateRowCount();
}

int TCsvGridRows::ViewSize() const {
    return FViewIsAll ? FDocumentRows : int(FView.size());
}

int TCsvGridRows::ViewEntry(int i) const {
    if (i < 0 || i >= ViewSize())
        return -1;
    return FViewIsAll ? i : FView[i];
}

void TCsvGridRows::UpdateRowCount() {
    FTitle = TGlobalCsv::GetInstance().IsCsvFirstLineIsTitle();
    const bool startsWithTitles = ViewSize() > 0 && ViewEntry(0) == 0;
    const bool hasRows = TGlobalCsv::GetInstance().GetCsv() != nullptr && FDocumentRows > 0;
    FSeparateTitleRow = FTitle && hasRows && !startsWithTitles;
    FViewCount = ViewSize() - (FTitle && startsWithTitles ? 1 : 0);
}

int TCsvGridRows::GetCsvRow(int gridRow) const {
    if (gridRow < 1)
        return -1;
    if (FSeparateTitleRow)
        return gridRow == 1 ? 0 : ViewEntry(gridRow - 2);
    return ViewEntry(gridRow - 1);
}

void TCsvGridRows::SetCheckedRows(const QList<int>& rows) {
    std::fill(FChecked.begin(), FChecked.end(), false);
    FCheckedCount = 0;
    for (const int r : rows) {
        if (r >= 0 && r < FDocumentRows && !FChecked[r]) {
            FChecked[r] = true;
            ++FCheckedCount;
        }
    }
    SetViewRowType(vrAll);
}

QList<int> TCsvGridRows::GetCheckedRows() const {
    QList<int> rows;
    rows.reserve(FCheckedCount);
    for (int r = FTitle ? 1 : 0; r < FDocumentRows; ++r) {
        if (FChecked[r])
            rows.append(r);
    }
    return rows;
}

bool TCsvGridRows::HasCheckedRows() const {
    return FCheckedCount - (FTitle && IsCsvRowChecked(0) ? 1 : 0) > 0;
}

void TCsvGridRows::SetAllChecked(bool checked) {
    std::fill(FChecked.begin(), FChecked.end(), false);
    FCheckedCount = 0;
    if (!checked)
        return;
    if (FViewIsAll) {
        std::fill(FChecked.begin(), FChecked.end(), true);
        FCheckedCount = FDocumentRows;
        return;
    }
    for (const int r : FView)
        FChecked[r] = true;
    FCheckedCount = int(FView.size());
}

bool TCsvGridRows::IsCsvRowChecked(int csvRow) const {
    return csvRow >= 0 && csvRow < FDocumentRows && FChecked[csvRow];
}

bool TCsvGridRows::IsRowChecked(int gridRow) const {
    return IsCsvRowChecked(GetCsvRow(gridRow));
}

void TCsvGridRows::SetRowChecked(int gridRow, bool checked) {
    const int r = GetCsvRow(gridRow);
    if (r < 0 || r >= FDocumentRows || FChecked[r] == checked)
        return;
    FChecked[r] = checked;
    FCheckedCount += checked ? 1 : -1;
}
