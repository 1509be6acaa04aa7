/*
 * Pins the rules that turn CSV text into a rectangular table, first with a table of cases and then
 * through the accessors and file loading of TCsv. Each case runs through ReadData and
 * LoadFromString, and again through TCsvReader with the text cut in two, so whole and chunked
 * parsing are held to the same rows. The file tests write real bytes to a temporary folder and
 * also check what a failed load leaves behind: an unreadable file keeps the old cells, a bad
 * header row empties them.
 */
#include "text/Csv.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>

#include "text/CsvReader.h"
#include "text/Exception.h"

namespace {
using Rows = TStringDynArrayArray;

// Draws rows as "[a|b][c|]", so a mismatch prints readable text; a row of one empty cell shows as
// "[]".
std::string Show(const Rows& rows) {
    QString s;
    for (const QStringList& row : rows)
        s += QLatin1Char('[') + row.join(QLatin1Char('|')) + QStringLiteral("]");
    return s.toStdString();
}

QByteArray WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The local QFile closes on return, so the bytes are on disk before the caller loads the file.
    return QFile::encodeName(file.fileName());
}

// The headerRow field is the number of leading rows dropped. With 2, "a,b,c\nd\ne" leaves just
// "e", one column wide, because the width comes from the rows that remain; 5 on a text of two rows
// leaves nothing.
struct ReadCase {
    const char* name;
    QString text;
    int headerRow;
    Rows rows;
};

const QString Q = QStringLiteral("\"");

// A quote opens a quoted cell just as the cell's first character, so a blank before it makes it
// plain text. Inside, two quotes give one; after the closing quote, text joins the cell and
// further quotes are literal. Short rows are padded, but a column left empty on every line is not
// made: "a,b,\nc,d,\n" has two columns, while the x in ",,\n,,x" makes three. Empty lines count
// just when text follows them.
const ReadCase ReadCases[] = {
    {"empty text", "", 0, {}},
    {"short row is padded", "a,b\nc", 0, {{"a", "b"}, {"c", ""}}},
    {"CR LF reads as LF", "a,b\r\nc,d\r\n", 0, {{"a", "b"}, {"c", "d"}}},
    {"CR-only line ends make one line", "a\rb\rc", 0, {{"abc"}}},
    {"empty quoted cell row exists only before a stored character",
     "\"x\"\n\"\"\ny",
     0,
     {{"x"}, {""}, {"y"}}},
    {"trailing empty quoted cell makes no row", "\"x\"\n\"\"\n", 0, {{"x"}}},
    {"quotes inside an unquoted cell stay", "a\"\"b", 0, {{"a\"\"b"}}},
    {"blank before a quote makes the cell unquoted", " \"a\"", 0, {{" \"a\""}}},
    {"line feed inside quotes", "\"a\nb\"", 0, {{"a\nb"}}},
    {"text after the closing quote joins the cell", "\"ab\"cd,e", 0, {{"abcd", "e"}}},
    {"quote after the closing quote is literal", "\"ab\"c\"d\"", 0, {{"abc\"d"}}},
    {"doubled quotes and a comma inside quotes",
     "a,\"b,\"\"c\"\"\"\n,x\n\n",
     0,
     {{"a", "b,\"c\""}, {"", "x"}}},
    {"VT inside quotes is a line feed", "\"a\vb\"", 0, {{"a\nb"}}},
    {"VT outside quotes ends the row", "a\vb", 0, {{"a"}, {"b"}}},
    {"control characters vanish, TAB and U+0085 stay",
     QStringLiteral("a") + QChar(0) +
         "b\x07"
         "c\x1b"
         "d\x7f" +
         QChar(0x80) + "e\t" + QChar(0x85),
     0,
     {{QStringLiteral("abcde\t") + QChar(0x85)}}},
    {"CR inside quotes is dropped", "\"a\r\nb\"", 0, {{"a\nb"}}},
    {"trailing comma on every line adds no column", "a,b,\nc,d,\n", 0, {{"a", "b"}, {"c", "d"}}},
    {"line of commas becomes a row of empty cells", ",,\n,,x", 0, {{"", "", ""}, {"", "", "x"}}},
    {"empty lines at the end make no rows", "a\n\n\n", 0, {{"a"}}},
    {"empty lines in the middle are empty rows", "a\n\n\nb", 0, {{"a"}, {""}, {""}, {"b"}}},
    {"unmatched quote keeps the rest", "\"a,b\nc", 0, {{"a,b\nc"}}},
    {"quoted cell then comma", "\"a\",b", 0, {{"a", "b"}}},
    {"four quotes give one quote", "\"\"\"\"", 0, {{"\""}}},
    {"surrogate pairs pass", QStringLiteral("\U00020B9F,x"), 0, {{QStringLiteral("\U00020B9F"), "x"}}},
    {"width after header removal", "a,b,c\nd\ne", 2, {{"e"}}},
    {"header row past the end", "a\nb", 5, {}},
    {"header row 1 drops the title", "t1,t2\nx,y", 1, {{"x", "y"}}},
};

