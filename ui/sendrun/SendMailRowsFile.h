#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "mail/model/MailData.h"
#include "text/csv/Csv.h"

// The CSV rows behind a group of a send run, and their file.
class TSendMailRowsFile {
public:
    // For each entry of the group, in its order, the CSV row index of the mail it names.
    static TIntegerDynArray GroupRows(const std::vector<TRowMailData>& mails, const std::deque<int>& group);
    static TIntegerDynArray GroupRows(const std::vector<TRowMailData>& mails, const std::vector<int>& group);
    // The document's rows at the indexes, in their order with duplicates kept. An index without a
    // row in the document (the test mail's -1, or no document at all) gives nothing.
    static TStringDynArrayArray Rows(const TCsv* csv, const TIntegerDynArray& rowIndexes);
    // The rows in the system's ANSI code page without byte-order mark, line breaks in cells as LF,
    // no title row; writingType 0 creates or empties the file, otherwise the rows are appended.
    // The reason, naming the file, when it could not be written; empty on success.
    static QString Write(const QString& fileName, int writingType, const TStringDynArrayArray& rows);
};
