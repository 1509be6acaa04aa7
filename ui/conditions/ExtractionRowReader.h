#pragma once

#include <QList>
#include <QStringList>

class ICsvExtractionConditionItemList;
class TCsv;

// The rows of a document as the conditions see them: as wide as the document, holding the cells of
// the columns the conditions test and empty cells elsewhere, which no condition reads. One list is
// reused from row to row and its cells lie over the document's storage where they can, so testing
// a row allocates next to nothing.
class TExtractionRowReader {
public:
    // Both must outlive the reader; the conditions must not change meanwhile.
    TExtractionRowReader(const TCsv& csv, const ICsvExtractionConditionItemList& items);

    // Valid until the next call and while the document lives.
    const QStringList& Row(int row);

private:
    const TCsv& FCsv;
    QList<int> FColumns;
    QStringList FRow;
};
