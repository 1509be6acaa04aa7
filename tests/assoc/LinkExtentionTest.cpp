/*
 * Registers and removes associations in isolated folders and judges the outcome from two sides: by
 * what TLinkExtention and the written files say, and by what the desktop's command line tools
 * answer. The extension .PLMX leads to the type application/x-plmxfile and the entry
 * tavolex-plmxfile.desktop throughout. The first fixture covers the current user and all users.
 * The derived one adds PKEXEC_UID and a replaced account lookup, so that the folders of the
 * running user and those of the user who asked are different places. xdg-mime and
 * desktop-file-validate have to be installed.
 */
#include "assoc/LinkExtention.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "assoc/AssociationUser.h"
#include "assoc/LinkExtentionWinXp.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "support/ui/WindowTest.h"

namespace {

// The desktop's own tools answer what the association is, as a file manager would see it.
QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    // A tool that does not start or takes longer than 30 seconds fails the test, but the function
    // still returns whatever was printed.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    if (exitCode != nullptr)
        *exitCode = process.exitCode();
    // Error output is joined in, so an expected empty string also means that the tool had no
    // complaint.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

class LinkExtentionTest : public testing::Test {
protected:
    void SetUp() override {
        FHome.IsolateSystemFolders();
        FIcon = WriteTestIcon(FHome.Path(QStringLiteral("icon.png")));
    }
    // Every name gets the same content, so a different answer for another name comes from the name
    // alone.
    QString FileOfType(const QString& name) {
        const QString path = FHome.Path(name);
        WriteTestFile(path, QByteArray("[Project]\r\n"));
        return RunTool(QStringLiteral("xdg-mime"),
                       {QStringLiteral("query"), QStringLiteral("filetype"), path});
    }
    // Gives the name of the desktop entry that would open the type.
    QString DefaultOf(const QString& type) {
        return RunTool(QStringLiteral("xdg-mime"),
                       {QStringLiteral("query"), QStringLiteral("default"), type});
    }

    ScopedXdgHome FHome;
    QString FIcon;
    // The blank and the Japanese letters in the path put quoting and encoding to the test on the
    // way into the desktop entry and back out through GetCommand.
    const QString FCommand = QStringLiteral("\"/opt/メール 送信/pelmora\" \"%1\"");
};

TEST_F(LinkExtentionTest, RegisteredForTheUserTheDesktopOpensBothCasesWithIt) {
    TLinkExtention::Link(QStringLiteral(".PLMX"), FCommand, FIcon, 0, QStringLiteral("Pelmoraファイル"),
                         false);

    // One registration as ".PLMX" has to match file names in either case; the lookup by ".plmx"
    // further down checks the same for reading back.
    EXPECT_EQ(FileOfType(QStringLiteral("a.plmx")), QStringLiteral("application/x-plmxfile"));
    EXPECT_EQ(FileOfType(QStringLiteral("B.PLMX")), QStringLiteral("application/x-plmxfile"));
    EXPECT_EQ(DefaultOf(QStringLiteral("application/x-plmxfile")),
              QStringLiteral("tavolex-plmxfile.desktop"));
    // Starts at -1 so that the 0 expected below can only come from the tool's own exit code.
    int status = -1;
    const QString entry = FHome.DataHome() + QStringLiteral("/applications/tavolex-plmxfile.desktop");
    EXPECT_EQ(RunTool(QStringLiteral("desktop-file-validate"), {entry}, &status), QString());
    EXPECT_EQ(status, 0);

    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), FCommand);
    EXPECT_EQ(TLinkExtention::GetFileTypeName(QStringLiteral(".plmx")), QStringLiteral("Pelmoraファイル"));
    const TIconInfo icon = TLinkExtention::GetIconInfo(QStringLiteral(".PLMX"));
    EXPECT_EQ(icon.FileName, FIcon);
    EXPECT_EQ(icon.Index, 0);
    // The program is the first part of FCommand without its quotes, blank included, and without
    // the "%1".
    EXPECT_EQ(TLinkExtention::CreateLinkExtention()->GetProgramFile(QStringLiteral(".PLMX")),
              QStringLiteral("/opt/メール 送信/pelmora"));
    // Nothing went to the system's folders.
    EXPECT_TRUE(QDir(FHome.SystemDataDir()).isEmpty());
}

