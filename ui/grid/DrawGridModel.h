#pragma once

#include <QAbstractTableModel>

class TDrawGrid;

// The data cells of a draw grid as a table model: rows and columns past the fixed ones, each item's
// text read from the grid when asked.
class TDrawGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDrawGridModel(TDrawGrid& grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Follows the grid's counts: rows and columns inserted or removed at the end, and with
    // cellsChanged every item changed.
    void Sync(bool cellsChanged = true);
    // Follows the grid's counts with a reset; every row and column back at its default size.
    void Reset();

private:
    int GridRows() const;
    int GridCols() const;

    TDrawGrid& FGrid;
    int FRows = 0;
    int FCols = 0;
};
