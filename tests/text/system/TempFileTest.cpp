/*
 * Exercises temporary files that vanish from disk when the last reference to their handle goes.
 * CreateTempFile is covered in two forms: one takes an extension and makes an empty file in the
 * temporary folder, the other copies a source over a named destination and then owns that
 * destination. Failure to create has to raise an exception, while release has to stay quiet.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "text/system/TempFile.h"

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own home and
// temporary folder.
class TempFileTest : public ::testing::Test {
protected:
    // Both sides of the folder comparison are made canonical, so a symbolic link in the temporary
    // path cannot make equal folders look different.
    QString TempFolder() const { return QFileInfo(FHome.Temp()).canonicalFilePath(); }
    static QString FolderOf(const QString& path) { return QFileInfo(path).canonicalPath(); }
    QString Path(const QString& name) const { return FHome.Path(name); }

    ScopedXdgHome FHome;
};

TEST_F(TempFileTest, CreatesAPrivateEmptyFileThatGoesWithTheLastReference) {
    for (const QString& ext : {QStringLiteral(".ini"), QString()}) {
        auto file = Utility::Common::CreateTempFile(ext);
        const QString path = file->GetFileName();
        const QFileInfo info(path);
        ASSERT_TRUE(info.exists()) << qPrintable(path);
        EXPECT_EQ(FolderOf(path), TempFolder());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("tmp")));
        EXPECT_EQ(info.size(), 0);
        if (ext.isEmpty()) {
            EXPECT_FALSE(info.fileName().contains(QLatin1Char('.')));
        } else {
            EXPECT_TRUE(path.endsWith(ext));
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits of st_mode; 0600 means that the owner alone may read
        // and write.
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // The first reset leaves one reference and the file stays; the second drops the last one
        // and the file goes.
        auto second = file;
        file.reset();
        EXPECT_TRUE(QFile::exists(path)) << "a reference is still held";
        second.reset();
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_TRUE(QDir(FHome.Temp()).isEmpty()) << "nothing is left behind";
}

TEST_F(TempFileTest, NamesAreUnique) {
    auto a = Utility::Common::CreateTempFile(QStringLiteral(".ini"));
    auto b = Utility::Common::CreateTempFile(QStringLiteral(".ini"));
    EXPECT_NE(a->GetFileName(), b->GetFileName());
}

TEST_F(TempFileTest, FailuresToCreateRaise) {
    // An extension that would lead out of the temporary folder must fail instead of creating a
    // file elsewhere.
    EXPECT_THROW(Utility::Common::CreateTempFile(QStringLiteral("/../escape")), EFCreateError);
    const QString notAFolder = Path(QStringLiteral("file"));
    WriteTestFile(notAFolder, "x");
    // TMPDIR now names a regular file, below which nothing can be created.
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    EXPECT_THROW(Utility::Common::CreateTempFile(QStringLiteral(".ini")), EFCreateError);
}

TEST_F(TempFileTest, ReleaseOfAFileAlreadyGoneIsQuiet) {
    auto file = Utility::Common::CreateTempFile(QString());
    ASSERT_TRUE(QFile::remove(file->GetFileName()));
    EXPECT_NO_THROW(file.reset());
}

TEST_F(TempFileTest, CopyReplacesTheDestinationAndDeletesIt) {
    const QString src = Path(QStringLiteral("src.txt"));
    const QString dest = Path(QStringLiteral("dest.txt"));
    WriteTestFile(src, "new content");
    // The old text is longer, 26 characters against 11, so a copy that did not truncate would
    // leave a tail and fail the comparison.
    WriteTestFile(dest, "old content that is longer");
    {
        // The handle lives in this inner block, so the destination must be gone right after it.
        auto copy = Utility::Common::CreateTempFile(src, dest);
        EXPECT_EQ(copy->GetFileName(), dest);
        EXPECT_EQ(ReadTestFile(dest), QByteArray("new content"));
    }
    EXPECT_FALSE(QFile::exists(dest));
    EXPECT_TRUE(QFile::exists(src));

    // A copy that cannot be made leaves the destination as it was.
    WriteTestFile(dest, "kept");
    EXPECT_THROW(Utility::Common::CreateTempFile(Path(QStringLiteral("none")), dest), EInOutError);
    EXPECT_EQ(ReadTestFile(dest), QByteArray("kept"));
    // Opening the destination for writing would empty the source here, so the refusal has to come
    // before anything is touched.
    EXPECT_THROW(Utility::Common::CreateTempFile(src, src), EInOutError);
    EXPECT_EQ(ReadTestFile(src), QByteArray("new content"));
}

}  // namespace