TEST_F(LinkExtentionTest, RemovalTakesOnlyItsOwnAssociation) {
    // Another program's association of another extension, and the user's own default for it.
    WriteTestFile(
        FHome.DataHome() + QStringLiteral("/applications/other.desktop"),
        QByteArray("[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=text/x-other;\n"));
    // The comment line and the foreign entry are there to be lost if the list were rebuilt instead
    // of edited.
    WriteTestFile(FHome.ConfigHome() + QStringLiteral("/mimeapps.list"),
                  QByteArray("# mine\n[Default Applications]\ntext/x-other=other.desktop\n"));
    TLinkExtention::Link(QStringLiteral(".PLMX"), FCommand, QString(), 0, QString(), false);
    // With an empty type name the name is made from the extension without its dot: ".PLMX" gives
    // "PLMXファイル".
    EXPECT_EQ(TLinkExtention::GetFileTypeName(QStringLiteral(".PLMX")), QStringLiteral("PLMXファイル"));
    EXPECT_EQ(TLinkExtention::GetIconInfo(QStringLiteral(".PLMX")).FileName, QString());

    TLinkExtention::Unlink(QStringLiteral(".PLMX"), false);
    // What the type falls back to depends on the installed MIME database, so the test only says
    // what it must no longer be.
    EXPECT_NE(FileOfType(QStringLiteral("a.plmx")), QStringLiteral("application/x-plmxfile"));
    EXPECT_NE(DefaultOf(QStringLiteral("application/x-plmxfile")),
              QStringLiteral("tavolex-plmxfile.desktop"));
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), QString());
    EXPECT_EQ(DefaultOf(QStringLiteral("text/x-other")), QStringLiteral("other.desktop"));
    // After Link and Unlink the list is byte for byte the one written above.
    EXPECT_EQ(ReadTestFile(FHome.ConfigHome() + QStringLiteral("/mimeapps.list")),
              QByteArray("# mine\n[Default Applications]\ntext/x-other=other.desktop\n"));

    // Removing what was never registered changes nothing and raises nothing.
    EXPECT_NO_THROW(TLinkExtention::Unlink(QStringLiteral(".NEVER"), false));
}

TEST_F(LinkExtentionTest, AllUsersWriteTheSystemFoldersAndClearTheUsersChoice) {
    // A user's own list takes precedence over the system's, so this choice of editor.desktop would
    // hide a registration for all users if it stayed.
    WriteTestFile(
        FHome.ConfigHome() + QStringLiteral("/mimeapps.list"),
        QByteArray(
            "[Default Applications]\napplication/x-plmxfile=editor.desktop\ntext/x-other=o.desktop\n"));
    TLinkExtention::Link(QStringLiteral(".PLMX"), FCommand, FIcon, 0, QStringLiteral("Pelmoraファイル"),
                         true);
    EXPECT_TRUE(
        QFile::exists(FHome.SystemDataDir() + QStringLiteral("/applications/tavolex-plmxfile.desktop")));
    EXPECT_TRUE(QFile::exists(FHome.SystemDataDir() + QStringLiteral("/mime/packages/tavolex-plmxfile.xml")));
    // The system's list holds just the new default, under its section header.
    EXPECT_EQ(ReadTestFile(FHome.SystemConfigDir() + QStringLiteral("/mimeapps.list")),
              QByteArray("[Default Applications]\napplication/x-plmxfile=tavolex-plmxfile.desktop\n"));
    // Only the line for the registered type is gone; the user's choice for text/x-other stays.
    EXPECT_EQ(ReadTestFile(FHome.ConfigHome() + QStringLiteral("/mimeapps.list")),
              QByteArray("[Default Applications]\ntext/x-other=o.desktop\n"));
    EXPECT_EQ(FileOfType(QStringLiteral("a.plmx")), QStringLiteral("application/x-plmxfile"));
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), FCommand);

    TLinkExtention::Unlink(QStringLiteral(".PLMX"), true);
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), QString());
}

TEST_F(LinkExtentionTest, AChangeThatCannotBeWrittenSaysSo) {
    // A file where the system's data folder should be: no one, not even root, can write below it.
    const QString blocked = FHome.Path(QStringLiteral("blocked"));
    WriteTestFile(blocked, QByteArray("x"));
    // Set after the fixture's SetUp, so this value is the one in force when Link looks for the
    // system's data folder.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(blocked));
    // Caught by hand instead of with EXPECT_THROW because the message is checked as well;
    // ADD_FAILURE covers the case that nothing is thrown.
    try {
        TLinkExtention::Link(QStringLiteral(".PLMX"), FCommand, FIcon, 0, QString(), true);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("レジストリを変更できませんでした。"));
    }
}

