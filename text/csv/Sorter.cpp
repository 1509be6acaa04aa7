/*
 * Orders rows by a list of keys, where a later key decides only between rows that tie on the
 * earlier ones. Sort stores its keys in FInfos, which Compare reads, so they replace earlier keys
 * and are what SaveToString writes afterwards. Rows that tie on every key may change places, as
 * std::sort is not stable.
 */
#include "text/csv/Sorter.h"

#include <algorithm>

#include "text/ini/CommaText.h"

void TSorter::Sort(const TSortInfoDynArray& sortInfos, TStringDynArrayArray& rows, bool skipFirst) {
    if (sortInfos.isEmpty() || rows.isEmpty())
        return;
    FInfos = sortInfos;
    const auto first = rows.begin() + (skipFirst ? 1 : 0);
    std::sort(first, rows.end(),
              [this](const TStringDynArray& l, const TStringDynArray& r) { return Compare(l, r) < 0; });
}

int TSorter::Compare(const TStringDynArray& left, const TStringDynArray& right) const {
    for (const TSortInfo& info : FInfos) {
        const bool inLeft = info.Row >= 0 && info.Row < left.size();
        const bool inRight = info.Row >= 0 && info.Row < right.size();
        // Decided before the order is looked at, so rows lacking the column come last in
        // descending order too.
        if (inLeft != inRight)
            return inLeft ? -1 : 1;
        if (!inLeft || (info.Order != 0 && info.Order != 1))
            continue;
        const int c = QString::compare(left[info.Row], right[info.Row], Qt::CaseSensitive);
        if (c != 0)
            return (info.Order == 0) == (c < 0) ? -1 : 1;
    }
    return 0;
}

void TSorter::LoadFromString(const QString& text) {
    const QStringList items = CommaText::Split(text);
    FInfos.clear();
    // An unpaired last item is dropped: "2,1,5" gives the single key {2, 1}.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        FInfos.append({items[i].toInt(), items[i + 1].toInt()});  // a non-number reads as 0
}

QString TSorter::SaveToString() const {
    QStringList items;
    for (const TSortInfo& info : FInfos)
        items << QString::number(info.Row) << QString::number(info.Order);
    return CommaText::Join(items);
}
