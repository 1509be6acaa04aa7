#include "text/csv/CsvSaveFile.h"

#include <gtest/gtest.h>
#include <QFile>

#include "support/FileTest.h"
#include "support/QtPrinters.h"

namespace {
using Q = TCsvUtility::TCellQuotation;

using CsvSaveFile = TFileTest;

// The first row holds the titles; the last has a line break inside a cell and an empty cell at its
// end.
const TStringDynArrayArray Rows{{"名前", "メール"}, {"山田", "a@example.jp"}, {"改行\nあり", ""}};
const QByteArray Bom("\xEF\xBB\xBF");
const QByteArray Title = QStringLiteral("名前,メール\r\n").toUtf8();
// The LF inside the cell has become CR LF, the linefeed that Save passes by default, and only that
// cell needs quotes.
const QByteArray Data = QStringLiteral("山田,a@example.jp\r\n\"改行\r\nあり\",\r\n").toUtf8();

bool Save(const QString& name, bool isNew, const QString& linefeed = "\r\n") {
    TCsvSaveFile file(name, linefeed, 65001, Q::cqDefault);
    return file.Open(isNew) && file.Write(Rows, true, true) && file.Close();
}

TEST_F(CsvSaveFile, TitleAndMarkOnlyInANewFile) {
    // The title depends on the file's size, not on its text: an empty file gets it, but one with
    // just the three bytes of the mark counts as having content and does not.
    const struct {
        const char* name;
        const char* existing;  // nullptr: no file
        bool isNew;
        QByteArray expected;
    } cases[] = {
        {"missing file", nullptr, false, Bom + Title + Data},
        {"overwrite", "old\r\n", true, Bom + Title + Data},
        {"append to empty file: title, no mark", "", false, Title + Data},
        {"append to rows: no title", "old\r\n", false, "old\r\n" + Data},
        {"append after a last line without break", "old", false, "old\r\n" + Data},
        {"append after LF", "old\n", false, "old\n" + Data},
        {"append to a file of only the mark", "\xEF\xBB\xBF", false, Bom + Data},
    };
    for (const auto& c : cases) {
        const QString name = Path(QStringLiteral("%1.csv").arg(&c - cases));
        // An empty string still creates a file, which is a different case from nullptr.
        if (c.existing)
            WriteTestFile(name, c.existing);
        EXPECT_TRUE(Save(name, c.isNew)) << c.name;
        EXPECT_EQ(ReadTestFile(name), c.expected) << c.name;
    }
}

// Expected bytes: UTF-16 code units, JIS X 0208 in Shift_JIS (名 4C3E, 前 4130).
TEST_F(CsvSaveFile, CodePagesAndTheirMarks) {
    // The explicit length keeps the final zero byte, which would otherwise end the string. Since
    // the last code unit is x, appending must first add CR LF as two UTF-16 units: 4 bytes, then 8
    // for the row, 12 in all.
    const QByteArray utf16File("\xFF\xFEx\0", 4);  // no line break at its end
    const struct {
        quint16 codePage;
        const QByteArray* existing;  // nullptr: a new file
        QByteArray expected;
    } cases[] = {
        {1200, nullptr,
         QByteArray("\xFF\xFE"
                    "a\0,\0\r\0\n\0",
                    10)},
        {1201, nullptr,
         QByteArray("\xFE\xFF"
                    "\0a\0,\0\r\0\n",
                    10)},
        {1200, &utf16File,
         utf16File + QByteArray("\r\0\n\0"
                                "a\0,\0\r\0\n\0",
                                12)},
        {0, nullptr, "a,\r\n"},  // the C locale's code page: UTF-8, no mark
    };
    for (const auto& c : cases) {
        const QString name = Path(QStringLiteral("cp%1.csv").arg(&c - cases));
        if (c.existing)
            WriteTestFile(name, *c.existing);
        TCsvSaveFile file(name, "\r\n", c.codePage, Q::cqNone);
        ASSERT_TRUE(file.Open(false));
        EXPECT_TRUE(file.Write(QStringList{"a", ""}));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(ReadTestFile(name), c.expected) << c.codePage;
    }
    const QString sjis = Path("sjis.csv");
    TCsvSaveFile file(sjis, "\r\n", 932, Q::cqDefault);
    ASSERT_TRUE(file.Open(true));
    EXPECT_TRUE(file.Write(QStringList{"名前"}));
    EXPECT_TRUE(file.Close());
    // For 名, 4C is even, so the second byte is 3E + 7E = BC; for 前, 41 is odd, so it is 30 + 1F =
    // 4F.
    EXPECT_EQ(ReadTestFile(sjis), QByteArray("\x96\xBC\x91\x4F\r\n"));
}

TEST_F(CsvSaveFile, RowsEndInCrLfWhateverTheLinefeedCode) {
    const QString name = Path("lf.csv");
    TCsvSaveFile file(name, "\n", 0, Q::cqAll);
    ASSERT_TRUE(file.Open(true));
    EXPECT_TRUE(file.GetIsNewFile());
    EXPECT_TRUE(file.Write(QStringList{"a\r\nb", "c"}));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadTestFile(name), QByteArray("\"a\nb\",\"c\"\r\n"));
}

// With the second flag set, the title is written when both other flags are set, but not when just
// one of them is.
TEST_F(CsvSaveFile, TitleRowRule) {
    EXPECT_TRUE(TCsvSaveFile::WriteFirstLine(false, false, false));
    EXPECT_TRUE(TCsvSaveFile::WriteFirstLine(true, true, true));
    EXPECT_FALSE(TCsvSaveFile::WriteFirstLine(true, true, false));
    EXPECT_FALSE(TCsvSaveFile::WriteFirstLine(false, true, true));
}

TEST_F(CsvSaveFile, FailuresAreReported) {
    TCsvSaveFile notOpen(Path("x.csv"), "\n", 65001, Q::cqDefault);
    EXPECT_FALSE(notOpen.Write(QStringList{"a"}));
    EXPECT_FALSE(notOpen.Write(Rows, false, false));
    EXPECT_FALSE(notOpen.GetErrorMessage().isEmpty());

    TCsvSaveFile noFolder(Path("none/x.csv"), "\n", 65001, Q::cqDefault);
    EXPECT_FALSE(noFolder.Open(true));
    EXPECT_TRUE(noFolder.GetErrorMessage().contains("none/x.csv"));

    // A full disk: the rows must not count as written.
    TCsvSaveFile full("/dev/full", "\n", 0, Q::cqDefault);
    // Opening this device succeeds and writing to it fails, so Write must pass its bytes on before
    // it returns; if they stayed in a buffer, it would report success.
    ASSERT_TRUE(full.Open(true));
    EXPECT_FALSE(full.Write(Rows, false, false));
    EXPECT_FALSE(full.GetErrorMessage().isEmpty());
}

TEST_F(CsvSaveFile, Backup) {
    // Only the last suffix is replaced, so list.v1.csv is backed up as list.v1.bak. No Open is
    // needed first.
    const QString name = Path("list.v1.csv");
    TCsvSaveFile file(name, "\n", 65001, Q::cqDefault);
    EXPECT_TRUE(file.Backup());  // nothing to copy
    EXPECT_FALSE(QFile::exists(Path("list.v1.bak")));
    WriteTestFile(name, "new");
    WriteTestFile(Path("list.v1.bak"), "old backup");
    // Replaces the older backup and leaves the source file in place.
    EXPECT_TRUE(file.Backup());
    EXPECT_EQ(ReadTestFile(Path("list.v1.bak")), "new");
    EXPECT_EQ(ReadTestFile(name), "new");
}
}  // namespace
