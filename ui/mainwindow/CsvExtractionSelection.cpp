/*
 * Walks a copy of the CSV rows with a cursor that starts past the title line, and collects the
 * indexes of the rows that meet the conditions.
 */
#include "ui/mainwindow/CsvExtractionSelection.h"

#include <utility>

TCsvExtractionSelection::TCsvExtractionSelection(const TCsv& csv, bool firstLineIsTitle,
                                                 ICsvExtractionConditionItemListPtr conditions)
    : FRows(csv.GetCells()), FConditions(std::move(conditions)), FFirstRow(firstLineIsTitle ? 1 : 0) {
    // An empty document with a title line would start at 1 of 0 rows; clamping keeps GetCount at
    // 0.
    if (FFirstRow > FRows.size())
        FFirstRow = int(FRows.size());
    FNext = FFirstRow;
}

void TCsvExtractionSelection::Step() {
    if (AtEnd())
        return;
    const qsizetype row = FNext++;
    // Without a condition list each row matches.
    if (FConditions == nullptr || CsvExtractionConditionItem::Match(*FConditions, FRows[row]))
        FMatched << int(row);
}
