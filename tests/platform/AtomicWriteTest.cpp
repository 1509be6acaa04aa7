#include "platform/AtomicWrite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <cstdlib>

#include "support/ProcessLimits.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"

namespace {

TEST(AtomicWrite, ReplacesTheFileWhole) {
    ScopedXdgHome home;
    const QString path = home.Path(QStringLiteral("f.txt"));
    WriteTestFile(path, "old");
    QString reason;
    ASSERT_TRUE(WriteAtomically(path, "new text", reason)) << reason.toStdString();
    EXPECT_EQ(ReadTestFile(path), "new text");
    EXPECT_FALSE(WriteAtomically(home.Path(QStringLiteral("no/such/folder/f.txt")), "x", reason));
    EXPECT_FALSE(reason.isEmpty());
}

// A write that runs out of room part-way, small enough to sit in a write buffer or not: the old
// file stays, no temporary is left, and the reason is the system's.
TEST(AtomicWrite, AWriteOutOfRoomKeepsTheOldFileAndSaysWhy) {
    ScopedXdgHome home;
    const QString path = home.Path(QStringLiteral("f.txt"));
    WriteTestFile(path, "old");
    testing::FLAGS_gtest_death_test_style = "fast";
    for (const int size : {2000, 100000}) {
        const auto write = [&] {
            TFileSizeLimit limit(1024);
            QString reason;
            const bool written = WriteAtomically(path, QByteArray(size, 'x'), reason);
            limit.Lift();
            std::_Exit(!written && reason == qt_error_string(EFBIG) && ReadTestFile(path) == "old" ? 0 : 1);
        };
        EXPECT_EXIT(write(), testing::ExitedWithCode(0), "") << size;
        EXPECT_EQ(QDir(home.Path(QString())).entryList(QDir::Files), QStringList{"f.txt"}) << size;
    }
}

}  // namespace
