/*
 * Turns log entries into list rows. Append goes over the entries twice, first to count the rows
 * for the announcement, then to split and store them, and both passes must agree on the number.
 */
#include "ui/sendrun/LogLinesModel.h"

#include <algorithm>

void TLogLinesModel::Append(const TLogLines& entries) {
    qsizetype added = 0;
    for (qsizetype i = 0; i < entries.Size(); ++i)
        added += entries.Line(i).count(u'\n') + 1;
    // Without entries the announced range would end before it starts.
    if (added == 0)
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + int(added) - 1);
    for (qsizetype i = 0; i < entries.Size(); ++i) {
        const QString entry = entries.Line(i);
        if (!entry.contains(u'\n')) {
            FLines.Append(entry);
            continue;
        }
        // Blank lines stay as rows: "a\r\n\r\nb" gives "a", "" and "b", which matches two line
        // feeds plus one.
        for (const QString& line : QString(entry).remove(u'\r').split(u'\n'))
            FLines.Append(line);
    }
    endInsertRows();
}

QStringList TLogLinesModel::Lines() const {
    QStringList lines;
    lines.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        lines << Line(row);
    return lines;
}

QStringList TLogLinesModel::Lines(QList<int> rows) const {
    // The list is a copy, so the caller's order is untouched; a row given twice comes out twice.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (const int row : rows)
        lines << Line(row);
    return lines;
}

int TLogLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FLines.Size());
}

QVariant TLogLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return Line(index.row());
}
