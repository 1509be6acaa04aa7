#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "ui/grid/CsvGridRows.h"
#include "ui/grid/DrawGrid.h"

// The loaded CSV document as a grid: a check box and the position number before every data row,
// column letters over the columns, the titles in a second fixed row when the first line holds them,
// and a filter on all, checked or unchecked rows. Cells are read from the document when drawn.
class TCsvGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TCsvGrid(QWidget* owner = nullptr);

    void Clear();
    void ReloadCsv();
    // 0 all rows, 1 checked rows, 2 unchecked rows.
    void SetViewRowType(int viewType);
    int GetViewRowType() const { return FRows.GetViewRowType(); }
    void RebuildView();
    void UpdateRowCount();
    void SetCheckedRows(const QList<int>& rows);
    QList<int> GetCheckedRows() const { return FRows.GetCheckedRows(); }
    bool HasCheckedRows() const { return FRows.HasCheckedRows(); }
    QList<int> GetCurrentRows() const;
    void SetAllChecked(bool checked);
    void SetRowChecked(int row, bool checked);
    void ToggleRowChecked(int row);
    bool IsRowChecked(int row) const { return FRows.IsRowChecked(row); }
    bool IsDataRow(int row) const { return FRows.IsDataRow(row); }
    // The document row of a grid row; -1 for none.
    int GetCsvRow(int row) const { return FRows.GetCsvRow(row); }
    QString GetCellText(int col, int row) const override;
    static QString GetColumnTitle(int index);

    int GetViewCount() const { return FRows.GetViewCount(); }

    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state) override;

protected:
    int FixedColWidth(int col) const override;
    bool MouseDown(Qt::MouseButton button, int col, int row) override;
    // Space checks or unchecks the current row, as a press on its check box does.
    void keyPressEvent(QKeyEvent* event) override;
    // The check box of column 0.
    void DrawCheckBox(QPainter& painter, const QRect& content, bool checked) const;

private:
    // The grid's counts from the rows; with resetSizes every size back to its default.
    void ApplyRows(bool resetSizes);
    // Changes the rows; the grid follows and keeps its current cell (in grid coordinates) where it
    // still lies on a data row, else goes to the first data row.
    void ChangeRows(const std::function<void()>& change);

    TCsvGridRows FRows;
    int FNumberColWidth = 0;
};
