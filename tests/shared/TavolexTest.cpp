/*
 * Tests the ini request files that ask a separate tool to link or unlink a file extension, and the
 * command line that starts this tool. The written files are compared byte for byte and then read
 * back through LoadParamFile, so writer and reader are held to the same layout. Further cases feed
 * hand-written text to the reader. The launch tests check the arguments and that no request file
 * stays behind.
 */
#include "shared/Tavolex.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/Exception.h"
#include "support/FileTest.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"

namespace {

using TavolexTest = TFileTest;

TEST_F(TavolexTest, RegisterRequestIsTheIniLayoutTheToolReads) {
    const QString file = Path(QStringLiteral("link.ini"));
    // The program path holds a space, so COMMAND must carry it in quotes, followed by the quoted
    // %1 placeholder. The final false becomes ALL=0, the current user.
    TTavolex::WriteLinkParamFile(file, QStringLiteral("/opt/メール 送信/pelmora"), QStringLiteral(".PLMX"),
                                 QStringLiteral("Pelmoraファイル"), QStringLiteral("/opt/pelmora.png"), 0,
                                 false);
    EXPECT_EQ(ReadTestFile(file),
              QStringLiteral("[EXT]\r\nEXT=.PLMX\r\nCOMMAND=\"/opt/メール 送信/pelmora\" \"%1\"\r\n"
                             "FILE_TYPE=Pelmoraファイル\r\nICON_FILE=/opt/pelmora.png\r\nICON_INDEX=0\r\n\r\n"
                             "[TASK]\r\nCLOSE=1\r\nCOMMAND=1\r\n\r\n[USER]\r\nALL=0\r\n\r\n")
                  .toUtf8());

    const TParamFile request = TTavolex::LoadParamFile(file);
    EXPECT_EQ(request.Ext, QStringLiteral(".PLMX"));
    EXPECT_EQ(request.Command, QStringLiteral("\"/opt/メール 送信/pelmora\" \"%1\""));
    EXPECT_EQ(request.FileType, QStringLiteral("Pelmoraファイル"));
    EXPECT_EQ(request.IconFile, QStringLiteral("/opt/pelmora.png"));
    EXPECT_EQ(request.TaskCommand, TTavolex::CommandLink);
    EXPECT_EQ(request.TaskClose, 1);
    EXPECT_FALSE(request.UserAll);
}

TEST_F(TavolexTest, RemoveRequestNamesOnlyTheExtensionAndTheTask) {
    const QString file = Path(QStringLiteral("unlink.ini"));
    TTavolex::WriteUnlinkParamFile(file, QStringLiteral(".PLMX"), true);
    // An unlink request leaves out the command, file type and icon keys. The COMMAND key under
    // TASK is a number, 2 here against 1 for linking, and is unrelated to the COMMAND key under
    // EXT.
    EXPECT_EQ(ReadTestFile(file),
              QByteArray(
                  "[EXT]\r\nEXT=.PLMX\r\n\r\n[TASK]\r\nCLOSE=1\r\nCOMMAND=2\r\n\r\n[USER]\r\nALL=1\r\n\r\n"));
    const TParamFile request = TTavolex::LoadParamFile(file);
    EXPECT_EQ(request.TaskCommand, TTavolex::CommandUnlink);
    EXPECT_TRUE(request.UserAll);
    EXPECT_EQ(TTavolex::GetTargetUserText(request), QStringLiteral("すべてのユーザー"));
}

TEST_F(TavolexTest, ReaderTakesDefaultsAndThePlatformsIniRules) {
    // Each row holds an ini text and the fields it must give. The rows show that a missing leading
    // dot is added, that names ignore case and surrounding spaces, and that a line starting with a
    // semicolon is skipped. 0x1F is read as hexadecimal 31, words such as two or yes count as 0,
    // and ALL=2 is true.
    struct {
        const char* text;
        const char* ext;
        int iconIndex;
        int task;
        bool all;
    } const cases[] = {
        {"[EXT]\r\nEXT=PLMX\r\n", ".PLMX", 0, 0, false},
        {"[ext]\r\n ext = .plmx \r\n[TASK]\r\nCOMMAND=3\r\n[USER]\r\nALL=2\r\n", ".plmx", 0, 3, true},
        {"[EXT]\r\n;EXT=.A\r\nICON_INDEX=0x1F\r\n[USER]\r\nALL=yes\r\n", "", 31, 0, false},
        {"[EXT]\r\nEXT=\r\nICON_INDEX=-101\r\n[TASK]\r\nCOMMAND=two\r\n", "", -101, 0, false},
        {"", "", 0, 0, false},
    };
    for (const auto& c : cases) {
        // All cases share one path, so a value kept over from an earlier load would show up as a
        // failure.
        const QString file = Path(QStringLiteral("case.ini"));
        WriteTestFile(file, QByteArray(c.text));
        const TParamFile request = TTavolex::LoadParamFile(file);
        EXPECT_EQ(request.Ext, QString::fromLatin1(c.ext)) << c.text;
        EXPECT_EQ(request.IconIndex, c.iconIndex) << c.text;
        EXPECT_EQ(request.TaskCommand, c.task) << c.text;
        EXPECT_EQ(request.UserAll, c.all) << c.text;
    }
    // A file that does not exist reads like an empty one: no exception, an empty extension and the
    // current user as target.
    const TParamFile missing = TTavolex::LoadParamFile(Path(QStringLiteral("none.ini")));
    EXPECT_TRUE(missing.Ext.isEmpty());
    EXPECT_EQ(TTavolex::GetTargetUserText(missing), QStringLiteral("現在のユーザー"));
}

TEST_F(TavolexTest, ValueIsEverythingAfterTheFirstEquals) {
    const QString file = Path(QStringLiteral("command.ini"));
    WriteTestFile(file, QByteArray("[EXT]\r\nCOMMAND=\"/a b/p=q\" \"%1\" -x=1\r\n"));
    // Splitting at a later equals sign would lose part of the path p=q or the option -x=1. The
    // quotes must stay as well.
    EXPECT_EQ(TTavolex::LoadParamFile(file).Command, QStringLiteral("\"/a b/p=q\" \"%1\" -x=1"));
}

TEST_F(TavolexTest, ExtensionsOutsideTheSafeSetAreRefused) {
    // The longest accepted extension is the dot plus 32 characters (26 letters and 6 digits). The
    // list below has the same one with a seventh digit, 33 characters, which is refused.
    for (const char* ext : {".PLMX", ".a", ".x+y-z_9", ".ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"})
        EXPECT_TRUE(TTavolex::IsValidExt(QString::fromLatin1(ext))) << ext;
    for (const char* ext :
         {"", ".", "PLMX", ".a/b", ".PL MX", ".a*", ".ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "..x"})
        EXPECT_FALSE(TTavolex::IsValidExt(QString::fromLatin1(ext))) << ext;
    // These are full-width letters. A test for Unicode letters would let them through, so the
    // check must go by ASCII.
    EXPECT_FALSE(TTavolex::IsValidExt(QStringLiteral(".ｐｌｍｘ")));
    // The extension has to be checked before the file is created, so that a refusal leaves nothing
    // on disk.
    EXPECT_THROW(
        TTavolex::WriteUnlinkParamFile(Path(QStringLiteral("bad.ini")), QStringLiteral(".a]b"), false),
        EArgumentException);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("bad.ini"))));
}

