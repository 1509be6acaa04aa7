#pragma once

#include <QAbstractTableModel>
#include <deque>
#include <vector>

#include "mail/model/MailData.h"

// One of the send window's lists (waiting, sent, failed): a row per entry, an entry being a mail
// index, with the columns sender, To and subject. The rows follow the group only when Sync is
// called, so a window can bring many changes in at once; a row always names the mail it shows.
class TSendMailListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TSendMailListModel(const std::vector<TRowMailData>& mails, QObject* parent);

    // Entries that left the front and entries added at the back are announced as such; any other
    // change as a reset.
    void Sync(const std::deque<int>& entries);
    void Sync(const std::vector<int>& entries);
    // The mail index of a row.
    int MailIndex(int row) const { return FEntries[size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The texts of a listed mail, as every list of built mails shows them: 0 sender, 1 To, 2 subject.
    static constexpr int MailColumnCount = 3;
    static QString MailColumnText(const IMailData& mail, int column);
    static QString MailColumnTitle(int column);

private:
    template <class C>
    void SyncWith(const C& entries);

    const std::vector<TRowMailData>& FMails;
    std::deque<int> FEntries;
};
