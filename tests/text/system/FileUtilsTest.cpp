/*
 * Checks the file helpers against a real directory tree. The fixture creates a ScopedXdgHome for
 * each test, and the P helper turns relative names into paths below it, so the trash starts empty
 * each time. Several tests depend on the order of their steps, since later checks use files that
 * earlier calls moved, copied or trashed. Missing sources count as success for move, copy and
 * remove, while creating something in a missing folder raises.
 */
#include "text/system/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "text/system/TempDirectory.h"

namespace {

// Keeps only the permission bits. A failed stat gives 0, which matches none of the modes expected
// below.
mode_t Mode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class FileUtilsTest : public ::testing::Test {
protected:
    QString P(const QString& relative) const { return FHome.Path(relative); }
    ScopedXdgHome FHome;
};

TEST_F(FileUtilsTest, ExpandEnvExpandsOnlySetVariablesAndRunsNothing) {
    qputenv("PELMORA_A", "/data/a");
    qputenv("PELMORA_B", "$PELMORA_A");
    qunsetenv("PELMORA_UNSET");
    // Three spellings are recognised, and an unset name stays as written. In the last case the
    // percent sign after the unset name is not used up, so it can open %PELMORA_A%.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"%PELMORA_A%/x", "/data/a/x"},
        {"${PELMORA_A}x", "/data/ax"},
        {"$PELMORA_A/y", "/data/a/y"},
        {"$PELMORA_B", "$PELMORA_A"},  // one pass: values are not expanded again
        {"%PELMORA_UNSET%/$PELMORA_UNSET/${PELMORA_UNSET}",
         "%PELMORA_UNSET%/$PELMORA_UNSET/${PELMORA_UNSET}"},
        {"100% of $ and %%", "100% of $ and %%"},
        {"$(touch pwned)`id`", "$(touch pwned)`id`"},
        {"%PELMORA_UNSET%PELMORA_A%", "%PELMORA_UNSET/data/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFileUtils::ExpandEnv(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The relative name is where touch would have put the file, had the command text been run.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST_F(FileUtilsTest, DoubleTerminatedPathListsOnlyExistingEntries) {
    WriteTestFile(P("a.txt"), "a");
    QDir().mkpath(P("folder"));
    const QString list = TFileUtils::GetDoubleTerminatedPath({P("a.txt"), P("missing"), P("folder/")});
    // Each path ends in a null character and one more closes the list. The missing entry is left
    // out and the folder loses its trailing slash.
    EXPECT_EQ(list, P("a.txt") + QChar(0) + P("folder") + QChar(0) + QChar(0));
    // With nothing to list the result is empty, without even the closing null characters.
    EXPECT_EQ(TFileUtils::GetDoubleTerminatedPath({P("missing")}), QString());
    EXPECT_EQ(TFileUtils::GetDoubleTerminatedPath({}), QString());
}

TEST_F(FileUtilsTest, MoveAndCopyPlaceEntriesAndNeverReplaceWhenConfirmationWouldAsk) {
    WriteTestFile(P("src/a.txt"), "A");
    WriteTestFile(P("src/sub/b.txt"), "B");
    // The target folder does not exist yet and is created. The missing third source is skipped
    // without making the call fail.
    EXPECT_TRUE(TFileUtils::Move(QStringList{P("src/a.txt"), P("src/sub"), P("src/none")}, P("dest")));
    EXPECT_EQ(ReadTestFile(P("dest/a.txt")), "A");
    EXPECT_EQ(ReadTestFile(P("dest/sub/b.txt")), "B");
    EXPECT_FALSE(QFile::exists(P("src/a.txt")));

    // A single entry moves onto a path that is no folder.
    EXPECT_TRUE(TFileUtils::Move(P("dest/a.txt"), P("dest/renamed.txt")));
    EXPECT_EQ(ReadTestFile(P("dest/renamed.txt")), "A");

    WriteTestFile(P("other/renamed.txt"), "new");
    // The target is a folder that already holds this name, so the move is refused and both files
    // stay as they were.
    EXPECT_FALSE(TFileUtils::Move(P("other/renamed.txt"), P("dest")));
    EXPECT_EQ(ReadTestFile(P("dest/renamed.txt")), "A");
    EXPECT_TRUE(QFile::exists(P("other/renamed.txt")));

    // The last argument decides about an existing target: true refuses, as a question would be
    // needed, and false replaces it.
    EXPECT_FALSE(TFileUtils::Copy(P("other/renamed.txt"), P("dest"), true));
    EXPECT_EQ(ReadTestFile(P("dest/renamed.txt")), "A");
    EXPECT_TRUE(TFileUtils::Copy(P("other/renamed.txt"), P("dest"), false));
    EXPECT_EQ(ReadTestFile(P("dest/renamed.txt")), "new");
    EXPECT_EQ(ReadTestFile(P("other/renamed.txt")), "new");

    // No "copy" folder exists, so the source's content lands directly in it, not in "copy/dest".
    EXPECT_TRUE(TFileUtils::Copy(P("dest"), P("copy"), true));
    EXPECT_EQ(ReadTestFile(P("copy/sub/b.txt")), "B");
    EXPECT_FALSE(TFileUtils::Copy(P("dest"), P("dest/sub"), false));  // into itself
    // Moving a folder below itself is refused before anything is lost, as the check after it
    // shows.
    EXPECT_FALSE(TFileUtils::Move(P("dest"), P("dest/sub")));
    EXPECT_TRUE(QFile::exists(P("dest/sub/b.txt")));

    EXPECT_TRUE(TFileUtils::Move(QStringList{P("none1"), P("none2")}, P("dest")));
    EXPECT_TRUE(TFileUtils::Copy(QStringList{}, P("dest"), false));
}

TEST_F(FileUtilsTest, RemoveFileDeletesForGoodOrIntoTheTrash) {
    EXPECT_TRUE(TFileUtils::RemoveFile(QStringList{P("none1"), P("none2")}, false));
    EXPECT_TRUE(TFileUtils::RemoveFile(P("none1"), true));

    WriteTestFile(P("gone/deep/x.txt"), "x");
    EXPECT_TRUE(TFileUtils::RemoveFile(P("gone"), false));
    EXPECT_FALSE(QFileInfo::exists(P("gone")));
    // Removal with false bypasses the trash, so the count stays 0.
    EXPECT_EQ(TFileUtils::GetRecycleBinItemsCount(), 0);

    WriteTestFile(P("a b/x%.txt"), "1");
    EXPECT_TRUE(TFileUtils::RemoveFile(P("a b/x%.txt"), true));
    // A second file with the same name and path forces a name clash in the trash, which is solved
    // by adding ".2" to the later one.
    WriteTestFile(P("a b/x%.txt"), "2");
    QDir().mkpath(P("folder/inner"));
    EXPECT_TRUE(TFileUtils::RemoveFile(QStringList{P("a b/x%.txt"), P("folder")}, true));
    EXPECT_FALSE(QFileInfo::exists(P("a b/x%.txt")));
    EXPECT_FALSE(QFileInfo::exists(P("folder")));

    const QString trash = FHome.DataHome() + QStringLiteral("/Trash");
    EXPECT_EQ(ReadTestFile(trash + QStringLiteral("/files/x%.txt")), "1");
    EXPECT_EQ(ReadTestFile(trash + QStringLiteral("/files/x%.txt.2")), "2");
    EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/files/folder/inner")).isDir());
    const QByteArray info = ReadTestFile(trash + QStringLiteral("/info/x%.txt.trashinfo"));
    // The stored path is percent-encoded: the blank becomes %20 and the percent sign %25, while
    // the slashes stay.
    EXPECT_TRUE(
        info.startsWith("[Trash Info]\nPath=" + QFile::encodeName(P("a%20b/x%25.txt")) + "\nDeletionDate="))
        << info.constData();
    // The two files and the folder make 3; the folder inside the trashed one is not counted.
    EXPECT_EQ(TFileUtils::GetRecycleBinItemsCount(), 3);

    TFileUtils::EmptyRecycleBin();
    EXPECT_EQ(TFileUtils::GetRecycleBinItemsCount(), 0);
    // The info records have to go together with the files they describe.
    EXPECT_TRUE(QDir(trash + QStringLiteral("/info")).isEmpty());
}

TEST_F(FileUtilsTest, TempFilesAndFoldersAreNewAndPrivate) {
    // An empty folder argument means the temporary directory. The file is really created, empty
    // and open to its owner only, so the name is already taken when the call returns.
    const QString named = TFileUtils::CreateTempFileName(QString(), QStringLiteral("pel"));
    EXPECT_EQ(QFileInfo(named).absolutePath(), FHome.Temp());
    EXPECT_TRUE(QFileInfo(named).fileName().startsWith(QStringLiteral("pel")));
    EXPECT_EQ(QFileInfo(named).size(), 0);
    EXPECT_EQ(Mode(named), 0600u);
    EXPECT_TRUE(QFileInfo(TFileUtils::CreateTempFileName(QString(), QString()))
                    .fileName()
                    .startsWith(QStringLiteral("tmp")));
    EXPECT_NE(TFileUtils::CreateTempFileName(P("tmp"), QStringLiteral("pel")), named);

    QString folder;
    ASSERT_TRUE(TFileUtils::CreateTempDirectory(P("tmp"), QStringLiteral("dir"), folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Mode(folder), 0700u);

    try {
        TFileUtils::CreateTempFileName(P("missing"), QStringLiteral("x"));
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("一時ファイルの作成に失敗しました。")));
        // The folder that failed is named on the last line of the message, after a CR LF.
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\n") + P("missing"))) << e.what();
    }
    EXPECT_THROW(TFileUtils::CreateTempDirectory(P("missing"), QString(), folder), EInOutError);
}

TEST_F(FileUtilsTest, TempDirectoryIsRemovedWithItsContentOnRelease) {
    QString path;
    {
        auto directory = std::make_shared<TTempDirectory>(false);
        path = directory->GetPath();
        EXPECT_TRUE(path.endsWith(QLatin1Char('/')));
        EXPECT_TRUE(path.startsWith(FHome.Temp()));
        WriteTestFile(path + QStringLiteral("sub/file.txt"), "x");
        // A second owner through the interface keeps the directory alive when the first pointer is
        // reset. It is removed, content included, when this last owner leaves the block.
        std::shared_ptr<ITempDirectory> other = directory;
        directory.reset();
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    { TTempDirectory trashed(P("tmp"), true); }
    // With true as the flag, the released directory goes to the trash instead of being deleted.
    EXPECT_EQ(TFileUtils::GetRecycleBinItemsCount(), 1);
}

TEST_F(FileUtilsTest, FileFacts) {
    WriteTestFile(P("utf8.txt"), "\xEF\xBB\xBFtext");
    WriteTestFile(P("plain.txt"), "plain");
    EXPECT_EQ(TFileUtils::GetFileEncodingFromBom(P("utf8.txt")), 65001);
    EXPECT_EQ(TFileUtils::GetFileEncodingFromBom(P("plain.txt")), 0);
    WriteTestFile(P("le.txt"), "\xFF\xFEt");
    WriteTestFile(P("be.txt"), "\xFE\xFF");
    EXPECT_EQ(TFileUtils::GetFileEncodingFromBom(P("le.txt")), 1200);
    EXPECT_EQ(TFileUtils::GetFileEncodingFromBom(P("be.txt")), 1201);
    // A file that cannot be opened raises, so it is not mistaken for one without a mark, which
    // gives 0.
    EXPECT_THROW(TFileUtils::GetFileEncodingFromBom(P("missing")), EFOpenError);

    EXPECT_EQ(TFileUtils::GetFileSize(P("plain.txt")), 5);
    // A folder and a missing path both give 0, so this result alone does not prove that an empty
    // file exists.
    EXPECT_EQ(TFileUtils::GetFileSize(FHome.Root()), 0);
    EXPECT_EQ(TFileUtils::GetFileSize(P("missing")), 0);

    // The 250 milliseconds have to survive as well, since the time read back is compared exactly.
    const QDateTime when(QDate(2014, 11, 14), QTime(12, 30, 45, 250));
    EXPECT_TRUE(TFileUtils::SetFileTimeStamp(P("plain.txt"), when));
    EXPECT_EQ(QFileInfo(P("plain.txt")).lastModified(), when);
    EXPECT_FALSE(TFileUtils::SetFileTimeStamp(P("missing"), when));
    EXPECT_TRUE(TFileUtils::GetFileTimeStamp(P("plain.txt")).isValid());
    EXPECT_FALSE(TFileUtils::GetFileTimeStamp(P("missing")).isValid());

    // The file exists with 5 bytes, and creating a dummy over it cuts it to 0.
    TFileUtils::CreateDummyFile(P("plain.txt"));
    EXPECT_EQ(TFileUtils::GetFileSize(P("plain.txt")), 0);
    EXPECT_THROW(TFileUtils::CreateDummyFile(P("missing/x")), EFCreateError);
}

TEST_F(FileUtilsTest, UsingFileNameReplacesInvalidCharacters) {
    // Control characters, including tab, CR and LF, become one blank each, so CR LF leaves two.
    // The reserved characters turn into full-width forms, and the Japanese name stays unchanged.
    const QString in =
        QStringLiteral("a\tb\\c\"d/e:f*g?h<i>j|k") + QChar(1) + QStringLiteral("l\r\nm 名前.txt");
    EXPECT_EQ(TFileUtils::GetUsingFileName(in),
              QStringLiteral("a b￥c”d／e：f＊g？h＜i＞j｜k l  m 名前.txt"));
}

}  // namespace
