/*
 * Turns a group of mail indexes into CSV rows and writes them to a file. The steps go from
 * GroupRows, which gives row indexes, through Rows, which fetches the cells, to Write; they share
 * no state.
 */
#include "ui/sendrun/SendMailRowsFile.h"

#include "mail/project/SendMailSaveInfo.h"
#include "text/csv/CsvSaveFile.h"

namespace {

// Each entry must be a valid index into mails; it is not checked.
template <class C>
TIntegerDynArray RowsOf(const std::vector<TRowMailData>& mails, const C& group) {
    TIntegerDynArray rows;
    rows.reserve(qsizetype(group.size()));
    for (const int index : group)
        rows.append(mails[size_t(index)].first);
    return rows;
}

}  // namespace

TIntegerDynArray TSendMailRowsFile::GroupRows(const std::vector<TRowMailData>& mails,
                                              const std::deque<int>& group) {
    return RowsOf(mails, group);
}

TIntegerDynArray TSendMailRowsFile::GroupRows(const std::vector<TRowMailData>& mails,
                                              const std::vector<int>& group) {
    return RowsOf(mails, group);
}

TStringDynArrayArray TSendMailRowsFile::Rows(const TCsv* csv, const TIntegerDynArray& rowIndexes) {
    TStringDynArrayArray rows;
    if (!csv)
        return rows;
    for (const int row : rowIndexes) {
        // Indexes outside the document are skipped, so the result can be shorter than rowIndexes.
        if (row >= 0 && row < csv->GetRowSize())
            rows.append(csv->GetRow(row));
    }
    return rows;
}

QString TSendMailRowsFile::Write(const QString& fileName, int writingType, const TStringDynArrayArray& rows) {
    TCsvSaveFile file(fileName, QStringLiteral("\n"), 0, TCsvUtility::TCellQuotation::cqDefault);
    // The chain stops at the first failure, and a failing Close counts too, so data lost at the
    // end is still reported.
    if (!file.Open(writingType == TSendMailSaveInfo::Overwrite) || !file.Write(rows, false, false) ||
        !file.Close())
        return file.GetErrorMessage();
    return {};
}
