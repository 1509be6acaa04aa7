/*
 * Keeps an editable copy of the server list as a two-column table and keeps the index of the
 * server in use in step with its rows. Row changes are announced to the attached views through the
 * Qt begin/end calls or dataChanged. Insert and Copy both go through Append, and index changes
 * pass SetItemIndex, which turns a row outside the list into -1.
 */
#include "ui/servers/ConfigSmtpListModel.h"

TConfigSmtpListModel::TConfigSmtpListModel(const TNamedMailServerConfigList& list, QObject* parent)
    : QAbstractTableModel(parent), FList(list) {
    // Set again through the range check, since the copied index may lie outside the list.
    SetItemIndex(list.GetItemIndex());
}

void TConfigSmtpListModel::SetItemIndex(int row) {
    FList.SetItemIndex(row >= 0 && row < FList.GetCount() ? row : -1);
}

int TConfigSmtpListModel::Append(const TNamedMailServerConfig& server, int itemIndex) {
    const int row = FList.GetCount();
    beginInsertRows(QModelIndex(), row, row);
    // The new item is built before the list grows, so server may itself be an item of this list,
    // as it is in Copy.
    FList.Add(std::make_unique<TNamedMailServerConfig>(server));
    endInsertRows();
    // Only after the row is in: for the first server, index 0 would be out of range before that
    // and become -1.
    SetItemIndex(itemIndex);
    return row;
}

int TConfigSmtpListModel::Insert(const TNamedMailServerConfig& server) {
    const int inUse = GetItemIndex();
    // With no server in use this picks row 0, which is the new server only when the list was
    // empty.
    return Append(server, inUse < 0 ? 0 : inUse);
}

int TConfigSmtpListModel::Update(int row, const TNamedMailServerConfig& server) {
    TNamedMailServerConfig* item = FList.GetItems(row);
    if (item == nullptr)
        return -1;
    item->Assign(server);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return row;
}

int TConfigSmtpListModel::Delete(int row) {
    if (FList.GetItems(row) == nullptr)
        return -1;
    const int inUse = GetItemIndex();
    beginRemoveRows(QModelIndex(), row, row);
    FList.Delete(row);
    endRemoveRows();
    // With server 2 in use, deleting row 1 gives 1, the same server; deleting row 2 gives 1, the
    // one before; deleting row 3 keeps 2. With row 0 in use and deleted, the result is -1.
    SetItemIndex(inUse < row ? inUse : inUse - 1);
    return FList.GetCount() > 0 ? 0 : -1;
}

int TConfigSmtpListModel::Copy(int row) {
    const TNamedMailServerConfig* item = FList.GetItems(row);
    // Unlike Insert, a copy leaves the choice as it is, even when no server is in use.
    return item == nullptr ? -1 : Append(*item, GetItemIndex());
}

int TConfigSmtpListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : FList.GetCount();
}

int TConfigSmtpListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TConfigSmtpListModel::data(const QModelIndex& index, int role) const {
    const TNamedMailServerConfig* item = index.isValid() ? FList.GetItems(index.row()) : nullptr;
    if (item == nullptr || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return index.column() == ColumnName ? item->GetName() : item->GetSmtpServer();
}

QVariant TConfigSmtpListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
        case ColumnName:
            return QStringLiteral("設定名");
        case ColumnSmtpServer:
            return QStringLiteral("SMTPサーバー");
        default:
            return QVariant();
    }
}

Qt::ItemFlags TConfigSmtpListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}