TEST(TavolexLaunchTest, AllUsersGoThroughPkexecUnlessRootWithTheDisplayPassedOn) {
    // pkexec starts programs with a reduced environment, so the display has to be handed over as
    // an argument to env. A fixed value makes it recognisable below.
    qputenv("DISPLAY", ":7");
    const QString file = QStringLiteral("/tmp/tmpA b");
    EXPECT_EQ(TTavolex::AssociationToolCommand(QStringLiteral("/opt/p"), file, false, false),
              (QStringList{QStringLiteral("/opt/p/tavolex"), file}));
    // The third argument asks for all users and the fourth says that the caller is already root,
    // in which case the tool is started directly.
    EXPECT_EQ(TTavolex::AssociationToolCommand(QStringLiteral("/opt/p"), file, true, true),
              (QStringList{QStringLiteral("/opt/p/tavolex"), file}));
    const QStringList elevated =
        TTavolex::AssociationToolCommand(QStringLiteral("/opt/p"), file, true, false);
    // Five is the minimum: pkexec, env, one variable, the tool and the file. Further variables may
    // stand in between, so just the two ends are compared by position.
    ASSERT_GE(elevated.size(), 5);
    EXPECT_EQ(elevated.mid(0, 2), (QStringList{QStringLiteral("pkexec"), QStringLiteral("env")}));
    EXPECT_TRUE(elevated.contains(QStringLiteral("DISPLAY=:7")));
    EXPECT_EQ(elevated.mid(elevated.size() - 2), (QStringList{QStringLiteral("/opt/p/tavolex"), file}));
}

TEST(TavolexLaunchTest, MissingToolIsSilentAndTheRequestFileIsGone) {
    // Redirects TMPDIR as well, so the folder listed at the end holds nothing but what these two
    // calls leave there.
    ScopedXdgHome home;
    TTavolex::RequestLink(QStringLiteral("/opt/pelmora"), QStringLiteral(".PLMX"),
                          QStringLiteral("Pelmoraファイル"), QStringLiteral("/opt/pelmora.png"), 0, false);
    TTavolex::RequestUnlink(QStringLiteral(".PLMX"), true);
    EXPECT_TRUE(QDir(home.Temp()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
