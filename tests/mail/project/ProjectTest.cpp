/*
 * Exercises a whole mail project: CSV source, server list, mail, extraction conditions, save
 * targets and column widths, kept together in one INI-style file. Fill builds a project with
 * telling values, and the tests send it through save, load, Assign and Equals. Saving merges into
 * the file already there, so foreign keys stay while the project's own outdated numbered keys go.
 * Failed loads and saves must leave both the project and the old file as they were. The tests at
 * the end use very large counts and thousands of sections.
 */
#include "mail/project/Project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "platform/Exception.h"
#include "support/FileTest.h"
#include "support/ProcessLimits.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "text/encoding/StringUtils.h"
#include "text/ini/IniFile.h"

namespace {

// An empty password also turns authentication off and clears the user ID, so such a server passes
// its own Check and its file text holds nothing that changes from save to save.
std::unique_ptr<TNamedMailServerConfig> Server(const QString& name, const QString& host,
                                               const QString& password) {
    auto server = std::make_unique<TNamedMailServerConfig>(name);
    server->SetSmtpServer(host);
    server->SetSmtpServerPort(587);
    server->SetSmtpAuthType(password.isEmpty() ? 0 : 1);
    server->SetSmtpUserID(password.isEmpty() ? QString() : QStringLiteral("user"));
    server->SetSmtpPassword(password);
    return server;
}

// A project with something in every field; passwords only when asked, since they are written
// under a fresh nonce each time.
void Fill(TProject& project, bool withPasswords) {
    project.SetCsvFileName(QStringLiteral("/data/顧客 一覧.csv"));
    project.SetCsvFirstLineIsTitle(true);
    // Held by reference, because the project has no setter call here: a copy of the list would
    // take the servers and be lost.
    TNamedMailServerConfigList& servers = project.GetNamedMailServerConfigList();
    servers.Add(Server(QStringLiteral("社内"), QStringLiteral("mail.example.jp"),
                       withPasswords ? QStringLiteral("秘密 pass") : QString()));
    servers.Add(Server(QStringLiteral("backup"), QStringLiteral("smtp.example.com"), QString()));
    servers.SetItemIndex(1);

    // The project hands out its own mail object, so these edits reach it without being set back.
    const IMailDataPtr mail = project.GetMailData();
    mail->SetFrom(EMail::CreateMailAddressPair(QStringLiteral("営業部"), QStringLiteral("sales@example.jp")));
    mail->AddRecipients(QStringLiteral("<#p col=A>"), QStringLiteral("<#p col=B>"));
    mail->AddCc(QStringLiteral("控え"), QStringLiteral("copy@example.jp"));
    mail->AddAttached(EMail::CreateMailDataAttached(
        QStringLiteral("/data/案内.pdf"), QStringLiteral("案内.pdf"), QStringLiteral("application/pdf")));
    // The comma here, the quotes in the subject and the line breaks in the body would upset a
    // line-based file if they were written without escaping.
    mail->AddHeader(QStringLiteral("X-Campaign"), QStringLiteral("spring, 2026"));
    mail->SetSubject(QStringLiteral("ご案内 \"春\""));
    mail->SetBody(QStringLiteral("<#p col=A> 様\r\n\r\nいつもありがとうございます。\r\n"));

    const ICsvExtractionConditionItemPtr condition =
        CsvExtractionConditionItem::Create(2, QStringLiteral("東京, 大阪"), 0);
    // A condition nested in another one, so that saving, copying and comparing must all descend
    // into child items.
    condition->GetItems()->Add(CsvExtractionConditionItem::Create(3, QStringLiteral("x"), 2));
    project.GetExtractionConditionItems()->Add(condition);
    project.SetAutoCsvExtraction(true);

    TSendMailSaveInfoList targets;
    targets.SetItem(TSendMailSaveInfoList::Sent, {true, QStringLiteral("/data/送信済み.csv"), 1});
    // The list of targets is a separate value, so unlike the mail it has to be handed back after a
    // change.
    project.SetSendMailSaveInfoList(targets);
    project.SetCheckedRows({1, 3, 7});
    project.SetStartingResotredColSize(true);
    project.SetStartingResotredColSizes({0, 0, 120, 64});
    // Index 1 and the retry count 0 below differ from the defaults 0 and 3, so a loader that
    // skipped them would be noticed.
    project.SetCodePageIndex(1);
    project.SetConnectionRetryCount(0);
}

class ProjectTest : public TFileTest {
protected:
    // Saved passwords are readable under this home alone, so each test must load what it saved
    // itself.
    ScopedXdgHome FHome;
};

TEST_F(ProjectTest, MissingFileGivesDefaults) {
    TProject project;
    // A missing file is no error: the project takes the name, holds defaults and creates nothing
    // on disk.
    project.LoadFromFile(Path("none.plmx"));
    TProject fresh;
    EXPECT_EQ(project.GetFileName(), Path("none.plmx"));
    EXPECT_EQ(project.GetNamedMailServerConfigList().GetItemIndex(), -1);
    EXPECT_EQ(project.GetCodePage(), 50220);
    EXPECT_EQ(project.GetConnectionRetryCount(), 3);
    EXPECT_EQ(project.GetSendMailSaveInfoList(), TSendMailSaveInfoList());
    fresh.Assign(project);
    EXPECT_TRUE(fresh.Equals(project));
    EXPECT_FALSE(QFile::exists(Path("none.plmx")));
}

TEST_F(ProjectTest, SavedProjectReadsBackEqual) {
    TProject project;
    Fill(project, true);
    project.SaveToFile(Path("p.plmx"));
    EXPECT_EQ(project.GetFileName(), Path("p.plmx"));
    const QByteArray bytes = ReadTestFile(Path("p.plmx"));
    // The byte order mark tells the loader that the file is UTF-8; without it the system code page
    // is used.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF["));
    // The file is UTF-8, so a password written in clear would appear as exactly these bytes.
    EXPECT_FALSE(bytes.contains(QStringLiteral("秘密").toUtf8()));

    TProject loaded;
    loaded.LoadFromFile(Path("p.plmx"));
    EXPECT_TRUE(loaded.Equals(project));
    EXPECT_EQ(loaded.GetNamedMailServerConfigList().GetItems(0)->GetSmtpPassword(),
              QStringLiteral("秘密 pass"));
}

TEST_F(ProjectTest, GoldenFile) {
    TProject project;
    Fill(project, false);
    project.SaveToFile(Path("golden.plmx"));
    const QString golden = QStringLiteral(PELMORA_TEST_DATA "/Project.plmx");
    // Compared byte for byte, so a change in key order, escaping or line ends fails here even when
    // a round trip still works. This needs the project without passwords, as a protected one
    // differs on each save.
    EXPECT_EQ(ReadTestFile(Path("golden.plmx")), ReadTestFile(golden));

    TProject loaded;
    loaded.LoadFromFile(golden);
    project.LoadFromFile(golden);  // same file name on both sides
    EXPECT_TRUE(loaded.Equals(project));
    EXPECT_EQ(loaded.GetMailData()->GetSubject(), QStringLiteral("ご案内 \"春\""));
    EXPECT_EQ(loaded.GetCheckedRows(), (QList<int>{1, 3, 7}));
}

TEST_F(ProjectTest, EveryFieldIsCopiedAndCompared) {
    // Each entry changes one thing in a copy of the filled project, and the index printed on
    // failure tells which. A new project field is covered once it has a value in Fill and an entry
    // here.
    const std::function<void(TProject&)> changes[] = {
        [](TProject& p) { p.SetCsvFileName("other.csv"); },
        [](TProject& p) { p.SetCsvFirstLineIsTitle(false); },
        [](TProject& p) { p.GetNamedMailServerConfigList().SetItemIndex(0); },
        [](TProject& p) { p.GetNamedMailServerConfigList().GetItems(1)->SetSmtpServerPort(25); },
        [](TProject& p) { p.GetMailData()->SetSubject("changed"); },
        [](TProject& p) { p.GetExtractionConditionItems()->GetItems(0)->SetWord("changed"); },
        [](TProject& p) { p.GetExtractionConditionItems()->GetItems(0)->GetItems()->Clear(); },
        [](TProject& p) { p.SetAutoCsvExtraction(false); },
        [](TProject& p) {
            // Works on a copy of the targets, so the change counts only after it is set back.
            TSendMailSaveInfoList targets = p.GetSendMailSaveInfoList();
            targets.SetItem(1, {true, "/data/送信済み.CSV", 1});
            p.SetSendMailSaveInfoList(targets);
        },
        [](TProject& p) {
            p.SetCheckedRows({1, 3});
        },
        [](TProject& p) { p.SetStartingResotredColSize(false); },
        [](TProject& p) { p.SetAutoSelectRowAll(true); },
        [](TProject& p) {
            // One width differs by one, 65 for 64, so comparing just the number of widths would
            // not be enough.
            p.SetStartingResotredColSizes({0, 0, 120, 65});
        },
        [](TProject& p) { p.SetCodePageIndex(0); },
        [](TProject& p) { p.SetConnectionRetryCount(9); },
    };
    TProject original;
    Fill(original, true);
    for (size_t i = 0; i < std::size(changes); ++i) {
        TProject changed;
        changed.Assign(original);
        // Equality before the change ensures that the difference found afterwards comes from that
        // change alone.
        ASSERT_TRUE(changed.Equals(original)) << i;
        changes[i](changed);
        EXPECT_FALSE(changed.Equals(original)) << i;  // also shows the copy shares nothing
        EXPECT_FALSE(original.Equals(changed)) << i;
        TProject copy;
        copy.Assign(changed);
        EXPECT_TRUE(copy.Equals(changed)) << i;
    }
}

TEST_F(ProjectTest, ValuesAreCorrectedWhileLoading) {
    // CODEPAGE is an index: 1 means 65001, and the invalid 5 falls back to 50220. Retry counts
    // from 0 to 9 are kept, and anything else, such as 10 or -1, becomes 3.
    const struct {
        const char* text;
        int codePage;
        int retries;
        // A row that is no number turns into -1 and keeps its place, so "1,3,x" gives three
        // entries; an empty value gives none.
        QList<int> rows;
        // A missing width inside the count becomes 50, so sizes 0 and 2 of three load as 10, 50,
        // 30. A huge ColSize is cut to the number of keys in the section: ColSize and ColSize0
        // make two, giving 10 and 50.
        QList<int> widths;
    } cases[] = {
        {"[MAI]\r\nCODEPAGE=5\r\n", 50220, 3, {}, {}},
        {"[MAI]\r\nCODEPAGE=1\r\n[ConnectionRetryCount]\r\nConnectionRetryCount=0\r\n", 65001, 0, {}, {}},
        {"[ConnectionRetryCount]\r\nConnectionRetryCount=9\r\n", 50220, 9, {}, {}},
        {"[ConnectionRetryCount]\r\nConnectionRetryCount=10\r\n", 50220, 3, {}, {}},
        {"[ConnectionRetryCount]\r\nConnectionRetryCount=-1\r\n", 50220, 3, {}, {}},
        {"[CSV]\r\nCsvCheckedRow=1,3,x\r\n", 50220, 3, {1, 3, -1}, {}},
        {"[CSV]\r\nCsvCheckedRow=\r\n", 50220, 3, {}, {}},
        {"[RestoreColSize]\r\nColSize=3\r\nColSize0=10\r\nColSize2=30\r\n", 50220, 3, {}, {10, 50, 30}},
        {"[RestoreColSize]\r\nColSize=-1\r\nColSize0=10\r\n", 50220, 3, {}, {}},  // no range error
        {"[RestoreColSize]\r\nColSize=2000000000\r\nColSize0=10\r\n", 50220, 3, {}, {10, 50}},
    };
    for (const auto& c : cases) {
        WriteTestFile(Path("v.plmx"), c.text);
        TProject project;
        project.LoadFromFile(Path("v.plmx"));
        EXPECT_EQ(project.GetCodePage(), c.codePage) << c.text;
        EXPECT_EQ(project.GetConnectionRetryCount(), c.retries) << c.text;
        EXPECT_EQ(project.GetCheckedRows(), c.rows) << c.text;
        EXPECT_EQ(project.GetStartingResotredColSizes(), c.widths) << c.text;
    }
}

TEST_F(ProjectTest, SaveMergesIntoTheExistingFile) {
    TProject project;
    Fill(project, true);
    // Added so that a third server section exists on disk, which the later save with two servers
    // has to remove.
    project.GetNamedMailServerConfigList().Add(Server("third", "third.example.jp", "third-secret"));
    project.SaveToFile(Path("m.plmx"));

    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(Path("m.plmx")));
    // A key and a section the project does not know; a save that rewrote the file from scratch
    // would lose both.
    ini.WriteString("CSV", "FutureKey", "kept");
    ini.WriteString("Future", "Key", "kept too");
    ini.SaveToFile(Path("m.plmx"), 932, false);  // another encoding: the merge reads it as stored

