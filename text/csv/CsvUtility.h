#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "text/csv/Csv.h"

// Column letters (A .. XFD, as spreadsheets name columns) and CSV lines.
class TCsvUtility {
public:
    static constexpr int MAX_COL_COUNT = 16384;

    enum class TCellQuotation { cqDefault, cqAll, cqBlank, cqNone };

    // The grid's cache of header names; it also keeps the empty names of out-of-range indexes.
    class TColumnName {
    public:
        static QString Get(int index);

    private:
        static TColumnName& Instance();
        QHash<int, QString> FNames;
    };

    // Letters of a 0-based column index; "" outside 0 .. MAX_COL_COUNT - 1.
    static QString GetColName(int index);
    // 0-based index of column letters in any letter case; -1 for anything but letters or a column
    // at or past MAX_COL_COUNT.
    static int GetColIndex(const QString& colName);
    // prefix + letters + suffix for the first count columns (count clamped to 0 .. MAX_COL_COUNT).
    static QStringList GetColNames(int count, const QString& prefix, const QString& suffix);
    static void GetColNames(int count, QStringList& names, const QString& prefix, const QString& suffix);
    static const QStringList& GetAllColNames();
    static void ClearAllColNames();

    // One CSV line without its line ending. Line breaks inside cells become `linefeed`; U+0000 goes.
    static QString RowToText(const TStringDynArray& cells, const QString& linefeed,
                             TCellQuotation cellQuotation);
    // Every row in the default quoting, each followed by CR LF.
    static QString CsvToText(const TStringDynArrayArray& csvData, const QString& linefeed);
    // Writes the rows (row 0 the title row) in the system ANSI code page, overwriting when isNew,
    // else appending. Raises EFCreateError when the file cannot be opened or written.
    static void SaveToFile(const QString& fileName, const TStringDynArrayArray& cells,
                           const QString& returnCode, bool isNew);
    // Raises EInOutError when the file cannot be read.
    static TCsv LoadFromFile(const QString& fileName);
};
