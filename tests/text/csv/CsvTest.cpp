/*
 * Feeds CSV text to the string loader, the chunked reader and the file loader and compares the
 * parsed rows with hand-written ones. One case table drives two parameterized tests, so that whole
 * text and text cut in two must agree. The file tests write bytes through a small fixture and then
 * check encoding detection, memory use and failures. Errors surface in two styles: loading a
 * document from a file returns false with a message and keeps the old rows, while a bad header row
 * given to the string loader, or a failed static read, raises an exception.
 */
#include "text/csv/Csv.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>

#include "platform/Exception.h"
#include "support/FileTest.h"
#include "support/ProcessLimits.h"
#include "support/QtPrinters.h"
#include "text/csv/CsvReader.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/StringUtils.h"

namespace {

using Rows = TStringDynArrayArray;

// Renders rows as one line, so that a mismatch prints readably and padding shows: {"c", ""}
// becomes "[c|]" but {"c"} becomes "[c]". A row with no cells and a row with one empty cell both
// give "[]", so tests that must tell these apart compare sizes too.
std::string Show(const Rows& rows) {
    QString s;
    for (const QStringList& row : rows)
        s += QLatin1Char('[') + row.join(QLatin1Char('|')) + QStringLiteral("]");
    return s.toStdString();
}

// One input text with the full, padded rows it must give. The name is also turned into the test's
// name, so two names may not differ only in punctuation.
struct ReadCase {
    const char* name;
    QString text;
    // Number of rows dropped from the top. The width is taken from what remains: "a,b,c\nd\ne"
    // with 2 leaves one row of one cell, not of three.
    int headerRow;
    Rows rows;
};

const QString Q = QStringLiteral("\"");

// Several cases come in pairs that mark a boundary. A comma at the end of both lines adds no
// column, yet ",,\n,,x" has three, because the third one holds text. An empty quoted row counts
// when "y" follows it and vanishes when only a line feed does. CR is dropped wherever it stands,
// which is why "a\rb\rc" reads as the single cell "abc".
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

// Checks the static call and a loaded document against the same rows, so the two ways in cannot
// drift apart.
TEST_P(ReadData, GivesTheRows) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(Show(TCsv::ReadData(c.text, c.headerRow)), Show(c.rows));

    TCsv csv;
    ASSERT_TRUE(csv.LoadFromString(c.text, c.headerRow));
    EXPECT_EQ(csv.GetRowSize(), c.rows.size());
    // The expected rows are rectangular, so the first one gives the width; with no rows there is
    // no first one to ask and the width must be 0.
    EXPECT_EQ(csv.GetColSize(), c.rows.isEmpty() ? 0 : c.rows[0].size());
    for (int r = 0; r < c.rows.size(); ++r)
        for (int col = 0; col < c.rows[r].size(); ++col)
            EXPECT_EQ(csv.GetCell(r, col), c.rows[r][col]) << r << "," << col;
}

