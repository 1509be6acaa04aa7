/*
 * Lays out and paints the fixed cells of the grid inside a Qt header view, with one class serving
 * both orientations. A section along the header stands for one data column or row, and the fixed
 * rows or columns are stacked across it. A grid coordinate is therefore a section number plus the
 * fixed count on one axis and a fixed index on the other. CellAt turns a point into such a cell
 * and CellRect goes the other way, while painting and mouse presses are passed to the grid with
 * these coordinates.
 */
#include "ui/grid/DrawGridHeader.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/grid/DrawGrid.h"

TDrawGridHeader::TDrawGridHeader(Qt::Orientation orientation, TDrawGrid& grid)
    : QHeaderView(orientation, &grid), FGrid(grid) {
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(4);
}

int TDrawGridHeader::FixedCount() const {
    return orientation() == Qt::Horizontal ? FGrid.FixedRows() : FGrid.FixedCols();
}

// Fixed rows share the default row height, so i matters only for fixed columns.
int TDrawGridHeader::FixedLength(int i) const {
    return orientation() == Qt::Horizontal ? FGrid.DefaultRowHeight() : FGrid.FixedColWidth(i);
}

// Sums the lengths before i: with fixed columns 30 and 50 wide, i = 1 gives 30 and i = 2 gives 80,
// the whole width that sizeHint asks for.
int TDrawGridHeader::FixedStart(int i) const {
    int start = 0;
    for (int k = 0; k < i; ++k)
        start += FixedLength(k);
    return start;
}

QSize TDrawGridHeader::sizeHint() const {
    const int across = FixedStart(FixedCount());
    return orientation() == Qt::Horizontal ? QSize(length(), across) : QSize(across, length());
}

QRect TDrawGridHeader::CellRect(int col, int row) const {
    const bool top = orientation() == Qt::Horizontal;
    const int fixed = top ? row : col;
    const int section = top ? col - FGrid.FixedCols() : row - FGrid.FixedRows();
    // A data cell or the corner where fixed rows and columns cross has no place in this header and
    // gets an empty rectangle.
    if (fixed < 0 || fixed >= FixedCount() || section < 0 || section >= count())
        return QRect();
    const int position = sectionViewportPosition(section);
    const int size = sectionSize(section);
    const QRect rect = top ? QRect(position, FixedStart(fixed), size, FixedLength(fixed))
                           : QRect(FixedStart(fixed), position, FixedLength(fixed), size);
    return viewport()->rect().intersects(rect) ? rect : QRect();
}

bool TDrawGridHeader::CellAt(const QPoint& point, int& col, int& row) const {
    const bool top = orientation() == Qt::Horizontal;
    const int section = logicalIndexAt(point);
    if (section < 0)
        return false;
    const int across = top ? point.y() : point.x();
    for (int i = 0; i < FixedCount(); ++i) {
        // The range is half open, so a point on the border of two fixed cells belongs to the
        // second one.
        if (across >= FixedStart(i) && across < FixedStart(i) + FixedLength(i)) {
            col = top ? section + FGrid.FixedCols() : i;
            row = top ? i : section + FGrid.FixedRows();
            return true;
        }
    }
    // Past the last fixed cell col and row keep the caller's values.
    return false;
}

void TDrawGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const bool top = orientation() == Qt::Horizontal;
    for (int i = 0; i < FixedCount(); ++i) {
        const int start = FixedStart(i);
        // The last fixed row or column takes what the header has left.
        const int length =
            i + 1 == FixedCount() ? (top ? rect.height() : rect.width()) - start : FixedLength(i);
        const QRect cell = top ? QRect(rect.left(), rect.top() + start, rect.width(), length)
                               : QRect(rect.left() + start, rect.top(), length, rect.height());
        const int col = top ? logicalIndex + FGrid.FixedCols() : i;
        const int row = top ? i : logicalIndex + FGrid.FixedRows();
        // Saved around each cell, so a pen, brush or clip set by the grid does not carry over into
        // the next one.
        painter->save();
        FGrid.DrawCell(*painter, col, row, cell, TGridDrawStateFlag::gdFixed);
        painter->restore();
    }
}

void TDrawGridHeader::mousePressEvent(QMouseEvent* event) {
    int col = 0;
    int row = 0;
    // A press the grid does not take goes on to Qt, which needs it to start resizing a section.
    if (CellAt(event->position().toPoint(), col, row) && FGrid.MouseDown(event->button(), col, row))
        return;
    QHeaderView::mousePressEvent(event);
}