class ReadData : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadData, GivesTheRows) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(Show(TCsv::ReadData(c.text, c.headerRow)), Show(c.rows));

    TCsv csv;
    ASSERT_TRUE(csv.LoadFromString(c.text, c.headerRow));
    EXPECT_EQ(csv.GetRowSize(), c.rows.size());
    // The first row stands for the width, since padding makes all rows equally long.
    EXPECT_EQ(csv.GetColSize(), c.rows.isEmpty() ? 0 : c.rows[0].size());
    for (int r = 0; r < c.rows.size(); ++r)
        for (int col = 0; col < c.rows[r].size(); ++col)
            EXPECT_EQ(csv.GetCell(r, col), c.rows[r][col]) << r << "," << col;
}

// The file reader feeds decoded text in chunks: every split must give the same rows.
TEST_P(ReadData, AnySplitOfTheTextGivesTheSameRows) {
    const ReadCase& c = GetParam();
    // Both parts are non-empty, and the cut goes through every place between two UTF-16 units:
    // inside CR LF, between doubled quotes, even within a surrogate pair. The reader must carry
    // its state from one Feed to the next.
    for (qsizetype split = 1; split < c.text.size(); ++split) {
        TCsvReader reader;
        reader.Feed(QStringView(c.text).left(split));
        reader.Feed(QStringView(c.text).mid(split));
        // The header count is given at the end, after all text has been fed.
        const auto table = reader.Finish(c.headerRow);
        Rows rows;
        for (int r = 0; r < table->RowCount(); ++r) {
            QStringList row;
            for (int col = 0; col < table->ColCount(); ++col)
                row.append(table->Cell(r, col).toString());
            rows.append(row);
        }
        EXPECT_EQ(Show(rows), Show(c.rows)) << "split at " << split;
    }
}