TEST_F(LinkExtentionTest, BadExtensionsTouchNothing) {
    // In turn: nothing at all, a dot alone, no leading dot, a path that would climb out of its
    // folder, and a blank inside.
    for (const char* ext : {"", ".", "PLMX", ".a/../b", ".p m"}) {
        EXPECT_THROW(TLinkExtention::Link(QString::fromLatin1(ext), FCommand, FIcon, 0, QString(), false),
                     IllegalExtException)
            << ext;
        EXPECT_THROW(TLinkExtention::Unlink(QString::fromLatin1(ext), false), IllegalExtException) << ext;
        // Reading does not throw for a bad extension; it answers as for one without an
        // association.
        EXPECT_EQ(TLinkExtention::GetCommand(QString::fromLatin1(ext)), QString()) << ext;
    }
    // Neither the folder nor the list came into being, so the extension is checked before anything
    // is written.
    EXPECT_FALSE(QDir(FHome.DataHome() + QStringLiteral("/applications")).exists());
    EXPECT_FALSE(QFile::exists(FHome.ConfigHome() + QStringLiteral("/mimeapps.list")));
}

// The tool started for all users through pkexec: root's HOME and XDG variables (the fixture's
// home), and PKEXEC_UID naming the user who asked, whose account the lookup gives.
class LinkExtentionThroughPkexecTest : public LinkExtentionTest {
protected:
    // The base SetUp goes first, because it prepares the home into which root's list is then
    // written.
    void SetUp() override {
        LinkExtentionTest::SetUp();
        qputenv("PKEXEC_UID", QByteArray::number(FAccount.Uid));
        // Root's own choice for the type, which the request is not about.
        WriteTestFile(FHome.ConfigHome() + QStringLiteral("/mimeapps.list"), RootsChoice);
    }
    // The environment belongs to the whole process; left set, the variable would make later tests
    // act for this account.
    void TearDown() override { qunsetenv("PKEXEC_UID"); }
    // The user's own choice of an editor of theirs for the type.
    void ChooseEditor() {
        WriteTestFile(UserData() + QStringLiteral("/applications/editor.desktop"),
                      QByteArray("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n"
                                 "MimeType=application/x-plmxfile;\n"));
        WriteTestFile(UserConfig() + QStringLiteral("/mimeapps.list"),
                      QByteArray("[Default Applications]\napplication/x-plmxfile=editor.desktop\n"
                                 "text/x-other=o.desktop\n"));
    }
    // The invoking user's folders are the XDG defaults below the account's home, since the XDG
    // variables in force describe root's.
    QString UserConfig() const { return FAccount.Home + QStringLiteral("/.config"); }
    QString UserData() const { return FAccount.Home + QStringLiteral("/.local/share"); }

    const QByteArray RootsChoice = "[Default Applications]\napplication/x-plmxfile=roots.desktop\n";
    // Carries the ids of whoever runs the tests, so no privilege is needed, but a home apart from
    // the one the XDG variables point to.
    TAssociationUser::TAccount FAccount{getuid(), getgid(), QString::fromLocal8Bit(qgetenv("USER")),
                                        FHome.Path(QStringLiteral("user"))};
    // The lambda reads FAccount at each call, so a test may replace the account after the fixture
    // is built. Any other uid finds no account.
    TAssociationUser::TLookupScope FLookup{
        [this](uid_t uid) { return uid == FAccount.Uid ? std::optional(FAccount) : std::nullopt; }};
};

TEST_F(LinkExtentionThroughPkexecTest, TheInvokingUsersOwnChoiceIsShownAndClearedNotRoots) {
    ChooseEditor();
    TLinkExtention::Link(QStringLiteral(".PLMX"), FCommand, FIcon, 0, QStringLiteral("Pelmoraファイル"),
                         true);
    EXPECT_EQ(ReadTestFile(UserConfig() + QStringLiteral("/mimeapps.list")),
              QByteArray("[Default Applications]\ntext/x-other=o.desktop\n"));
    // The list in the running user's own folder names the same type and has to survive unchanged.
    EXPECT_EQ(ReadTestFile(FHome.ConfigHome() + QStringLiteral("/mimeapps.list")), RootsChoice);
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), FCommand);
    // What the window shows as the current setting is that user's view.
    ChooseEditor();
    // The entry's "editor %f" is given back in the form that Link takes: the program quoted and
    // the file placeholder as "%1".
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), QStringLiteral("\"editor\" \"%1\""));
    EXPECT_EQ(TLinkExtention::GetFileTypeName(QStringLiteral(".PLMX")), QStringLiteral("Editor"));
}

