#include "ui/grid/CsvGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "text/csv/CsvUtility.h"
#include "text/csv/GlobalCsv.h"

namespace {

constexpr int CheckColWidth = 20;

}  // namespace

TCsvGrid::TCsvGrid(QWidget* owner) : TDrawGrid(owner) {
    Clear();
}

void TCsvGrid::ApplyRows(bool resetSizes) {
    // The position numbers fit however many rows there are.
    const int digits = fontMetrics().horizontalAdvance(QString::number(std::max(FRows.GetViewCount(), 1)));
    // Set before SetGridSize, because that call refreshes the headers and FixedColWidth answers
    // with this field. The widest number is the view count itself: for 12345 rows the text "12345"
    // is measured and 8 pixels are added.
    FNumberColWidth = std::max(DefaultColWidth(), digits + 8);
    SetGridSize(FRows.ColCount(), FRows.RowCount(), TCsvGridRows::FixedCols, FRows.FixedRows(), resetSizes);
}

void TCsvGrid::Clear() {
    FRows.Clear();
    ApplyRows(true);
    SetCurrentCell(FixedCols(), FixedRows());
}

// The check marks are lost here, but the chosen view type survives, so a filter on checked rows
// shows none after a reload.
void TCsvGrid::ReloadCsv() {
    FRows.Reload(TGlobalCsv::GetInstance().GetCsv());
    ApplyRows(true);
    SetCurrentCell(FixedCols(), FixedRows());
}

void TCsvGrid::SetViewRowType(int viewType) {
    ChangeRows([&] { FRows.SetViewRowType(viewType); });
}

void TCsvGrid::RebuildView() {
    ChangeRows([&] { FRows.RebuildView(); });
}

void TCsvGrid::UpdateRowCount() {
    ChangeRows([&] { FRows.UpdateRowCount(); });
}

void TCsvGrid::ChangeRows(const std::function<void()>& change) {
    // Read before the change, because the update can move the current cell. The fixed rows may
    // change too: if row 1 is current and the title flag comes on, data starts at row 2, so row 1
    // fails the test below and row 2 becomes current.
    const int col = Col();
    const int row = Row();
    change();
    ApplyRows(false);
    SetCurrentCell(col, row >= FixedRows() && row < RowCount() ? row : FixedRows());
}

void TCsvGrid::SetCheckedRows(const QList<int>& rows) {
    ChangeRows([&] { FRows.SetCheckedRows(rows); });
}

// Gives a list of one document row, or an empty list when the current cell is on the blank row
// that an empty view keeps.
QList<int> TCsvGrid::GetCurrentRows() const {
    const int csvRow = GetCsvRow(Row());
    return csvRow < 0 ? QList<int>() : QList<int>{csvRow};
}

void TCsvGrid::SetAllChecked(bool checked) {
    // The view is not rebuilt, so in a filtered view a row whose mark no longer fits stays visible
    // until RebuildView.
    FRows.SetAllChecked(checked);
    InvalidateGrid();
}

void TCsvGrid::SetRowChecked(int row, bool checked) {
    FRows.SetRowChecked(row, checked);
    InvalidateGrid();
}

void TCsvGrid::ToggleRowChecked(int row) {
    FRows.ToggleRowChecked(row);
    InvalidateGrid();
}

QString TCsvGrid::GetCellText(int col, int row) const {
    const TCsv* csv = TGlobalCsv::GetInstance().GetCsv();
    const int csvRow = GetCsvRow(row);
    if (csv == nullptr || csvRow < 0)
        return QString();
    return csv->GetCell(csvRow, col - FixedCols());
}

QString TCsvGrid::GetColumnTitle(int index) {
    return TCsvUtility::TColumnName::Get(index);
}

int TCsvGrid::FixedColWidth(int col) const {
    return col == 0 ? CheckColWidth : FNumberColWidth;
}

bool TCsvGrid::MouseDown(Qt::MouseButton, int col, int row) {
    // Column letters, titles and the blank row of an empty view have no box to toggle. Returning
    // true skips the base handling, so ticking a box does not move the current cell.
    if (col != 0 || row < FixedRows() || GetCsvRow(row) < 0)
        return false;
    ToggleRowChecked(row);
    return true;
}

void TCsvGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && GetCsvRow(Row()) >= 0) {
        ToggleRowChecked(Row());
        return;
    }
    TDrawGrid::keyPressEvent(event);
}

void TCsvGrid::DrawCheckBox(QPainter& painter, const QRect& content, bool checked) const {
    // initFrom fills in the whole widget's rectangle and state, so both are replaced below with
    // the indicator's size, centred in the cell, and its own state.
    QStyleOptionButton option;
    option.initFrom(this);
    const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    option.rect = QRect(0, 0, width, height);
    option.rect.moveCenter(content.center());
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
}

void TCsvGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state) {
    const QRect content = DrawCellBackground(painter, rect, state);
    if (col == 0) {
        if (IsDataRow(row))
            DrawCheckBox(painter, content, IsRowChecked(row));
        return;
    }
    if (col == 1) {
        // The row's position in the current view, not its document row.
        const int number = FRows.IsTitle() ? row - 1 : row;
        if (number >= 1 && number <= GetViewCount())
            DrawCellText(painter, content, QString::number(number), state, Qt::AlignCenter);
        return;
    }
    if (row == 0) {
        DrawCellText(painter, content, GetColumnTitle(col - FixedCols()), state, Qt::AlignCenter);
        return;
    }
    const TCsv* csv = TGlobalCsv::GetInstance().GetCsv();
    const int csvRow = GetCsvRow(row);
    if (csv == nullptr || csvRow < 0)
        return;
    // Drawn from the document's own storage: the text lives while the document does.
    DrawCellText(painter, content, TCsv::RawText(csv->GetCellView(csvRow, col - FixedCols())), state);
}
