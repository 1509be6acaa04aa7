#pragma once

#include <QHeaderView>

class TDrawGrid;

// The fixed rows (horizontal) or fixed columns (vertical) of a draw grid: each section holds the
// fixed cells of one data column or row, painted by the grid.
class TDrawGridHeader : public QHeaderView {
    Q_OBJECT
public:
    TDrawGridHeader(Qt::Orientation orientation, TDrawGrid& grid);

    QSize sizeHint() const override;
    // The fixed cell (grid coordinates) at a point of the header's viewport and its rectangle there.
    bool CellAt(const QPoint& point, int& col, int& row) const;
    QRect CellRect(int col, int row) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The extent of fixed row or column i across the header (from its start, and its length).
    int FixedStart(int i) const;
    int FixedLength(int i) const;
    int FixedCount() const;

    TDrawGrid& FGrid;
};