TEST_F(LinkExtentionThroughPkexecTest, WithoutTheUsersAccountNoUsersFileIsTouched) {
    ChooseEditor();
    // The trailing x makes this no number, so the asking user cannot be determined.
    qputenv("PKEXEC_UID", "4294967295x");
    TLinkExtention::Link(QStringLiteral(".PLMX"), FCommand, FIcon, 0, QString(), true);
    EXPECT_EQ(ReadTestFile(FHome.ConfigHome() + QStringLiteral("/mimeapps.list")), RootsChoice);
    // The registration for all users still succeeds, and the editor chosen in that user's folder
    // is not consulted.
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), FCommand);
    // A registration for the current user needs to know who that is, so without the account it is
    // refused.
    EXPECT_THROW(TLinkExtention::Link(QStringLiteral(".PLMX"), FCommand, FIcon, 0, QString(), false),
                 LinkException);
}

// Only root can act for another user; as root, the tool edits that user's files as them.
TEST_F(LinkExtentionThroughPkexecTest, AsRootTheUsersFilesAreEditedAsTheUserAndStayTheirs) {
    // GTEST_SKIP leaves the test at once and reports it as skipped, not failed.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, as pkexec gives it";
    // nobody, with a home in the fixture's folder that nobody can reach.
    FAccount = {65534, 65534, QStringLiteral("nobody"), FHome.Path(QStringLiteral("nobody"))};
    // Has to equal the uid in FAccount, or the lookup would find no account.
    qputenv("PKEXEC_UID", "65534");
    ChooseEditor();
    // Others get only the right to pass through the folder: nobody can then reach a known path
    // below it without being able to list it.
    ASSERT_TRUE(QFile::setPermissions(FHome.Root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ExeGroup | QFile::ExeOther));
    // ChooseEditor ran as root, so the folders and files it created belong to root until each one
    // is handed over here.
    for (const QString& path : {FAccount.Home, FAccount.Home + QStringLiteral("/.local"), UserData(),
                                UserData() + QStringLiteral("/applications"),
                                UserData() + QStringLiteral("/applications/editor.desktop"), UserConfig(),
                                UserConfig() + QStringLiteral("/mimeapps.list")})
        ASSERT_EQ(chown(QFile::encodeName(path).constData(), 65534, 65534), 0) << path.toStdString();

    TLinkExtention::Link(QStringLiteral(".PLMX"), FCommand, FIcon, 0, QString(), true);
    const QFileInfo choices(UserConfig() + QStringLiteral("/mimeapps.list"));
    EXPECT_EQ(ReadTestFile(choices.filePath()),
              QByteArray("[Default Applications]\ntext/x-other=o.desktop\n"));
    // A file replaced by root would belong to root afterwards, and the user could no longer edit
    // their own choices.
    EXPECT_EQ(choices.ownerId(), 65534u);
    EXPECT_EQ(choices.groupId(), 65534u);
    // Acting as the user has to end with that user's files; the system's list, checked next, is
    // still root's.
    EXPECT_EQ(geteuid(), 0u);
    EXPECT_EQ(QFileInfo(FHome.SystemConfigDir() + QStringLiteral("/mimeapps.list")).ownerId(), 0u);

    // A link of theirs to a file only root may write leads nowhere: it is edited as them.
    const QString rootsOnly = FHome.Path(QStringLiteral("roots-only.list"));
    WriteTestFile(rootsOnly, "[Default Applications]\napplication/x-plmxfile=x.desktop\n");
    // Readable and writable by its owner, root, alone, so an edit carried out as nobody fails on
    // it.
    ASSERT_TRUE(QFile::setPermissions(rootsOnly, QFile::ReadOwner | QFile::WriteOwner));
    // QFile::link does not replace an existing file, so the list has to go first.
    QFile::remove(choices.filePath());
    ASSERT_TRUE(QFile::link(rootsOnly, choices.filePath()));
    TLinkExtention::Unlink(QStringLiteral(".PLMX"), true);
    // Followed as root, the link would have cost this file its x-plmxfile line.
    EXPECT_EQ(ReadTestFile(rootsOnly),
              QByteArray("[Default Applications]\napplication/x-plmxfile=x.desktop\n"));
    // The link itself also remains and was not replaced by a regular file.
    EXPECT_TRUE(QFileInfo(choices.filePath()).isSymLink());
}

}  // namespace
