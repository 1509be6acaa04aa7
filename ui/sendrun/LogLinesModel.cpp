/*
 * Stores log lines as one long string plus the end offset of each line, and serves them to a view
 * as single-column rows. Append only adds at the end, so offsets already stored stay valid.
 */
#include "ui/sendrun/LogLinesModel.h"

#include <algorithm>

void TLogLinesModel::Append(const QStringList& lines) {
    QStringList split;
    for (const QString& line : lines) {
        if (line.contains(u'\n'))
            split += QString(line).remove(u'\r').split(u'\n');
        else
            split << line;
    }
    // With no lines the last row would come before the first, which beginInsertRows does not
    // allow.
    if (split.isEmpty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + int(split.size()) - 1);
    for (const QString& line : split) {
        FText += line;
        FEnds.push_back(FText.size());
    }
    endInsertRows();
}

QString TLogLinesModel::Line(int row) const {
    // Appending "ab" and "c\nd" gives the text "abcd" and ends 2, 3, 4; row 1 runs from 2 to 3,
    // "c". row has to be in range.
    const qsizetype start = row == 0 ? 0 : FEnds[size_t(row) - 1];
    return FText.mid(start, FEnds[size_t(row)] - start);
}

QStringList TLogLinesModel::Lines() const {
    QStringList lines;
    lines.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        lines << Line(row);
    return lines;
}

QStringList TLogLinesModel::Lines(QList<int> rows) const {
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (const int row : rows)
        lines << Line(row);
    return lines;
}

int TLogLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FEnds.size());
}

QVariant TLogLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return Line(index.row());
}