// The file reader feeds decoded text in chunks: every split must give the same rows.
TEST_P(ReadData, AnySplitOfTheTextGivesTheSameRows) {
    const ReadCase& c = GetParam();
    // Cuts fall between CR and LF, between doubled quotes and between the halves of a surrogate
    // pair. For "a,b\r\nc,d\r\n", split 4 feeds "a,b\r" and then "\nc,d\r\n". Texts shorter than
    // two characters have no inner cut and skip the loop.
    for (qsizetype split = 1; split < c.text.size(); ++split) {
        TCsvReader reader;
        reader.Feed(QStringView(c.text).left(split));
        reader.Feed(QStringView(c.text).mid(split));
        // The header row is passed only here, after all text is in, so the reader has to hold its
        // state over the feeds without knowing which rows will be dropped.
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

// Test names may hold only letters, digits and underscores, so "CR LF reads as LF" is registered
// as "CR_LF_reads_as_LF".
INSTANTIATE_TEST_SUITE_P(Cases, ReadData, testing::ValuesIn(ReadCases), [](const auto& param) {
    std::string name;
    // The cast below matters because std::isalnum is undefined for a negative char.
    for (const char ch : std::string(param.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// A negative header row is a caller's mistake and raises, both from the static call and from
// LoadFromString. LoadFromFile reports the same mistake by returning false and leaves its rows
// alone.
TEST(Csv, NegativeHeaderRow) {
    try {
        TCsv::ReadData("a", -1);
        FAIL();
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("見出し行の行番号が不正です。"));
    }
    TCsv csv;
    // Gives the document rows to lose, so that the zero sizes below prove it was emptied.
    csv.LoadFromString("a,b", 0);
    EXPECT_THROW(csv.LoadFromString("a", -1), EArgumentException);
    EXPECT_EQ(csv.GetRowSize(), 0);  // emptied before the parser failed
    EXPECT_EQ(csv.GetColSize(), 0);
}

// Padding and positions outside the table read alike: (1, 1) exists only as padding, (0, 2) lies
// past the last column, and both give an empty string. Callers therefore need the sizes to tell
// them apart.
TEST(Csv, CellsOutsideTheDocumentAreEmpty) {
    TCsv csv;
    csv.LoadFromString("a,b\nc", 0);
    EXPECT_EQ(csv.GetCell(1, 0), "c");
    EXPECT_EQ(csv.GetCell(1, 1), "");
    EXPECT_EQ(csv.GetCell(0, 2), "");
    EXPECT_EQ(csv.GetCell(-1, 0), "");
    EXPECT_EQ(csv.GetCell(2, 0), "");
    EXPECT_EQ(csv.GetCell(0, -1), "");
    EXPECT_EQ(TCsv().GetCell(0, 0), "");
}

// GetRow and GetRows pad to the document's width, while the forms that carry row numbers leave the
// cells as stored. With width 2, row 1 is {"c", ""} from the first kind and {"c"} from the second.
TEST(Csv, RowAccessors) {
    TCsv csv;
    csv.LoadFromString("a,b\nc\nd,e", 0);
    EXPECT_EQ(csv.GetRow(1), QStringList({"c", ""}));
    EXPECT_EQ(Show(csv.GetRows({2, 0})), Show({{"d", "e"}, {"a", "b"}}));
    // Results follow the order of the requested row numbers, not that of the document, and each
    // key holds the zero-based number asked for.
    const TCsv::TRowMapDynArray picked = csv.GetRowsWithRow({2, 1});
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0], (TCsv::TRowMap{2, {"d", "e"}}));
    EXPECT_EQ(picked[1], (TCsv::TRowMap{1, {"c"}}));  // no padding cells
    const TCsv::TRowMapDynArray all = csv.GetRowsWithRow();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].Key, 2);
    EXPECT_EQ(csv.GetColsWithRow(), all);
    EXPECT_EQ(csv.GetCellWithRow(), all);
    EXPECT_EQ(TCsv::CreateRowMapDynArray({7}, {{"x"}}), (TCsv::TRowMapDynArray{{7, {"x"}}}));
}

class CsvFile : public TFileTest {
protected:
    // Returns the full path, so that writing a file and loading it fit into one expression.
    QString Write(const QString& name, const QByteArray& bytes) {
        WriteTestFile(Path(name), bytes);
        return Path(name);
    }
};

// A view points into the document's storage, so it lives only as long as some document still holds
// that storage.
TEST(Csv, CellViewsReadTheStoredText) {
    TCsv csv;
    csv.LoadFromString("a,\"b\nc\"\nd", 0);
    EXPECT_EQ(csv.GetCellView(0, 1), u"b\nc");
    EXPECT_TRUE(csv.GetCellView(1, 1).isEmpty());
    EXPECT_TRUE(csv.GetCellView(2, 0).isEmpty());
    EXPECT_TRUE(csv.GetCellView(0, -1).isEmpty());
    // The copy must be taken before the reload: it shares the old storage and so keeps the view
    // valid once the original has moved on to "x".
    const TCsv copy = csv;
    const QAnyStringView view = copy.GetCellView(1, 0);
    csv.LoadFromString("x", 0);
    EXPECT_EQ(view, u"d");  // the copy keeps the storage

    // Latin-1 and UTF-16 cells alike as strings; the UTF-16 one shares the storage.
    csv.LoadFromString(QStringLiteral("ab,日本"), 0);
    EXPECT_EQ(TCsv::RawText(csv.GetCellView(0, 0)), "ab");
    const QString shared = TCsv::RawText(csv.GetCellView(0, 1));
    EXPECT_EQ(shared, QStringLiteral("日本"));
    // Equal addresses show that no characters were copied for the UTF-16 cell.
    EXPECT_EQ(static_cast<const void*>(shared.constData()), csv.GetCellView(0, 1).data());
}

// One very wide row among many short ones: nothing on the way from the file to the rows of mail
// building costs memory per padding cell, and whole padded rows that cannot exist are refused with
// the document's message instead of exhausting memory.
TEST_F(CsvFile, WideRowCostsNoPadding) {
    constexpr int width = 1'000'000;
    constexpr int shortRows = 20'000;
    // These commas and the "x" after them make one row of exactly a million columns with its only
    // text in the last, which forces the full width on the document.
    QByteArray bytes(width - 1, ',');
    bytes += "x\n";
    for (int i = 0; i < shortRows; ++i)
        bytes += "a\n";
    TCsv csv;
    ASSERT_TRUE(csv.LoadFromFile(Write("wide.csv", bytes)));
    ASSERT_EQ(csv.GetColSize(), width);
    ASSERT_EQ(csv.GetRowSize(), shortRows + 1);
    EXPECT_EQ(csv.GetCellView(0, width - 1), u"x");
    EXPECT_TRUE(csv.GetCellView(7, width - 1).isEmpty());

    // Padding here would mean 20,001 times 1,000,000 cells, about 20 billion, so the sizes below
    // also prove that short rows stay short.
    const TCsv::TRowMapDynArray rows = csv.GetRowsWithRow();
    ASSERT_EQ(rows.size(), shortRows + 1);
    EXPECT_EQ(rows[0].Value.size(), width);
    EXPECT_EQ(rows[shortRows].Value, QStringList({"a"}));
    EXPECT_EQ(csv.GetRowsWithRow({3}).at(0).Value, QStringList({"a"}));
    // GetRow does pad, which is affordable for a single row.
    EXPECT_EQ(csv.GetRow(5).size(), width);

    // 20,001 padded rows of a million cells need far more memory than any machine has.
    for (const auto& whole :
         {std::function([&] { csv.GetCells(); }), std::function([&] { TCsv::ReadFile(Path("wide.csv")); })}) {
        // Both calls need the whole padded grid at once. Any Exception type is accepted, and only
        // the message is fixed.
        try {
            whole();
            ADD_FAILURE() << "padded rows were made";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("メモリが不足しています。"));
        }
    }
}

