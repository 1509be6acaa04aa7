/*
 * Checks the helpers that name columns with letters and write rows as CSV text, down to the bytes
 * of saved files. Column names are converted in both directions over the whole range and refused
 * outside it. Row writing is tested cell by cell in each quoting mode, then by reading the written
 * text back with the CSV parser. Write and load failures must arrive as exceptions, unlike bad
 * column names, which give an empty string or -1.
 */
#include "text/csv/CsvUtility.h"

#include <gtest/gtest.h>

#include "support/FileTest.h"

#include "platform/Exception.h"
#include "support/QtPrinters.h"

namespace {
using Q = TCsvUtility::TCellQuotation;

// Letters count from A = 1 with no zero digit, and the index is one less than the total. "AA" is
// 26 + 1 - 1 = 26, and "XFD" is (24 * 26 + 6) * 26 + 4 - 1 = 16383, the last column.
TEST(CsvUtility, ColumnLettersBothWays) {
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},   {27, "AB"},    {51, "AZ"},
                 {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TCsvUtility::GetColName(c.index), c.name) << c.index;
        EXPECT_EQ(TCsvUtility::GetColIndex(c.name), c.index) << c.name;
        EXPECT_EQ(TCsvUtility::GetColIndex(QString(c.name).toLower()), c.index) << c.name;
    }
    for (int i = 0; i < TCsvUtility::MAX_COL_COUNT; ++i)
        ASSERT_EQ(TCsvUtility::GetColIndex(TCsvUtility::GetColName(i)), i);
}

TEST(CsvUtility, ColumnsOutsideTheRangeHaveNoName) {
    for (const int index : {-1, 16384, 16385, 1 << 30, INT_MAX})
        EXPECT_EQ(TCsvUtility::GetColName(index), "") << index;
    // "XFE" is the first name past the end. The full-width Ａ is no ASCII letter, and the run of
    // sixteen Zs stands for a number beyond 64 bits, so the conversion must stop before its sum
    // can wrap into the valid range.
    for (const char* name : {"", "XFE", "XFZ", "ZZZ", "AAAA", "A1", "1", "A B", "Ａ", "ZZZZZZZZZZZZZZZZ"})
        EXPECT_EQ(TCsvUtility::GetColIndex(QString::fromUtf8(name)), -1) << name;
    // Not an ASCII letter, though it upper-cases to one.
    EXPECT_EQ(TCsvUtility::GetColIndex(QStringLiteral("\u0131")), -1);
}

TEST(CsvUtility, ColumnNameLists) {
    EXPECT_TRUE(TCsvUtility::GetColNames(0, "", "").isEmpty());
    EXPECT_TRUE(TCsvUtility::GetColNames(-5, "", "").isEmpty());
    EXPECT_EQ(TCsvUtility::GetColNames(3, "<", ">"), QStringList({"<A>", "<B>", "<C>"}));
    // Asking for too many names gives as many as there are columns instead of failing.
    const QStringList many = TCsvUtility::GetColNames(20000, "", "");
    EXPECT_EQ(many.size(), 16384);
    EXPECT_EQ(many.last(), "XFD");
    QStringList names{"x"};
    // This overload appends, so what the caller's list already holds stays in front.
    TCsvUtility::GetColNames(2, names, "p", "");
    EXPECT_EQ(names, QStringList({"x", "pA", "pB"}));
    EXPECT_EQ(TCsvUtility::GetAllColNames(), many);
    // Clearing is no lasting change: the next request gives the full list again.
    TCsvUtility::ClearAllColNames();
    EXPECT_EQ(TCsvUtility::GetAllColNames().size(), 16384);
    EXPECT_EQ(TCsvUtility::TColumnName::Get(27), "AB");
    EXPECT_EQ(TCsvUtility::TColumnName::Get(-3), "");
    // Asked a second time to show that the failed lookup between did not disturb the result.
    EXPECT_EQ(TCsvUtility::TColumnName::Get(27), "AB");
}

