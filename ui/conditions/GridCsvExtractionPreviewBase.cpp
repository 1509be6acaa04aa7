#include "ui/conditions/GridCsvExtractionPreviewBase.h"

#include <QHeaderView>
#include <QPainter>

#include "ui/conditions/GridCsvExtractionPreview.h"

namespace {

constexpr int FixedColumns = 2;
constexpr int NarrowColWidth = 30;
constexpr int TextMargin = 2;

}  // namespace

TGridCsvExtractionPreviewBase::TGridCsvExtractionPreviewBase(QWidget* owner) : TDrawGrid(owner) {
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SetGridSize(3, 2, FixedColumns, 1, true);
}

TGridCsvExtractionPreviewBase::~TGridCsvExtractionPreviewBase() = default;

// Tested rows never change, so the views hear of the new ones alone; the empty row that an empty
// grid shows is repainted when the first row takes its place.
void TGridCsvExtractionPreviewBase::UpdateGridSize() {
    const bool grown = FShownRows > 0;
    FShownRows = FModel->GetTestedRowCount();
    SetGridSize(FModel->GetColCount(), FModel->GetRowCount(), FixedColumns, FModel->GetFixedRowCount(), false,
                false);
    if (!grown)
        InvalidateGrid();
}

void TGridCsvExtractionPreviewBase::SetColNames(const QStringList& names) {
    FModel->SetColNames(names);
    UpdateGridSize();
}

void TGridCsvExtractionPreviewBase::SetRowValue(bool match, const QStringList& cells) {
    FModel->SetRowValue(match, cells);
    UpdateGridSize();
}

void TGridCsvExtractionPreviewBase::AddDocumentRow(bool match) {
    FModel->AddDocumentRow(match);
}

QString TGridCsvExtractionPreviewBase::GetCellText(int col, int row) const {
    return FModel ? FModel->GetCellText(col, row) : QString();
}

// The number column is as wide as the largest number so far needs; the sign column stays narrow.
int TGridCsvExtractionPreviewBase::FixedColWidth(int col) const {
    if (col != 0 || !FModel)
        return NarrowColWidth;
    const int digits = fontMetrics().horizontalAdvance(QString::number(FModel->GetTestedRowCount()));
    return std::max(NarrowColWidth, digits + 4 * TextMargin);
}

void TGridCsvExtractionPreviewBase::DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                                             TGridDrawState state) {
    const int fixedRows = FModel ? FModel->GetFixedRowCount() : 1;
    const bool fixed = (state & TGridDrawStateFlag::gdFixed) || col < FixedColumns || row < fixedRows;
    const bool match = FModel && row >= fixedRows && FModel->IsMatch(row - fixedRows);
    QRect content;
    if (fixed) {
        content = DrawCellBackground(painter, rect, TGridDrawStateFlag::gdFixed);
    } else {
        painter.fillRect(rect, palette().color(match ? QPalette::Base : QPalette::Button));
        content = rect.adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin);
    }
    // The cells as typed, line breaks kept; the numbers, signs and letters centred on one line.
    // Either way plain text: an '&' of a cell is shown, never taken as a mnemonic.
    const bool dataText = col >= FixedColumns && row != 0;
    const Qt::Alignment alignment =
        dataText ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter | Qt::Alignment(Qt::TextSingleLine);
    DrawCellText(painter, content, GetCellText(col, row), TGridDrawStateFlag::gdFixed, alignment);
}