    TProject smaller;
    smaller.LoadFromFile(Path("m.plmx"));
    smaller.GetNamedMailServerConfigList().Delete(2);
    // Going from four widths to two makes ColSize2 and ColSize3 stale. The save must drop those
    // while leaving the unknown key in the CSV section alone.
    smaller.SetStartingResotredColSizes({0, 0});
    smaller.SaveToFile(Path("m.plmx"));

    ASSERT_TRUE(ini.LoadFromFile(Path("m.plmx")));
    // The save returns the file to UTF-8 with its mark, although the file it merged into was in
    // code page 932.
    EXPECT_TRUE(ini.GetHadBom());
    EXPECT_EQ(ini.ReadString("CSV", "FutureKey", ""), "kept");
    EXPECT_EQ(ini.ReadString("Future", "Key", ""), "kept too");
    EXPECT_FALSE(ini.SectionExists("SendMailParam2"));
    EXPECT_EQ(ini.ReadSection("RestoreColSize"),
              (QStringList{"StartingResotredColSize", "ColSize", "ColSize0", "ColSize1"}));
    EXPECT_EQ(ini.ReadString("CSV", "FileName", ""), QStringLiteral("/data/顧客 一覧.csv"));
}

TEST_F(ProjectTest, FailuresLeaveTheProjectAsItWas) {
    TProject project;
    Fill(project, false);
    project.SaveToFile(Path("keep.plmx"));
    // A snapshot to compare with after the failures, since the project under test is the one that
    // must not change.
    TProject before;
    before.Assign(project);

    // Three ways to fail: a missing parent folder, then a folder in place of the file for loading
    // and for saving. A missing file loads as defaults, but a folder at that path is an error. The
    // file name stays "keep.plmx", so a new name may be taken over only after success.
    EXPECT_THROW(project.SaveToFile(Path("no/such/dir/x.plmx")), EInOutError);
    ASSERT_TRUE(QDir(Folder()).mkdir("folder.plmx"));
    EXPECT_THROW(project.LoadFromFile(Path("folder.plmx")), EInOutError);
    EXPECT_THROW(project.SaveToFile(Path("folder.plmx")), EInOutError);
    EXPECT_TRUE(project.Equals(before));
    EXPECT_EQ(project.GetFileName(), Path("keep.plmx"));
}

