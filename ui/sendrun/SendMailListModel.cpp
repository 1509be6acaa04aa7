/*
 * Shows one group of mail indexes as a table and turns each change of the group into the smallest
 * row change it can recognise. Both Sync overloads end in SyncWith, which compares the group with
 * the copy in FEntries; data then looks the mail up through that copy. The mails are held by
 * reference and must outlive the model.
 */
#include "ui/sendrun/SendMailListModel.h"

TSendMailListModel::TSendMailListModel(const std::vector<TRowMailData>& mails, QObject* parent)
    : QAbstractTableModel(parent), FMails(mails) {}

void TSendMailListModel::Sync(const std::deque<int>& entries) {
    SyncWith(entries);
}

void TSendMailListModel::Sync(const std::vector<int>& entries) {
    SyncWith(entries);
}

// When the sizes differ only the end entries are compared, so a group that changes elsewhere at
// the same time may not be noticed.
template <class C>
void TSendMailListModel::SyncWith(const C& entries) {
    const size_t shown = FEntries.size();
    const size_t live = entries.size();
    // The groups of a run change only at their ends: the waiting queue loses its front, the lists
    // grow at the back. The end entries tell which happened.
    if (live < shown &&
        (live == 0 || (entries.front() == FEntries[shown - live] && entries.back() == FEntries.back()))) {
        // With 5 rows shown and 3 live, the new front must equal old entry 2; rows 0 to 1 then go.
        beginRemoveRows({}, 0, int(shown - live) - 1);
        FEntries.erase(FEntries.begin(), FEntries.begin() + qsizetype(shown - live));
        endRemoveRows();
    } else if (live > shown && (shown == 0 || (entries.front() == FEntries.front() &&
                                               entries[shown - 1] == FEntries.back()))) {
        // With 2 rows shown and 5 live, rows 2 to 4 are added.
        beginInsertRows({}, int(shown), int(live) - 1);
        FEntries.insert(FEntries.end(), entries.begin() + qsizetype(shown), entries.end());
        endInsertRows();
    } else if (live != shown || !std::equal(entries.begin(), entries.end(), FEntries.begin())) {
        // Equal sizes are compared entry by entry, so an unchanged group causes no signal and the
        // view keeps its selection.
        beginResetModel();
        FEntries.assign(entries.begin(), entries.end());
        endResetModel();
    }
}

int TSendMailListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FEntries.size());
}

int TSendMailListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : MailColumnCount;
}

QVariant TSendMailListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount())
        return {};
    return MailColumnText(*FMails[size_t(MailIndex(index.row()))].second, index.column());
}

QVariant TSendMailListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section >= 0 && section < MailColumnCount ? MailColumnTitle(section) : QVariant();
}

QString TSendMailListModel::MailColumnText(const IMailData& mail, int column) {
    switch (column) {
        case 0:
            return mail.GetFrom() ? mail.GetFrom()->GetText() : QString();
        case 1:
            return MailAddressPair::ToCommaText(mail.GetTo());
        default:
            return mail.GetSubject();
    }
}

// The column is not checked here: callers pass 0 to 2, as headerData makes sure.
QString TSendMailListModel::MailColumnTitle(int column) {
    static const QString titles[] = {QStringLiteral("差出人"), QStringLiteral("宛先"),
                                     QStringLiteral("件名")};
    return titles[column];
}
