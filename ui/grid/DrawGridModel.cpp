/*
 * Presents the grid's data cells to Qt's views, shifting model indexes by the fixed counts to
 * reach grid coordinates. FRows and FCols hold the counts last announced to the views, not the
 * grid's current ones, so a change of the grid's counts shows up only after Sync or Reset. Both
 * compare or copy the live counts from GridRows and GridCols between the begin and end calls Qt
 * requires.
 */
#include "ui/grid/DrawGridModel.h"

#include "ui/grid/DrawGrid.h"

TDrawGridModel::TDrawGridModel(TDrawGrid& grid) : QAbstractTableModel(&grid), FGrid(grid) {}

// Clamped, since a grid may have fewer rows than fixed ones: 1 row with 2 fixed gives 0, not -1.
int TDrawGridModel::GridRows() const {
    return std::max(FGrid.RowCount() - FGrid.FixedRows(), 0);
}

int TDrawGridModel::GridCols() const {
    return std::max(FGrid.ColCount() - FGrid.FixedCols(), 0);
}

// A valid parent is a cell, and cells of a table have no children.
int TDrawGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FRows;
}

int TDrawGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FCols;
}

QVariant TDrawGridModel::data(const QModelIndex& index, int role) const {
    // An index outside the announced counts yields an empty value instead of reaching the grid.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    return FGrid.GetCellText(index.column() + FGrid.FixedCols(), index.row() + FGrid.FixedRows());
}

QVariant TDrawGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The fixed cells are painted by the grid; their text is what the first fixed row or column holds.
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < FCols ? FGrid.GetCellText(section + FGrid.FixedCols(), 0) : QVariant();
    return section < FRows ? FGrid.GetCellText(0, section + FGrid.FixedRows()) : QVariant();
}

Qt::ItemFlags TDrawGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void TDrawGridModel::Sync(bool cellsChanged) {
    const int cols = GridCols();
    if (cols > FCols) {
        // Growing from 3 to 5 columns announces 3 to 4; the range is inclusive.
        beginInsertColumns(QModelIndex(), FCols, cols - 1);
        FCols = cols;
        endInsertColumns();
    } else if (cols < FCols) {
        beginRemoveColumns(QModelIndex(), cols, FCols - 1);
        FCols = cols;
        endRemoveColumns();
    }
    const int rows = GridRows();
    if (rows > FRows) {
        beginInsertRows(QModelIndex(), FRows, rows - 1);
        FRows = rows;
        endInsertRows();
    } else if (rows < FRows) {
        // Shrinking from 8 to 5 rows announces 5 to 7, still counted with the old FRows.
        beginRemoveRows(QModelIndex(), rows, FRows - 1);
        FRows = rows;
        endRemoveRows();
    }
    if (!cellsChanged)
        return;
    // Without a row and a column there is no valid corner index to report.
    if (FRows > 0 && FCols > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, FCols - 1), {Qt::DisplayRole});
    if (FRows > 0)
        emit headerDataChanged(Qt::Vertical, 0, FRows - 1);
    if (FCols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, FCols - 1);
}

void TDrawGridModel::Reset() {
    // Through no rows and columns, so that the views drop every size they kept.
    beginResetModel();
    FRows = 0;
    FCols = 0;
    endResetModel();
    beginResetModel();
    FRows = GridRows();
    FCols = GridCols();
    endResetModel();
}
