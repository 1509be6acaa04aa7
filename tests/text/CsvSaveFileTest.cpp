/*
 * Checks the bytes that TCsvSaveFile leaves on disk: when the byte order mark and the title row
 * are written, how lines end and how failures show. Most of it rests on one small table of rows,
 * saved through open, write and close and compared with expected bytes built from the same text.
 * The remaining tests cover the title rule by itself, failed opens and writes, and the backup
 * copy.
 */
#include "text/CsvSaveFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {
using Q = TCsvUtility::TCellQuotation;

QByteArray Read(const QString& name) {
    QFile file(name);
    // The marker text tells a file that could not be opened from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The first row is the title. The last holds a line feed inside a cell and an empty cell, which
// must come out as a quoted cell and a trailing comma.
const TStringDynArrayArray Rows{{"名前", "メール"}, {"山田", "a@example.jp"}, {"改行\nあり", ""}};
const QByteArray Bom("\xEF\xBB\xBF");
const QByteArray Title = QStringLiteral("名前,メール\r\n").toUtf8();
const QByteArray Data = QStringLiteral("山田,a@example.jp\r\n\"改行\r\nあり\",\r\n").toUtf8();

bool Save(const QString& name, bool isNew, const QString& linefeed = "\r\n") {
    TCsvSaveFile file(name, linefeed, 65001, Q::cqDefault);
    // The chain stops at the first step that fails, so a failed Open is not followed by a write.
    return file.Open(isNew) && file.Write(Rows, true, true) && file.Close();
}

TEST(CsvSaveFile, TitleAndMarkOnlyInANewFile) {
    // The title depends on whether the file held any bytes: an empty one gets it, one holding just
    // the mark does not. Appending to "old" first adds the missing CR LF, while "old\n" already
    // ends its line and gets nothing extra.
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
        QTemporaryDir dir;
        const QString name = dir.filePath("rows.csv");
        if (c.existing)
            Put(name, c.existing);
        EXPECT_TRUE(Save(name, c.isNew)) << c.name;
        EXPECT_EQ(Read(name), c.expected) << c.name;
    }
}

TEST(CsvSaveFile, RowsEndInCrLfWhateverTheLinefeedCode) {
    QTemporaryDir dir;
    const QString name = dir.filePath("lf.csv");
    // The line feed code applies inside cells: "a\r\nb" is stored as "a\nb", while the row still
    // ends in CR LF. The cqAll mode also quotes the plain "c".
    TCsvSaveFile file(name, "\n", 0, Q::cqAll);
    ASSERT_TRUE(file.Open(true));
    EXPECT_TRUE(file.GetIsNewFile());
    EXPECT_TRUE(file.Write(QStringList{"a\r\nb", "c"}));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Read(name), QByteArray("\"a\nb\",\"c\"\r\n"));
}

TEST(CsvSaveFile, TitleRowRule) {
    EXPECT_TRUE(TCsvSaveFile::WriteFirstLine(false, false, false));
    // With the second argument true, one false among the other two is enough to hold the row back.
    EXPECT_TRUE(TCsvSaveFile::WriteFirstLine(true, true, true));
    EXPECT_FALSE(TCsvSaveFile::WriteFirstLine(true, true, false));
    EXPECT_FALSE(TCsvSaveFile::WriteFirstLine(false, true, true));
}

TEST(CsvSaveFile, FailuresAreReported) {
    QTemporaryDir dir;
    // Never opened, so both forms of Write must refuse and leave a message.
    TCsvSaveFile notOpen(dir.filePath("x.csv"), "\n", 65001, Q::cqDefault);
    EXPECT_FALSE(notOpen.Write(QStringList{"a"}));
    EXPECT_FALSE(notOpen.Write(Rows, false, false));
    EXPECT_FALSE(notOpen.GetErrorMessage().isEmpty());

    TCsvSaveFile noFolder(dir.filePath("none/x.csv"), "\n", 65001, Q::cqDefault);
    EXPECT_FALSE(noFolder.Open(true));
    EXPECT_TRUE(noFolder.GetErrorMessage().contains("none/x.csv"));

    // A full disk: the rows must not count as written.
    TCsvSaveFile full("/dev/full", "\n", 0, Q::cqDefault);
    // Opening this device works and writing to it fails for lack of space, so Write has to push
    // its bytes out itself to see the error before Close.
    ASSERT_TRUE(full.Open(true));
    EXPECT_FALSE(full.Write(Rows, false, false));
    EXPECT_FALSE(full.GetErrorMessage().isEmpty());
}

TEST(CsvSaveFile, Backup) {
    QTemporaryDir dir;
    const QString name = dir.filePath("list.v1.csv");
    TCsvSaveFile file(name, "\n", 65001, Q::cqDefault);
    // A missing source counts as success. The backup replaces just the last extension, so
    // "list.v1.csv" becomes "list.v1.bak", and it overwrites an older backup.
    EXPECT_TRUE(file.Backup());  // nothing to copy
    EXPECT_FALSE(QFile::exists(dir.filePath("list.v1.bak")));
    Put(name, "new");
    Put(dir.filePath("list.v1.bak"), "old backup");
    EXPECT_TRUE(file.Backup());
    EXPECT_EQ(Read(dir.filePath("list.v1.bak")), "new");
    EXPECT_EQ(Read(name), "new");
}
}  // namespace
