/*
 * Covers helpers of TUtility: loading and saving whole files, system error texts, splitting a
 * command line into arguments, and passing web addresses to an opener. The file tests work in a
 * temporary folder, and the address test uses a local opener that records what it is given.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "text/system/DocumentOpener.h"
#include "text/system/UtilitySystem.h"

TEST(UtilityFiles, LoadArrayFromFileSplitsAtLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lines.txt"_qs);
    QByteArray content("one\r\ntwo\nthree\r\n");
    content += QByteArray(3000, 'x');  // crosses the 1 KiB buffer
    content += '\n';
    TUtility::SaveToFile(path, content);
    const QByteArrayList lines = TUtility::LoadArrayFromFile(path, 1);
    // Four LFs give five entries, because the empty rest after the last LF counts as a line. A CR
    // before an LF is stripped.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QByteArray("one"));
    EXPECT_EQ(lines[2], QByteArray("three"));
    EXPECT_EQ(lines[3], QByteArray(3000, 'x'));
    EXPECT_EQ(lines[4], QByteArray());
    // Changing the second argument from 1 to 0 must not change the number of lines.
    EXPECT_EQ(TUtility::LoadArrayFromFile(path, 0).size(), 5);
    EXPECT_THROW(TUtility::LoadArrayFromFile(dir.filePath(u"missing"_qs), 4), EFOpenError);
}

TEST(UtilityFiles, SaveToFileReportsFailure) {
    QTemporaryDir dir;
    EXPECT_THROW(TUtility::SaveToFile(dir.filePath(u"no/such/dir/f"_qs), QByteArray("x")), EFCreateError);
    const QString path = dir.filePath(u"f.txt"_qs);
    TUtility::SaveToFile(path, QByteArray("long content"));
    // The second text is shorter than the first, so the file has to be truncated for the read
    // below to match.
    TUtility::SaveToFile(path, QByteArray("short"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("short"));
}

TEST(UtilitySystem, ErrorMessagesAndCommandLines) {
    EXPECT_FALSE(TUtility::GetErrorMessage(ENOENT).isEmpty());
    EXPECT_TRUE(TUtility::GetErrorMessage(99999).isEmpty());
    // Quoted pieces with no blank between them join into one argument, so the last one is xy.
    EXPECT_EQ(TUtility::ParseCommandLine(u"prog -a 'two words' \"x\"\"y\""_qs),
              (QStringList{u"prog"_qs, u"-a"_qs, u"two words"_qs, u"xy"_qs}));
    // An escaped blank does not split, and an empty pair of quotes still makes an argument. Inside
    // double quotes the backslash disappears before a quote but stays before n, as in a POSIX
    // shell.
    EXPECT_EQ(TUtility::ParseCommandLine(u"a\\ b '' 'it'\\''s' \"\\\"\\n\""_qs),
              (QStringList{u"a b"_qs, u""_qs, u"it's"_qs, u"\"\\n"_qs}));
    EXPECT_FALSE(TUtility::IsWOW64() && sizeof(void*) == 8);
}

TEST(UtilitySystem, OpenWebSiteHandsTheAddressToTheOpener) {
    struct TOpener : IDocumentOpener {
        QList<QUrl> urls;
        bool OpenPath(const QString&) override { return false; }
        bool OpenUrl(const QUrl& url) override {
            urls.append(url);
            return true;
        }
    } opener;
    EXPECT_TRUE(TUtility::OpenWebSite(opener, u"https://example.com/a?b=c"_qs));
    // The blank in the host makes the URL invalid. It must be refused before the opener sees it,
    // so the list below still holds one address.
    EXPECT_FALSE(TUtility::OpenWebSite(opener, u"http://exa mple.com/"_qs));
    EXPECT_EQ(opener.urls, QList<QUrl>{QUrl(u"https://example.com/a?b=c"_qs)});
}