// A save that runs out of room (a file-size limit in a child process, failing the write as a full
// disk does) keeps the old file and names the system's reason.
TEST_F(ProjectTest, ASaveOutOfRoomKeepsTheOldFileAndNamesTheReason) {
    const QString path = Path("keep.plmx");
    TProject project;
    Fill(project, false);
    project.SaveToFile(path);
    // In the fast style the child is forked at this point and starts with the project and the
    // saved file already in place. The size limit and the changed body end with the child, so the
    // parent is unaffected and sees only the exit code.
    testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(SaveOutOfRoom(path, 1024,
                              [&] {
                                  // 4000 characters of three UTF-8 bytes each make 12000 bytes,
                                  // far beyond the limit of 1024, so the write is bound to fail.
                                  project.GetMailData()->SetBody(QString(4000, u'本'));
                                  project.SaveToFile(path);
                              }),
                testing::ExitedWithCode(0), "");
}

TEST_F(ProjectTest, FileWithoutByteOrderMarkIsReadInTheSystemCodePage) {
    // This half relies on the tests running with UTF-8 as the system encoding.
    WriteTestFile(Path("utf8.plmx"), "[CSV]\r\nFileName=\xE9\xA1\xA7\xE5\xAE\xA2.csv\r\n");  // 顧客 in UTF-8
    TProject project;
    project.LoadFromFile(Path("utf8.plmx"));
    EXPECT_EQ(project.GetCsvFileName(), QStringLiteral("顧客.csv"));

    // Probes the converter with the same four bytes the next file uses. Skipping here gives up
    // just the Shift_JIS half, as the UTF-8 half has already run.
    if (TStringUtils::ToUnicode(QByteArray("\x8C\xDA\x8B\x71"), 932) != QStringLiteral("顧客"))
        GTEST_SKIP() << "the CP932 converter is not linked in yet";
    WriteTestFile(Path("sjis.plmx"), "[CSV]\r\nFileName=\x8C\xDA\x8B\x71.csv\r\n");  // 顧客 in Shift_JIS
    // The byte 8C cannot begin a UTF-8 character, so this name comes out right only when the file
    // is read as Shift_JIS.
    project.LoadFromFile(Path("sjis.plmx"));
    EXPECT_EQ(project.GetCsvFileName(), QStringLiteral("顧客.csv"));
}

