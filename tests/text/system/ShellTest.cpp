/*
 * Checks the shell helpers against real files in a throwaway home: where numbered special folders
 * lie, and how .desktop launchers are written, read back, found by their target and deleted. Each
 * test makes its own ScopedXdgHome, because the folders under test follow environment variables.
 * Most launcher checks write through one TShell call and read through another, so escaping and
 * unescaping are held against each other. One test compares the raw text on disk instead, and one
 * feeds hand-written launchers to the reader.
 */
#include "text/system/Shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "text/system/FileUtils.h"

namespace {

TEST(ShellTest, SpecialFoldersFollowTheBaseDirectoryRules) {
    ScopedXdgHome home;
    // The value ends in a slash while the expected results do not: conf/ must come back as conf,
    // and give conf/autostart without a doubled slash.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.Path(QStringLiteral("conf/"))));
    EXPECT_EQ(TShell::GetSpecialFolderLocation(26), home.Path(QStringLiteral("conf")));
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(26), home.Path(QStringLiteral("conf")));
    EXPECT_EQ(TShell::GetSpecialFolderLocation(7), home.Path(QStringLiteral("conf/autostart")));
    EXPECT_EQ(TShell::GetSpecialFolderLocation(28), home.DataHome());
    EXPECT_EQ(TShell::GetSpecialFolderLocation(40), home.Home());
    // A number with no folder behind it gives an empty string rather than an error.
    EXPECT_EQ(TShell::GetSpecialFolderLocation(12345), QString());

    // A relative or empty value is to be ignored: the default below home holds.
    for (const char* value : {"relative/conf", ""}) {
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(TShell::GetSpecialFolderLocation(26), home.Home() + QStringLiteral("/.config")) << value;
    }
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TShell::GetSpecialFolderLocation(26), home.Home() + QStringLiteral("/.config"));
}

TEST(ShellTest, ExecValueQuotesAndEscapesAsDesktopEntriesRequire) {
    // Quoting escapes " ` $ \ and doubles %; the string escape then doubles every backslash.
    const QString program = QStringLiteral("/opt/a b/$x\"y\\z`%");
    EXPECT_EQ(TShell::QuoteExecProgram(program), QStringLiteral("\"/opt/a b/\\$x\\\"y\\\\z\\`%%\""));

    ScopedXdgHome home;
    ASSERT_TRUE(TShell::CreateShortCutLink(program, home.Root(), QStringLiteral("link")));
    const QByteArray text = ReadTestFile(home.Path(QStringLiteral("link.desktop")));
    // On disk the backslashes double once more: $ is preceded by two, and the single backslash of
    // the program name, already two after quoting, becomes four. The %% holds no backslash and
    // stays as it is.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/a b/\\\\$x\\\\\"y\\\\\\\\z\\\\`%%\"\n")) << text.constData();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n"));
    // Path is the folder part of the program, written without quotes although it holds a space.
    EXPECT_TRUE(text.contains("\nPath=/opt/a b\n"));
}

TEST(ShellTest, ShortCutsRoundTripAndAreFoundByTheirTarget) {
    ScopedXdgHome home;
    // The second target packs in characters that quoting must survive, among them a space, both
    // quotes, $, a backtick, a backslash and %u. The third repeats the first one's file name with
    // a capital, so their link files differ by letter case alone.
    const QStringList targets = {QStringLiteral("/usr/bin/plain"),
                                 QStringLiteral("/opt/送信 ツール/$(rm -rf x)'`\\\"%u"),
                                 QStringLiteral("/opt/Plain")};
    for (const QString& target : targets) {
        ASSERT_TRUE(TShell::CreateShortCutLink(target, home.Root(), QString()));
        // With an empty link name, the name is made from the last path part of the target plus a
        // Japanese suffix.
        const QString link = home.Root() + QLatin1Char('/') + target.section(QLatin1Char('/'), -1) +
                             QStringLiteral("へのショートカット.desktop");
        ASSERT_TRUE(QFile::exists(link)) << link.toStdString();
        EXPECT_EQ(TShell::GetLinkPathName(link), target);
        EXPECT_EQ(TShell::FindFileShortCutLink(target, home.Root()), link);
    }
    // Letter case tells programs apart here.
    EXPECT_EQ(TShell::FindFileShortCutLink(QStringLiteral("/usr/bin/PLAIN"), home.Root()), QString());

    EXPECT_TRUE(TShell::DeleteShorCutLink(targets[0], home.Root()));
    EXPECT_EQ(TShell::FindFileShortCutLink(targets[0], home.Root()), QString());
    // With the link gone, a second delete has nothing to find and answers false.
    EXPECT_FALSE(TShell::DeleteShorCutLink(targets[0], home.Root()));
    EXPECT_EQ(TShell::FindFileShortCutLink(targets[1], home.Root()).isEmpty(), false);
}

TEST(ShellTest, LinkPathNameReadsLaunchersWrittenElsewhere) {
    ScopedXdgHome home;
    const QString link = home.Path(QStringLiteral("other.desktop"));
    // Exec counts inside [Desktop Entry] alone, so the groups before and after carry decoys.
    // Blanks around = are accepted, and the %U after the quoted program is dropped.
    WriteTestFile(link,
                  "# comment\n[Other]\nExec=wrong\n[Desktop Entry]\nName=x\nExec = \"/opt/my app/run\" "
                  "%U\n[Next]\nExec=no\n");
    EXPECT_EQ(TShell::GetLinkPathName(link), QStringLiteral("/opt/my app/run"));
    // With CRLF line ends and an unquoted program, neither the carriage return nor %u may end up
    // in the result.
    WriteTestFile(link, "[Desktop Entry]\r\nExec=firefox %u\r\n");
    EXPECT_EQ(TShell::GetLinkPathName(link), QStringLiteral("firefox"));
    WriteTestFile(link, "not a launcher");
    EXPECT_EQ(TShell::GetLinkPathName(link), QString());
    EXPECT_EQ(TShell::GetLinkPathName(home.Path(QStringLiteral("missing.desktop"))), QString());
}

TEST(ShellTest, StartupLinksGoToTheAutostartFolder) {
    ScopedXdgHome home;
    const QString exe = QStringLiteral("/opt/pelmora/pelmora");
    ASSERT_TRUE(TShell::CreateShortCutLinkToStartup(exe, QStringLiteral("Pelmora")));
    const QString link = home.ConfigHome() + QStringLiteral("/autostart/Pelmora.desktop");
    EXPECT_EQ(TShell::GetLinkPathName(link), exe);
    // Deletion goes by the target program, so the link is found without being told its name.
    EXPECT_TRUE(TShell::DeleteShortCutLinkFromStartup(exe));
    EXPECT_FALSE(QFile::exists(link));
    EXPECT_FALSE(TShell::DeleteShortCutLinkFromStartup(exe));
}

}  // namespace