// In the default mode a space, comma, quote or control character below 0x20 brings quotes, but
// 0x7F does not. A lone empty cell is written as "" to differ from a row without cells; two empty
// cells need only their comma. CR, LF and CR LF in a cell each become one given line feed. NUL is
// removed first, so CR, NUL, LF counts as one break. The cqNone mode quotes nothing, so "x,y"
// would read back as two cells.
TEST(CsvUtility, RowToTextInEachMode) {
    const QString lf = QStringLiteral("\n");
    const QString crlf = QStringLiteral("\r\n");
    const struct {
        QStringList cells;
        QString linefeed;
        Q mode;
        QString line;
    } cases[] = {
        {{"a b", "x"}, lf, Q::cqDefault, "\"a b\",x"},
        {{"say \"hi\""}, lf, Q::cqDefault, "\"say \"\"hi\"\"\""},
        {{"a,b", "c"}, lf, Q::cqDefault, "\"a,b\",c"},
        {{"tab\there"}, lf, Q::cqDefault, "\"tab\there\""},
        {{""}, lf, Q::cqDefault, "\"\""},
        {{"", ""}, lf, Q::cqDefault, ","},
        {{}, lf, Q::cqDefault, ""},
        {{QStringLiteral("n") + QChar(0) + "ul"}, lf, Q::cqDefault, "nul"},
        {{"\x01"
          "x"},
         lf,
         Q::cqDefault,
         "\"\x01"
         "x\""},
        {{"\x7f"
          "x"},
         lf,
         Q::cqDefault,
         "\x7f"
         "x"},
        {{"a\rb\nc\r\nd"}, crlf, Q::cqDefault, "\"a\r\nb\r\nc\r\nd\""},
        {{"a\rb\r\nc"}, lf, Q::cqDefault, "\"a\nb\nc\""},
        {{QStringLiteral("a\r") + QChar(0) + "\nb"}, crlf, Q::cqNone, "a\r\nb"},
        {{"a\nb"}, "<br>", Q::cqNone, "a<br>b"},
        {{"a", "", "q\""}, lf, Q::cqAll, "\"a\",\"\",\"q\"\"\""},
        {{""}, lf, Q::cqAll, "\"\""},
        {{"a", "", "q\""}, lf, Q::cqBlank, "\"a\",,\"q\"\"\""},
        {{""}, lf, Q::cqBlank, ""},
        {{"a b", "", "q\"", "x,y"}, lf, Q::cqNone, "a b,,q\",x,y"},
        {{""}, lf, Q::cqNone, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCsvUtility::RowToText(c.cells, c.linefeed, c.mode), c.line)
            << c.cells.join('|').toStdString() << " mode " << int(c.mode);
}

// The round trip works because the rows have equal widths, so reading adds no padding, and because
// breaks inside cells are written as LF; the parser drops every CR.
TEST(CsvUtility, WrittenTextReadsBack) {
    const TStringDynArrayArray rows{
        {"a", "b,c", "say \"hi\""}, {"line\nbreak", "", " lead"}, {"x", "y", "z"}};
    const QString text = TCsvUtility::CsvToText(rows, "\n");
    // Rows end in CR LF even though LF was asked for: that argument governs breaks inside cells
    // only.
    EXPECT_TRUE(text.endsWith("z\r\n"));
    EXPECT_EQ(TCsv::ReadData(text, 0), rows);
}

using CsvUtilityFile = TFileTest;

// The second call finds the file in place, so it adds its row at the end and leaves its first row,
// the title, out.
TEST_F(CsvUtilityFile, SaveToFileWritesTheTitleOnlyIntoANewFile) {
    const QString name = Path("out.csv");
    TCsvUtility::SaveToFile(name, {{"title"}, {"a b"}}, "\n", true);
    TCsvUtility::SaveToFile(name, {{"title"}, {"c"}}, "\n", false);
    EXPECT_EQ(ReadTestFile(name), QByteArray("title\r\n\"a b\"\r\nc\r\n"));
}

TEST_F(CsvUtilityFile, FailuresRaise) {
    try {
        TCsvUtility::SaveToFile(Path("no/such/folder.csv"), {{"a"}}, "\n", true);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains("folder.csv"));
    }
    // /dev/full can be opened but refuses every write for lack of space, so this failure appears
    // only once data goes out, unlike the missing folder above.
    EXPECT_THROW(TCsvUtility::SaveToFile("/dev/full", {{"a"}}, "\n", true), EFCreateError);
    try {
        TCsvUtility::LoadFromFile(Path("missing.csv"));
        FAIL();
    } catch (const EInOutError& e) {
        // The load error is a fixed text without the path, whereas the save error names the file.
        EXPECT_EQ(e.Message(), QStringLiteral("CSVファイルの読み込みに失敗しました。"));
    }
}
}  // namespace
