/*
 * Turns column indexes into spreadsheet letters and back, and rows of cells into CSV text. A cell
 * passes through two steps in a fixed order: its line breaks and U+0000 are normalised first, then
 * the result is quoted, so quoting is decided on the characters that are really written. Saving
 * hands the rows to TCsvSaveFile and turns its failure results into exceptions. Two separate
 * caches of column names live in function-local statics: the full list, which can be cleared, and
 * the grid's lookup by index.
 */
#include "text/csv/CsvUtility.h"

#include <algorithm>

#include "platform/Exception.h"
#include "text/csv/CsvSaveFile.h"
#include "text/encoding/StringUtils.h"

namespace {
// Bijective base 26, last letter first: there is no zero digit, hence the "- 1" after each
// division. Index 701 gives Z, then 701 / 26 - 1 = 25 gives Z again, so "ZZ"; index 702 gives
// "AAA".
QString ComputeColName(int index) {
    QString reversed;
    for (int n = index; n >= 0;) {
        reversed += QLatin1Char(char('A' + n % 26));
        n = n / 26 - 1;
        if (n == 0) {
            reversed += QLatin1Char('A');
            break;
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QStringList& AllColNames() {
    static QStringList names;
    return names;
}

// U+0000 removed, then CR LF and lone CR made LF, then LF made `linefeed`: a CR and an LF that only
// a U+0000 kept apart are one line break.
QString CleanCell(const QString& raw, const QString& linefeed) {
    const QString cell = raw.contains(QChar(0)) ? TStringUtils::TrimNullText(raw) : raw;
    const bool keepLf = linefeed == QLatin1String("\n");
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar ch = cell[i];
        if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < cell.size() && cell[i + 1] == u'\n')
                ++i;
            if (keepLf)
                out += u'\n';
            else
                out += linefeed;
            continue;
        }
        out += ch;
    }
    return out;
}

// Besides quotes and commas, every character from U+0001 to U+0020 forces quoting, so a cell with
// a single space, tab or line break is quoted too.
bool NeedsQuotes(const QString& cell) {
    return std::any_of(cell.cbegin(), cell.cend(), [](QChar ch) {
        return ch == u'"' || ch == u',' || (ch.unicode() >= 0x01 && ch.unicode() <= 0x20);
    });
}

QString Quoted(QString cell) {
    // Inner quotes are doubled before the outer pair is added, else the outer ones would be
    // doubled as well: a"b becomes "a""b".
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString FormatCell(const QString& cell, TCsvUtility::TCellQuotation mode) {
    switch (mode) {
        case TCsvUtility::TCellQuotation::cqDefault:
            return NeedsQuotes(cell) ? Quoted(cell) : cell;
        case TCsvUtility::TCellQuotation::cqAll:
            return Quoted(cell);
        // An empty cell stays bare and any other is quoted, which keeps the two apart in the
        // output.
        case TCsvUtility::TCellQuotation::cqBlank:
            return cell.isEmpty() ? cell : Quoted(cell);
        case TCsvUtility::TCellQuotation::cqNone:
            break;
    }
    return cell;
}
}  // namespace

QString TCsvUtility::GetColName(int index) {
    if (index < 0 || index >= MAX_COL_COUNT)
        return QString();
    // A few letters, made when asked: the grid keeps the ones it paints (TColumnName).
    return ComputeColName(index);
}

int TCsvUtility::GetColIndex(const QString& colName) {
    if (colName.isEmpty())
        return -1;
    int v = 0;
    for (const QChar qc : colName) {
        char16_t ch = qc.unicode();
        if (ch >= u'a' && ch <= u'z')
            ch -= u'a' - u'A';
        if (ch < u'A' || ch > u'Z')
            return -1;
        // A counts as 1, not 0, so that "A" and "AA" differ: "XFD" runs 24, 630, 16384 and returns
        // 16383, the last valid index.
        v = v * 26 + (ch - u'A' + 1);
        if (v > MAX_COL_COUNT)  // past XFD; stopping here also keeps v from overflowing
            return -1;
    }
    return v - 1;
}

QStringList TCsvUtility::GetColNames(int count, const QString& prefix, const QString& suffix) {
    QStringList names;
    GetColNames(count, names, prefix, suffix);
    return names;
}

// Appends to names and keeps what the list already holds.
void TCsvUtility::GetColNames(int count, QStringList& names, const QString& prefix, const QString& suffix) {
    const int n = std::clamp(count, 0, MAX_COL_COUNT);
    names.reserve(names.size() + n);
    for (int i = 0; i < n; ++i)
        names.append(prefix + ComputeColName(i) + suffix);
}

const QStringList& TCsvUtility::GetAllColNames() {
    QStringList& names = AllColNames();
    if (names.isEmpty())
        GetColNames(MAX_COL_COUNT, names, QString(), QString());
    return names;
}

// Empties the very list that GetAllColNames returned by reference, so a holder of that reference
// sees it empty until the next call refills it.
void TCsvUtility::ClearAllColNames() {
    AllColNames().clear();
}

TCsvUtility::TColumnName& TCsvUtility::TColumnName::Instance() {
    static TColumnName instance;
    return instance;
}

QString TCsvUtility::TColumnName::Get(int index) {
    QHash<int, QString>& names = Instance().FNames;
    auto it = names.find(index);
    if (it == names.end())
        it = names.insert(index, GetColName(index));
    return it.value();
}

QString TCsvUtility::RowToText(const TStringDynArray& cells, const QString& linefeed,
                               TCellQuotation cellQuotation) {
    // A lone empty cell would otherwise give an empty line, the same as a row without cells. The
    // test uses the cleaned text, so a cell of only U+0000 counts as empty.
    if (cellQuotation == TCellQuotation::cqDefault && cells.size() == 1 &&
        CleanCell(cells[0], linefeed).isEmpty())
        return QStringLiteral("\"\"");
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += FormatCell(CleanCell(cells[i], linefeed), cellQuotation);
    }
    return line;
}

QString TCsvUtility::CsvToText(const TStringDynArrayArray& csvData, const QString& linefeed) {
    QString text;
    for (const TStringDynArray& row : csvData)
        text += RowToText(row, linefeed, TCellQuotation::cqDefault) + QLatin1String("\r\n");
    return text;
}

void TCsvUtility::SaveToFile(const QString& fileName, const TStringDynArrayArray& cells,
                             const QString& returnCode, bool isNew) {
    TCsvSaveFile file(fileName, returnCode, 0, TCellQuotation::cqDefault);
    // The order matters: the first step that fails stops the chain, and its reason is the one
    // thrown. Close is checked too, since buffered bytes may fail only then.
    if (!file.Open(isNew) || !file.Write(cells, true, true) || !file.Close())
        throw EFCreateError(file.GetErrorMessage());
}

TCsv TCsvUtility::LoadFromFile(const QString& fileName) {
    TCsv csv;
    if (!csv.LoadFromFile(fileName))
        throw EInOutError(QStringLiteral("CSVファイルの読み込みに失敗しました。"));
    return csv;
}
