/*
 * Presents a growing vector of built mails as a read-only table. The vector is held by reference
 * and must outlive the model; FCount says how much of it the views know about, and column texts
 * come from TSendMailListModel.
 */
#include "ui/sendrun/MailPreviewListModel.h"

#include "ui/sendrun/SendMailListModel.h"

TMailPreviewListModel::TMailPreviewListModel(const std::vector<TRowMailData>& mails, QObject* parent)
    : QAbstractTableModel(parent), FMails(mails) {}

void TMailPreviewListModel::SetCount(int count) {
    // A count beyond the built mails is cut to their number, a negative one to 0.
    count = qBound(0, count, int(FMails.size()));
    if (count < FCount) {
        beginResetModel();
        FCount = count;
        endResetModel();
    } else if (count > FCount) {
        // The last row is inclusive: going from 3 to 5 mails announces rows 3 to 4.
        beginInsertRows({}, FCount, count - 1);
        FCount = count;
        endInsertRows();
    }
}

int TMailPreviewListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FCount;
}

int TMailPreviewListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + TSendMailListModel::MailColumnCount;
}

QVariant TMailPreviewListModel::data(const QModelIndex& index, int role) const {
    // The mails may have been cleared before the list.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= FCount ||
        size_t(index.row()) >= FMails.size())
        return {};
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    // Column 0 is the position, so table column 1 is mail column 0.
    return TSendMailListModel::MailColumnText(*FMails[size_t(index.row())].second, index.column() - 1);
}

QVariant TMailPreviewListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return section == 0 ? QStringLiteral("行") : TSendMailListModel::MailColumnTitle(section - 1);
}
