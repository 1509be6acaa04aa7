#pragma once

#include <QList>

#include "mail/project/CsvExtractionConditionItem.h"
#include "text/csv/Csv.h"

// Applying the extraction conditions to the rows of a CSV document one row at a time, so the window
// can show progress and stop between rows: the rows are copied once, the title line is never
// tested, and the matches found so far stay readable after a stop.
class TCsvExtractionSelection {
public:
    TCsvExtractionSelection(const TCsv& csv, bool firstLineIsTitle,
                            ICsvExtractionConditionItemListPtr conditions);

    // The rows left to test; the progress bar's maximum at the start.
    int GetCount() const { return int(FRows.size()) - FFirstRow; }
    bool AtEnd() const { return FNext >= FRows.size(); }
    // Tests the next row. A regular-expression error of a condition propagates.
    void Step();
    // The CSV indexes of the matching rows tested so far, ascending.
    const QList<int>& GetMatched() const { return FMatched; }

private:
    TStringDynArrayArray FRows;
    ICsvExtractionConditionItemListPtr FConditions;
    int FFirstRow;
    qsizetype FNext;
    QList<int> FMatched;
};
