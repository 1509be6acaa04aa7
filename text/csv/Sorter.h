#pragma once

#include <QList>
#include <QString>

#include "text/csv/Csv.h"

// One sort key: the column it sorts on and its order (0 ascending, 1 descending; other values
// leave the key out).
struct TSortInfo {
    qint32 Row = 0;
    qint32 Order = 0;
    bool operator==(const TSortInfo&) const = default;
};
using TSortInfoDynArray = QList<TSortInfo>;

// Sorts CSV rows by a list of keys.
class TSorter {
public:
    // Sorts in place; row 0 stays first when skipFirst. Nothing happens when either list is empty.
    void Sort(const TSortInfoDynArray& sortInfos, TStringDynArrayArray& rows, bool skipFirst);
    // Below 0 when left sorts first. A row that has a key's column sorts before one that lacks it;
    // cells compare by UTF-16 code units.
    int Compare(const TStringDynArray& left, const TStringDynArray& right) const;

    // Keys as comma text of number pairs: column, order, column, order ...
    void LoadFromString(const QString& text);
    QString SaveToString() const;

    const TSortInfoDynArray& GetInfos() const { return FInfos; }
    void SetInfos(const TSortInfoDynArray& infos) { FInfos = infos; }

private:
    TSortInfoDynArray FInfos;
};

struct TStringDynArrayUtility {
    static bool Equals(const TStringDynArray& a, const TStringDynArray& b) { return a == b; }
};
struct TStringDynArrayArrayUtility {
    static bool Equals(const TStringDynArrayArray& a, const TStringDynArrayArray& b) { return a == b; }
};
struct TSortInfoDynArrayUtility {
    static bool Equals(const TSortInfoDynArray& a, const TSortInfoDynArray& b) { return a == b; }
};