// Rows longer than 32 KB keep their cell ends in a wider form; Latin-1 and other cells side by side.
TEST(Csv, LongRowsReadLikeShortOnes) {
    // 40,000 Latin-1 characters pass the 32 KB limit by count, and 20,000 kanji pass it as UTF-16
    // with two bytes each. The text built from them puts a short row between two long ones, so
    // both forms of cell ends are read side by side.
    const QString latin(40'000, u'a');
    const QString wide(20'000, u'日');
    for (const QString& first : {latin, wide}) {
        const QString text = first + ",\u00FC," + wide + ",b\n\"x\ny\",,z\n" + first;
        TCsv csv;
        csv.LoadFromString(text, 0);
        ASSERT_EQ(csv.GetRowSize(), 3);
        ASSERT_EQ(csv.GetColSize(), 4);
        EXPECT_EQ(Show(csv.GetCells()),
                  Show({{first, "\u00FC", wide, "b"}, {"x\ny", "", "z", ""}, {first, "", "", ""}}));
    }
}

TEST(Csv, CopiesKeepTheirCellsWhenTheOriginalReloads) {
    TCsv csv;
    csv.LoadFromString("a,b", 0);
    const TCsv copy = csv;
    csv.LoadFromString("x", 0);
    EXPECT_EQ(copy.GetCell(0, 1), "b");
    EXPECT_EQ(csv.GetColSize(), 1);
}

// Bytes from the JIS X 0208 / JIS X 0201 tables: 日 467C, 本 4B5C, 名 4C3E, 前 4130; ｱ ｲ ﾞ B1 B2 DE.
TEST_F(CsvFile, DetectsTheEncoding) {
    // The UTF-16 bytes are given with their length, since a plain C string would end at the first
    // NUL. In the last case the bytes match no encoding: 0x80 becomes the control character
    // U+0080, which the parser drops, and 0xFF stays as U+00FF.
    const struct {
        const char* name;
        QByteArray bytes;
        Rows rows;
    } cases[] = {
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "a,\"b\r\nc\"\r\nd\r\n",
         {{"a", "b\nc"}, {"d", ""}}},
        {"UTF-8 without mark", "\xE6\x97\xA5\xE6\x9C\xAC,x\n", {{"日本", "x"}}},
        {"Shift_JIS with half-width katakana",
         "\x96\xBC\x91\x4F,\xB1\xB2\xDE\r\n\x93\xFA\x96\x7B,x\r\n",
         {{"名前", "ｱｲﾞ"}, {"日本", "x"}}},
        {"ISO-2022-JP", "\x1B$BF|K\\\x1B(B,x\n", {{"日本", "x"}}},
        {"UTF-16LE with mark",
         QByteArray("\xFF\xFE"
                    "a\0,\0b\0\n\0",
                    10),
         {{"a", "b"}}},
        {"no encoding: bytes one to one", "\x80\xFF,a\n", {{"\u00FF", "a"}}},
    };
    for (const auto& c : cases) {
        TCsv csv;
        ASSERT_TRUE(csv.LoadFromFile(Write("detect.csv", c.bytes))) << c.name;
        // Reading through GetCells makes the padding part of the check, as in the row {"d", ""}.
        EXPECT_EQ(Show(csv.GetCells()), Show(c.rows)) << c.name;
        EXPECT_TRUE(csv.GetErrorMessage().isEmpty());
    }
}

// The file ends with a lead byte, 0x96, whose trail byte is cut off. The load still succeeds and
// the half character becomes U+FFFD after the intact 日.
TEST_F(CsvFile, TruncatedCharacterAtTheEnd) {
    TCsv csv;
    ASSERT_TRUE(csv.LoadFromFile(Write("cut.csv", "\x93\xFA\x96\x7B,\x93\xFA\x96")));
    EXPECT_EQ(csv.GetCell(0, 0), QStringLiteral("日本"));
    EXPECT_EQ(csv.GetCell(0, 1), QStringLiteral("日\uFFFD"));
}

// An empty file is a success with no rows; only the return value tells it from a failed load into
// an empty document.
TEST_F(CsvFile, EmptyFileLoads) {
    TCsv csv;
    EXPECT_TRUE(csv.LoadFromFile(Write("empty.csv", "")));
    EXPECT_EQ(csv.GetRowSize(), 0);
    EXPECT_EQ(csv.GetColSize(), 0);
}

// Each failure keeps the document and names its real reason; a FIFO fails at once instead of
// waiting for a writer.
TEST_F(CsvFile, FailuresKeepThePreviousContentAndSayWhy) {
    const QString fifo = Path("pipe.csv");
    // Nothing opens the pipe for writing, so an ordinary blocking open for reading would hang
    // here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString locked = Write("locked.csv", "a");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const struct {
        QString file;
        int headerRow;
        QString reason;
    } cases[] = {
        {Path("missing.csv"), 0, qt_error_string(ENOENT)},
        {Folder(), 0, QStringLiteral("フォルダーです。")},
        {fifo, 0, QStringLiteral("名前付きパイプです。")},
        {locked, 0, geteuid() != 0 ? qt_error_string(EACCES) : QString()},  // root reads any file
        {Write("a.csv", "a"), -1, QStringLiteral("見出し行の行番号が不正です。")},
    };
    for (const auto& c : cases) {
        // An empty reason marks a case that cannot fail in this run, namely the locked file when
        // run as root.
        if (c.reason.isEmpty())
            continue;
        TCsv csv;
        csv.LoadFromString("keep,x", 0);
        // The load runs on its own thread so that the test can time out a blocked open and still
        // report it.
        auto load = std::async(std::launch::async, [&] { return csv.LoadFromFile(c.file, c.headerRow); });
        if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let the blocked open go on before failing.
            const int writer = ::open(QFile::encodeName(c.file).constData(), O_WRONLY | O_NONBLOCK);
            // The wait must come before the loop moves on: the load uses csv and c by reference,
            // and the destructor of the future would wait for it anyway.
            load.wait();
            ::close(writer);
            ADD_FAILURE() << c.file.toStdString() << " blocked the load";
            continue;
        }
        EXPECT_FALSE(load.get()) << c.file.toStdString();
        EXPECT_TRUE(csv.GetErrorMessage().contains(c.reason)) << csv.GetErrorMessage().toStdString();
        // A wrong header row is not about the file, so its message need not name one.
        if (c.headerRow >= 0) {
            EXPECT_TRUE(csv.GetErrorMessage().contains(c.file)) << csv.GetErrorMessage().toStdString();
        }
        EXPECT_EQ(csv.GetRowSize(), 1);
        EXPECT_EQ(csv.GetCell(0, 1), "x");
    }
    TCsv csv;
    EXPECT_TRUE(csv.LoadFromFile(Write("ok.csv", "x")));
    EXPECT_TRUE(csv.GetErrorMessage().isEmpty());
}

