/*
 * Turns document rows into string lists in which just the columns named by the conditions are
 * filled. The constructor gathers those columns once from the whole condition tree, and Row then
 * refreshes these cells of one shared list.
 */
#include "ui/conditions/ExtractionRowReader.h"

#include <algorithm>

#include "mail/project/CsvExtractionConditionItem.h"
#include "text/csv/Csv.h"

namespace {

// Goes through nested conditions as well. With a width of 3, conditions on columns 2, 5 and 2 and
// a child on 0 give 2, 0.
void CollectColumns(const ICsvExtractionConditionItemList& items, int width, QList<int>& columns) {
    for (int i = 0; i < items.GetCount(); ++i) {
        const ICsvExtractionConditionItem& item = *items.GetItems(i);
        // A column outside the document has no place in FRow, which Row indexes without a check.
        if (item.GetCol() >= 0 && item.GetCol() < width && !columns.contains(item.GetCol()))
            columns.append(item.GetCol());
        CollectColumns(*item.GetItems(), width, columns);
    }
}

}  // namespace

TExtractionRowReader::TExtractionRowReader(const TCsv& csv, const ICsvExtractionConditionItemList& items)
    : FCsv(csv), FRow(csv.GetColSize()) {
    CollectColumns(items, csv.GetColSize(), FColumns);
    std::sort(FColumns.begin(), FColumns.end());
}

const QStringList& TExtractionRowReader::Row(int row) {
    for (const int col : FColumns) {
        QString& cell = FRow[col];
        FCsv.GetCellView(row, col).visit([&cell](auto view) {
            // A Latin-1 cell goes into the cell's own buffer, which the column's last one left.
            if constexpr (std::is_same_v<decltype(view), QStringView>)
                cell = QString::fromRawData(view.data(), view.size());
            else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
                cell = view;
            else
                cell = view.toString();
        });
    }
    return FRow;
}