TEST_F(ProjectTest, CheckReportsTheFirstFailingRule) {
    // The first rule looks on the disk, so a real CSV file is needed before the later rules can be
    // reached. Each step then repairs one fault and uncovers the next: file, selected server, the
    // server's own settings, the mail.
    WriteTestFile(Path("rows.csv"), "a,b\r\n");
    TProject project;
    EXPECT_FALSE(project.Check());
    EXPECT_EQ(project.GetErrorMessage(), QStringLiteral("CSVファイルが見つかりません。"));
    project.SetCsvFileName(Folder());  // a folder is no CSV file
    EXPECT_FALSE(project.Check());
    EXPECT_EQ(project.GetErrorMessage(), QStringLiteral("CSVファイルが見つかりません。"));

    project.SetCsvFileName(Path("rows.csv"));
    EXPECT_FALSE(project.Check());
    EXPECT_EQ(project.GetErrorMessage(), QStringLiteral("使用するメールサーバーが選択されていません。"));

    // It has a name but no host, so the message comes from the server's own Check and is passed up
    // by the project.
    project.GetNamedMailServerConfigList().Add(std::make_unique<TNamedMailServerConfig>("empty"));
    project.GetNamedMailServerConfigList().SetItemIndex(0);
    EXPECT_FALSE(project.Check());
    EXPECT_EQ(project.GetErrorMessage(), QStringLiteral("SMTPサーバーが設定されていません。"));

    project.GetNamedMailServerConfigList().GetItems(0)->SetSmtpServer("mail.example.jp");
    EXPECT_FALSE(project.Check());
    const IMailDataPtr mail = project.GetMailData();
    // Run directly so that the project's message can be compared with the mail's own, without
    // repeating its text here.
    mail->Check();
    EXPECT_EQ(project.GetErrorMessage(), mail->GetErrorMessage());
    EXPECT_FALSE(project.GetErrorMessage().isEmpty());

    mail->SetFrom(EMail::CreateMailAddressPair("", "from@example.jp"));
    mail->AddRecipients("", "to@example.jp");
    EXPECT_TRUE(project.Check());
    // A Check that passes must also clear the message left by the failed one before it.
    EXPECT_EQ(project.GetErrorMessage(), "");
}

