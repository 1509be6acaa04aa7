#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include "ui/sendrun/LogLines.h"

// The lines of a protocol log as a list, one row a line: a run of ten thousand mails writes some
// hundred thousand of them, so they are held compactly (TLogLines).
class TLogLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // An entry with line breaks (CR LF or LF) gives a row per line; announced as one insertion.
    void Append(const TLogLines& entries);
    QString Line(int row) const { return FLines.Line(row); }
    QStringList Lines() const;
    // The lines of the rows, in the order of the log.
    QStringList Lines(QList<int> rows) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TLogLines FLines;
};
