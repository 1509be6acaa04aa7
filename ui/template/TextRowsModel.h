#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The rows of a small list view as plain texts, one text per column, under fixed column titles.
class TTextRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTextRowsModel(const QStringList& titles, QObject* parent = nullptr);

    void SetRows(const QList<QStringList>& rows);
    const QList<QStringList>& GetRows() const { return FRows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList FTitles;
    QList<QStringList> FRows;
};