TEST_F(ProjectTest, SettersKeepTheirRanges) {
    TProject project;
    // Only index 1 selects 65001; 2 and -1 fall back to 0, which is 50220.
    for (const auto& [index, kept] : {std::pair{1, 1}, {0, 0}, {2, 0}, {-1, 0}}) {
        project.SetCodePageIndex(index);
        EXPECT_EQ(project.GetCodePageIndex(), kept);
        EXPECT_EQ(project.GetCodePage(), kept == 1 ? 65001 : 50220);
    }
    for (const auto& [count, kept] : {std::pair{0, 0}, {9, 9}, {10, 3}, {-1, 3}}) {
        project.SetConnectionRetryCount(count);
        EXPECT_EQ(project.GetConnectionRetryCount(), kept);
    }
    const IMailDataPtr mail = EMail::CreateMailData();
    project.SetMailData(mail);
    // Changing the object after handing it in has no effect on the project; later edits must go
    // through GetMailData.
    mail->SetSubject("later");
    EXPECT_EQ(project.GetMailData()->GetSubject(), "");  // stored as a clone
    project.GetMailData()->SetSubject("held");
    EXPECT_EQ(project.GetMailData()->GetSubject(), "held");  // handed out as itself
}

}  // namespace

namespace {

// Files of hostile size, as a damaged or crafted project may be: every load and save ends, with the
// content intact.
TEST_F(ProjectTest, ThousandsOfServerSectionsUnderAHugeCountLoadWhole) {
    // This section and the 8000 numbered ones make 8001 sections, and the count of 2147483647 is
    // cut to that. The last server, index 8000, thus has no section of its own and holds defaults.
    QByteArray text = "\xEF\xBB\xBF[SendMailParam]\r\nCount=2147483647\r\nItemIndex=7999\r\n";
    for (int i = 0; i < 8000; ++i)
        text += QStringLiteral("[SendMailParam%1]\r\nName=n%1\r\nSmtpServer=h%1\r\n").arg(i).toUtf8();
    WriteTestFile(Path("many.plmx"), text);

    TProject project;
    project.LoadFromFile(Path("many.plmx"));
    // A reference to the live list, so it also reflects the deletion below and can serve as the
    // expected value at the end.
    const TNamedMailServerConfigList& servers = project.GetNamedMailServerConfigList();
    EXPECT_EQ(servers.GetCount(), 8001);  // the huge count is bounded by the sections of the file
    for (const int i : {0, 1, 4567, 7999}) {
        EXPECT_EQ(servers.GetItems(i)->GetName(), QStringLiteral("n%1").arg(i));
        EXPECT_EQ(servers.GetItems(i)->GetSmtpServer(), QStringLiteral("h%1").arg(i));
    }
    EXPECT_EQ(servers.GetSelectedItem()->GetName(), "n7999");

    // Removes the surplus default server, leaving the 8000 that came from real sections; the
    // selected index 7999 is then the last one.
    project.GetNamedMailServerConfigList().Delete(8000);
    project.SaveToFile(Path("many.plmx"));
    TProject back;
    back.LoadFromFile(Path("many.plmx"));
    EXPECT_TRUE(back.GetNamedMailServerConfigList().Equals(servers));
}

TEST_F(ProjectTest, SavingOverTensOfThousandsOfStaleNumberedKeysLeavesNone) {
    // Each numbered family gets 10000 entries, far more than the filled project has, so nearly all
    // of them are stale by the time of the save.
    QByteArray text = "\xEF\xBB\xBF[MailData]\r\nToCount=10000\r\n";
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("ToName%1=n%1\r\nToAddress%1=a%1@example.jp\r\n").arg(i).toUtf8();
    text += "[ExtractionCondition]\r\nItemCount=10000\r\n";
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("Item%1=x\r\n").arg(i).toUtf8();
    text += "[RestoreColSize]\r\nColSize=10000\r\n";
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("ColSize%1=9\r\n").arg(i).toUtf8();
    text += "[SendMailParam]\r\nCount=10000\r\n";
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("[SendMailParam%1]\r\nName=n%1\r\n").arg(i).toUtf8();
    WriteTestFile(Path("stale.plmx"), text);

    TProject project;
    // Gives one recipient, one top-level condition, four widths and two servers, so beyond those
    // few everything numbered has to go.
    Fill(project, false);
    project.SaveToFile(Path("stale.plmx"));

    TMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(Path("stale.plmx")));
    EXPECT_EQ(ini.ReadSections().size(), 11);  // the nine project sections and the two servers
    const QStringList mailKeys = ini.ReadSection("MailData");
    EXPECT_TRUE(mailKeys.contains("ToName0"));
    EXPECT_FALSE(mailKeys.contains("ToName1"));
    EXPECT_FALSE(mailKeys.contains("ToAddress9999"));
    EXPECT_EQ(ini.ReadSection("ExtractionCondition"),
              (QStringList{"ItemCount", "Item0", "AutoCsvExtraction"}));
    // Two fixed keys, StartingResotredColSize and ColSize, plus ColSize0 to ColSize3.
    EXPECT_EQ(ini.ReadSection("RestoreColSize").size(), 2 + 4);
    TProject back;
    back.LoadFromFile(Path("stale.plmx"));
    // Reading back as equal shows that the cleanup took none of the keys still in use.
    EXPECT_TRUE(back.Equals(project));
}

}  // namespace