// gtest allows just letters, digits and underscores in a case name, so "short row is padded"
// becomes "short_row_is_padded". Names in the table must stay distinct after this change, or
// registration fails.
INSTANTIATE_TEST_SUITE_P(Cases, ReadData, testing::ValuesIn(ReadCases), [](const auto& param) {
    std::string name;
    for (const char ch : std::string(param.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(Csv, NegativeHeaderRow) {
    // Caught by hand, since EXPECT_THROW alone would not check the message.
    try {
        TCsv::ReadData("a", -1);
        FAIL();
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("見出し行の行番号が不正です。"));
    }
    TCsv csv;
    csv.LoadFromString("a,b", 0);
    EXPECT_THROW(csv.LoadFromString("a", -1), EArgumentException);
    EXPECT_EQ(csv.GetRowSize(), 0);  // emptied before the parser failed
    EXPECT_EQ(csv.GetColSize(), 0);
}

TEST(Csv, CellsOutsideTheDocumentAreEmpty) {
    TCsv csv;
    csv.LoadFromString("a,b\nc", 0);
    // The table is 2 by 2. Cell (1, 1) is padding inside it; the positions after that lie just
    // outside each of its four edges.
    EXPECT_EQ(csv.GetCell(1, 0), "c");
    EXPECT_EQ(csv.GetCell(1, 1), "");
    EXPECT_EQ(csv.GetCell(0, 2), "");
    EXPECT_EQ(csv.GetCell(-1, 0), "");
    EXPECT_EQ(csv.GetCell(2, 0), "");
    EXPECT_EQ(csv.GetCell(0, -1), "");
    EXPECT_EQ(TCsv().GetCell(0, 0), "");
}

TEST(Csv, RowAccessors) {
    TCsv csv;
    csv.LoadFromString("a,b\nc\nd,e", 0);
    EXPECT_EQ(csv.GetRow(1), QStringList({"c", ""}));
    // Rows come back in the order asked for, not in document order.
    EXPECT_EQ(Show(csv.GetRows({2, 0})), Show({{"d", "e"}, {"a", "b"}}));
    const TCsv::TRowMapDynArray picked = csv.GetRowsWithRow({2, 1});
    ASSERT_EQ(picked.size(), 2);
    // The key is the row's index in the document, not its place in the picked list.
    EXPECT_EQ(picked[0], (TCsv::TRowMap{2, {"d", "e"}}));
    EXPECT_EQ(picked[1], (TCsv::TRowMap{1, {"c", ""}}));
    const TCsv::TRowMapDynArray all = csv.GetRowsWithRow();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].Key, 2);
    // Without arguments these give all rows whole, the same as GetRowsWithRow.
    EXPECT_EQ(csv.GetColsWithRow(), all);
    EXPECT_EQ(csv.GetCellWithRow(), all);
    EXPECT_EQ(TCsv::CreateRowMapDynArray({7}, {{"x"}}), (TCsv::TRowMapDynArray{{7, {"x"}}}));
}

TEST(Csv, CopiesKeepTheirCellsWhenTheOriginalReloads) {
    TCsv csv;
    csv.LoadFromString("a,b", 0);
    // The copy has to keep the old cells when the original loads a new table.
    const TCsv copy = csv;
    csv.LoadFromString("x", 0);
    EXPECT_EQ(copy.GetCell(0, 1), "b");
    EXPECT_EQ(csv.GetColSize(), 1);
}

TEST(CsvFile, ReadsAFileWithAByteOrderMark) {
    QTemporaryDir dir;
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow, and the "a" would become part of it.
    const QString name = WriteFile(dir, "bom.csv",
                                   "\xEF\xBB\xBF"
                                   "a,\"b\r\nc\"\r\nd\r\n");
    TCsv csv;
    ASSERT_TRUE(csv.LoadFromFile(name)) << csv.GetErrorMessage().toStdString();
    EXPECT_EQ(Show(csv.GetCells()), Show({{"a", "b\nc"}, {"d", ""}}));
    EXPECT_TRUE(csv.GetErrorMessage().isEmpty());
}

TEST(CsvFile, EmptyFileLoads) {
    QTemporaryDir dir;
    TCsv csv;
    EXPECT_TRUE(csv.LoadFromFile(WriteFile(dir, "empty.csv", "")));
    EXPECT_EQ(csv.GetRowSize(), 0);
    EXPECT_EQ(csv.GetColSize(), 0);
}

TEST(CsvFile, FailuresKeepThePreviousContentAndSayWhy) {
    QTemporaryDir dir;
    TCsv csv;
    csv.LoadFromString("keep", 0);
    const QString missing = dir.filePath("missing.csv");
    // The load fails before any cell is replaced, so "keep" must survive each of the failures in
    // this test.
    EXPECT_FALSE(csv.LoadFromFile(missing));
    EXPECT_TRUE(csv.GetErrorMessage().contains(missing));
    EXPECT_EQ(csv.GetCell(0, 0), "keep");

    EXPECT_FALSE(csv.LoadFromFile(dir.path()));  // a folder
    EXPECT_FALSE(csv.GetErrorMessage().isEmpty());
    EXPECT_EQ(csv.GetCell(0, 0), "keep");

    // Root can read a file whatever its permissions, so this step would not fail there.
    if (geteuid() != 0) {
        const QString locked = WriteFile(dir, "locked.csv", "a");
        QFile::setPermissions(locked, QFileDevice::Permissions());
        EXPECT_FALSE(csv.LoadFromFile(locked));
        EXPECT_EQ(csv.GetCell(0, 0), "keep");
    }

    // A successful load also clears the message of the failure before it.
    EXPECT_TRUE(csv.LoadFromFile(WriteFile(dir, "ok.csv", "x")));
    EXPECT_TRUE(csv.GetErrorMessage().isEmpty());
}

TEST(CsvFile, NegativeHeaderRowIsALoadFailureThatEmpties) {
    QTemporaryDir dir;
    TCsv csv;
    csv.LoadFromString("keep", 0);
    // The file can be read here and it is the parsing that fails, so the old cells are gone.
    // LoadFromFile returns false with the message that LoadFromString would throw.
    EXPECT_FALSE(csv.LoadFromFile(WriteFile(dir, "a.csv", "a"), -1));
    EXPECT_EQ(csv.GetErrorMessage(), QStringLiteral("見出し行の行番号が不正です。"));
    EXPECT_EQ(csv.GetRowSize(), 0);
}

// Several read chunks, with quoted cells and multi-byte characters across the chunk ends.
TEST(CsvFile, LargeFileReadsLikeItsText) {
    QString text;
    // Each record has a quoted cell with a line feed, a comma and doubled quotes. The size counts
    // UTF-16 units; the UTF-8 file is longer still.
    for (int i = 0; text.size() < 3'000'000; ++i)
        text += QStringLiteral("%1,\"名前 %1\n, \"\"様\"\"\",住所%1\r\n").arg(i);
    QTemporaryDir dir;
    TCsv fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(WriteFile(dir, "large.csv", text.toUtf8())));
    TCsv fromText;
    fromText.LoadFromString(text, 0);
    ASSERT_EQ(fromFile.GetRowSize(), fromText.GetRowSize());
    ASSERT_EQ(fromFile.GetColSize(), 3);
    // Stops at the first differing row, which keeps a broken chunk boundary from flooding the
    // output.
    for (int r = 0; r < fromText.GetRowSize(); ++r)
        ASSERT_EQ(fromFile.GetRow(r), fromText.GetRow(r)) << r;
    // A fixed value as well, since the comparison above would pass if both ways of loading made
    // the same mistake.
    EXPECT_EQ(fromFile.GetCell(5, 1), QStringLiteral("名前 5\n, \"様\""));
}

TEST(CsvFile, ReadFileRaisesWithTheFileName) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.csv");
    try {
        // The static ReadFile has no object to keep a message in, so it throws where LoadFromFile
        // returns false.
        TCsv::ReadFile(missing);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ファイルの読み込みに失敗しました。") + missing);
    }
    EXPECT_EQ(Show(TCsv::ReadFile(WriteFile(dir, "a.csv", "a,b\n"))), Show({{"a", "b"}}));
}
}  // namespace