// Many segments, with quoted cells and multi-byte characters across their ends.
TEST_F(CsvFile, LargeFilesReadLikeTheirText) {
    // Each round adds a row of three cells, with i put in for every %1. The middle cell holds a
    // line feed, a comma and doubled quotes; for i = 5 it reads back as 名前 5, a line feed, then a
    // comma, a space and "様" in its quotes.
    QString text;
    for (int i = 0; text.size() < 3'000'000; ++i)
        text += QStringLiteral("%1,\"名前 %1\n, \"\"様\"\"\",ｼﾞｭｳｼｮ%1\r\n").arg(i);
    TCsv fromText;
    fromText.LoadFromString(text, 0);
    for (const quint16 codePage : {65001, 932, 1200}) {
        QByteArray bytes =
            TCodePage::GetInstance().GetPreamble(codePage) + TStringUtils::UnicodeToAnsi(text, codePage);
        TCsv fromFile;
        ASSERT_TRUE(fromFile.LoadFromFile(Write("large.csv", bytes))) << codePage;
        // Fatal checks on purpose: the row loop relies on equal counts, and one shifted row would
        // otherwise report every row after it.
        ASSERT_EQ(fromFile.GetRowSize(), fromText.GetRowSize()) << codePage;
        ASSERT_EQ(fromFile.GetColSize(), 3);
        for (int r = 0; r < fromText.GetRowSize(); ++r)
            ASSERT_EQ(fromFile.GetRow(r), fromText.GetRow(r)) << codePage << " row " << r;
    }
    EXPECT_EQ(fromText.GetCell(5, 1), QStringLiteral("名前 5\n, \"様\""));
}

