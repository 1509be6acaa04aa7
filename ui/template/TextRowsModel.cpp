/*
 * Serves a flat, display-only table to Qt views from rows that are replaced as a whole; the titles
 * alone fix the number of columns.
 */
#include "ui/template/TextRowsModel.h"

TTextRowsModel::TTextRowsModel(const QStringList& titles, QObject* parent)
    : QAbstractTableModel(parent), FTitles(titles) {}

void TTextRowsModel::SetRows(const QList<QStringList>& rows) {
    // A reset makes views drop their selection and current row, so a caller that wants to keep
    // them must note them first.
    beginResetModel();
    FRows = rows;
    endResetModel();
}

int TTextRowsModel::rowCount(const QModelIndex& parent) const {
    // Table cells have no children, hence 0 under a valid parent.
    return parent.isValid() ? 0 : int(FRows.size());
}

int TTextRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FTitles.size());
}

QVariant TTextRowsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole)
        return {};
    const QStringList& row = FRows[index.row()];
    // A row shorter than the titles shows blank cells at its end.
    return index.column() < row.size() ? row[index.column()] : QString();
}

QVariant TTextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= FTitles.size())
        return {};
    return FTitles[section];
}
