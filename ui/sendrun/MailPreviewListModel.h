#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "mail/model/MailData.h"

// The preview's list of built mails: a row per mail in build order, with its position (1, 2, 3 ...,
// not its CSV row), sender, To and subject. The rows follow the mails only through SetCount, so
// the list can grow while the mails are built.
class TMailPreviewListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TMailPreviewListModel(const std::vector<TRowMailData>& mails, QObject* parent);

    // Lists the first count mails; a smaller count than listed empties the list first.
    void SetCount(int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<TRowMailData>& FMails;
    int FCount = 0;
};