// Out of memory or threads while a file decodes is a load failure with a message, never a crash or
// a hang. Each child process caps its address space a little above what it uses, so that the
// failure comes in starting the decoding threads (the first or a later one), in a worker's
// decoding or in the parser, depending on the cap.
TEST_F(CsvFile, RunningOutOfMemoryIsALoadFailure) {
#ifdef PELMORA_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocators do not survive an address-space cap";
#endif
    QByteArray bytes;
    while (bytes.size() < 8'000'000)
        bytes += "abc,\xE6\x97\xA5\xE6\x9C\xAC,\"x\ny\"\n";
    const QString name = Write("big.csv", bytes);
    // Runs in the child: exits 0 when the load succeeded or failed with a message.
    const auto loadCapped = [&name](rlim_t megabytes) {
        alarm(30);  // a hang ends the child by SIGALRM
        // The cap is set inside the child, so the test process itself keeps its full address
        // space.
        CapAddressSpace(megabytes);
        TCsv csv;
        const bool loaded = csv.LoadFromFile(name);
        // _Exit skips destructors and exit handlers, which could themselves fail under the cap and
        // hide the result. A crash ends the child by a signal and so never counts as exit code 0.
        std::_Exit(loaded || !csv.GetErrorMessage().isEmpty() ? 0 : 1);
    };
    // The "fast" style forks straight from here, so the child already has the file name and need
    // not run the test again from its start.
    testing::FLAGS_gtest_death_test_style = "fast";
    for (const rlim_t megabytes : {1, 9, 12, 20, 40, 80}) {
        EXPECT_EXIT(loadCapped(megabytes), testing::ExitedWithCode(0), "") << megabytes << " MB";
    }
}

// The static read has no document to hold a message, so the exception carries it, with the path at
// its end.
TEST_F(CsvFile, ReadFileRaisesWithTheFileName) {
    const QString missing = Path("missing.csv");
    try {
        TCsv::ReadFile(missing);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ファイルの読み込みに失敗しました。") + missing);
    }
    EXPECT_EQ(Show(TCsv::ReadFile(Write("a.csv", "a,b\n"))), Show({{"a", "b"}}));
}
}  // namespace
