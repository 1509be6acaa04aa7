#pragma once

#include <QAbstractTableModel>

#include "mail/project/NamedMailServerConfigList.h"

// The server list dialog's working copy, apart from its window: one row per server (its name and
// SMTP server), the server in use, and the rules by which adding, changing, deleting and copying
// keep it. The commands take a row and answer the row to select afterwards (-1: none); a row
// outside the list changes nothing.
class TConfigSmtpListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { ColumnName, ColumnSmtpServer, ColumnCount };

    // A copy of list; an index of the server in use outside it becomes none.
    explicit TConfigSmtpListModel(const TNamedMailServerConfigList& list, QObject* parent = nullptr);

    const TNamedMailServerConfigList& GetConfigList() const { return FList; }
    const TNamedMailServerConfig* GetServer(int row) const { return FList.GetItems(row); }
    int GetItemIndex() const { return FList.GetItemIndex(); }
    // The server in use by its row; outside the list: none.
    void SetItemIndex(int row);

    // Appends the server; the first one of an empty choice becomes the server in use.
    int Insert(const TNamedMailServerConfig& server);
    int Update(int row, const TNamedMailServerConfig& server);
    // The rows that follow move up, and the server in use stays the same one; when it is the one
    // deleted, the one before it is used (none when it was the first).
    int Delete(int row);
    // Appends a copy of every setting of the row, its name too.
    int Copy(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int Append(const TNamedMailServerConfig& server, int itemIndex);

    TNamedMailServerConfigList FList;
};
