// The send road without its main window: the checks before any mail is built, and the unattended
// run through the real build and send windows (offscreen) against the real SMTP peer, driven by a
// host that stands in for the main window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

#include "mail/project/AutoExecFile.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "support/Peers.h"
#include "support/ProtocolLog.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "ui/sendrun/SendMailPreparation.h"
#include "ui/sendrun/SendMailWindows.h"

namespace {

const QString User = QStringLiteral("sender@example.jp");
// A space, an accented letter and Japanese characters show that the login survives encoding; the
// peer is started with the same value.
const QString Password = QStringLiteral("p@ss wörd-秘密");

// The main window as the road sees it: its project, CSV path and checked rows, and a record of
// what the road made it show and do.
class TTestHost : public ISendMailPreparationHost {
public:
    // Only a reference is kept, so the CSV object must outlive the host.
    explicit TTestHost(TGlobalCsv& csv) : FCsv(csv) {}

    TProject& GetProject() override { return FProject; }
    QString GetCsvPath() const override { return FCsvPath; }
    QList<int> GetCheckedRows() const override { return FRows; }
    bool HasCheckedRows() const override { return !FRows.isEmpty(); }
    // Messages keeps the text, while Events keeps the kind of message in sequence with the other
    // calls, so a test can check both wording and order. With no answer queued the reply is Ok, so
    // a test queues one only to answer otherwise.
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons /*buttons*/) override {
        Messages << text;
        Events << (type == TMsgDlgType::Confirmation ? "confirm" : "warn");
        if (FAnswers.empty())
            return TModalResult::Ok;
        const TModalResult answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    // Besides the page, the record tells whether the path field was pointed at, which happens only
    // for the check of the CSV file.
    void ShowFailedCheck(TSendMailCheck check) override {
        Events << (check == TSendMailCheck::CsvFile ? "csv page, path" : "csv page");
    }
    bool ValidateTemplate() override {
        Events << "template";
        return TemplateValid;
    }
    void EditServerList() override { Events << "servers"; }
    // Only the call is recorded: there is no form here, and the tests change the project directly.
    void FormToProject() override { Events << "form to project"; }
    // As the window opens a project: the CSV it names is loaded when it is a file, and its
    // checked rows are taken.
    void LoadProjectFile(const QString& fileName) override {
        FProject.LoadFromFile(fileName);
        // The earlier CSV is dropped first, so a project whose file is missing cannot go on with
        // the rows of the one before.
        FCsv.SetCsv(nullptr);
        // Set before loading, so that the file is read with the right view of its first line.
        FCsv.SetCsvFirstLineIsTitle(FProject.IsCsvFirstLineIsTitle());
        FCsvPath = FProject.GetCsvFileName();
        QString error;
        // isFile turns away an empty path and a folder as well as a missing file. The checked rows
        // are taken only after the load has succeeded.
        if (QFileInfo(FCsvPath).isFile() && FCsv.LoadCsv(FCsvPath, error))
            FRows = FProject.GetCheckedRows();
    }
    bool LoadCsvFile(const QString& fileName) override {
        FCsvPath = fileName;
        QString error;
        return FCsv.LoadCsv(fileName, error);
    }
    // Lets the windows paint and react while the road is waiting.
    void Pump() override { QCoreApplication::processEvents(); }

    void Answer(TModalResult answer) { FAnswers.push_back(answer); }

    TProject FProject;
    QString FCsvPath;
    QList<int> FRows;
    bool TemplateValid = true;
    QStringList Messages;
    QStringList Events;

private:
    TGlobalCsv& FCsv;
    std::deque<TModalResult> FAnswers;
};

// Wires the road to its surroundings: FRoad asks FHost for project, CSV path and rows, opens the
// build and send windows through FWindows, and those windows are answered by FServices. What the
// peer receives ends up in FSpool. The CSV and the settings are process-wide, so TearDown puts
// them back for the next test.
class SendMailPreparationTest : public ::testing::Test {
protected:
    // Runs once before the first test, so the cost of obtaining the certificates falls outside the
    // waits with a time limit.
    static void SetUpTestSuite() { TTestCerts::Get(); }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test starts without a
        // spool folder.
        ASSERT_TRUE(FSpool.isValid());
        FSettings.SetSendMailConfirmDialog(false);
        // No delay for cancelling, as nobody is there to cancel.
        FSettings.SetSendCancelSecond(0);
        FSettings.SetLogAutoSaveDir(LogDir() + "/");
    }
    void TearDown() override {
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(false);
        TConfigFile::Clear();
    }

    QString LogDir() const { return FHome.Path("LOG"); }
    // An empty host gives a server that fails its own check, which the first test uses; otherwise
    // the result is ready to be handed to a project's server list.
    static std::unique_ptr<TNamedMailServerConfig> Server(const QString& host, int port) {
        auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("テスト用サーバ"));
        server->SetSmtpServer(host);
        server->SetSmtpServerPort(port);
        server->SetSmtpAuthType(1);
        server->SetSmtpUserID(User);
        server->SetSmtpPassword(Password);
        return server;
    }
    // The dialogs of the road run as the user would leave them: each shown until it closes itself.
    void LetTheWindowsRun(int count) {
        // One answer is queued per window, so the count has to match the number of windows the run
        // will open.
        for (int i = 0; i < count; ++i)
            FServices.AnswerDialog([](QDialog& dialog) {
                // The dialog is shown rather than executed; WaitUntil handles the events until the
                // window hides itself, for at most 60 seconds each.
                dialog.show();
                EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }, 60000));
                return dialog.result();
            });
    }
    QStringList Arrived() const {
        QStringList recipients;
        // Sorting by name gives the files a fixed order, which a comparison of the recipient list
        // needs.
        for (const QString& name : QDir(FSpool.path()).entryList({"*.json"}, QDir::Files, QDir::Name)) {
            QFile f(FSpool.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            // These are the recipients the peer was given in the SMTP dialogue, not those read
            // from the To header.
            for (const auto& to : QJsonDocument::fromJson(f.readAll()).object()["rcpt_tos"].toArray())
                recipients << to.toString();
        }
        return recipients;
    }

    ScopedXdgHome FHome;
    TTestUiServices FServices;
    QTemporaryDir FSpool;
    // The process-wide settings, as start-up hands them over; the last test's are gone.
    TConfigFile& FSettings = TConfigFile::GetInstance();
    TTestHost FHost{TGlobalCsv::GetInstance()};
    TSendMailWindows FWindows{nullptr, FSettings};
    // Built from the host, the windows and the settings above, so it must be declared after them:
    // members are constructed in the order of their declaration.
    TSendMailPreparation FRoad{FHost, FWindows, FSettings, TGlobalCsv::GetInstance()};
};

TEST_F(SendMailPreparationTest, NothingIsBuiltBeforeEveryCheckPassedAndTheFirstFailureSaysWhere) {
    const QString csv = FHome.Path("members.csv");
    WriteTestFile(csv, "1,山田 太郎,yamada@example.jp\r\n");
    // A folder whose name looks like a CSV file: it exists, so only a check for a regular file
    // turns it away.
    QDir().mkpath(FHome.Path("folder.csv"));
    auto invalid = Server(QString(), 25);
    // The expected reason is taken from the server itself, after Check has run, so the test does
    // not repeat its wording.
    const QString invalidReason = invalid->Check() ? QString() : invalid->GetErrorMessage();
    ASSERT_FALSE(invalidReason.isEmpty());
    // Each case gives one change to a common starting state and the full record it must leave.
    // Read in order, the events show the sequence of checks: CSV file, checked rows, template,
    // server, confirmation. A failed CSV check leaves no template event, and a failed template
    // leaves no message of its own.
    const struct {
        const char* FCase;
        std::function<void(TTestHost&)> FChange;
        QStringList FMessages;
        QStringList FEvents;
    } cases[] = {
        {"no CSV file",
         [](TTestHost& h) { h.FCsvPath.clear(); },
         {"CSVファイルが選択されていません。"},
         {"warn", "csv page, path"}},
        {"a folder for the CSV file",
         [&](TTestHost& h) { h.FCsvPath = FHome.Path("folder.csv"); },
         {"CSVファイルが選択されていません。"},
         {"warn", "csv page, path"}},
        {"no checked row",
         [](TTestHost& h) { h.FRows.clear(); },
         {"CSVファイルの行が選択されていません。"},
         {"warn", "csv page"}},
        {"a template that does not validate",
         [](TTestHost& h) { h.TemplateValid = false; },
         {},
         {"template"}},
        {"no server",
         [](TTestHost&) {},
         {"メールサーバーが設定されていません。"},
         {"template", "warn", "servers"}},
        {"a server that does not check",
         [](TTestHost& h) {
             h.FProject.GetNamedMailServerConfigList().Add(Server(QString(), 25));
             h.FProject.GetNamedMailServerConfigList().SetItemIndex(0);
         },
         {"メールサーバーの設定に問題があります。\n" + invalidReason},
         {"template", "warn", "servers"}},
        {"the confirmation cancelled",
         [&](TTestHost& h) {
             FSettings.SetSendMailConfirmDialog(true);
             // This server passes its check, so the road gets as far as the question. The cancel
             // comes before any connection, so nothing needs to listen on the port.
             h.FProject.GetNamedMailServerConfigList().Add(Server("localhost", 25));
             h.FProject.GetNamedMailServerConfigList().SetItemIndex(0);
             // Without this the host would reply Ok and the send would go ahead.
             h.Answer(TModalResult::Cancel);
         },
         {"メールを送信します。"},
         {"template", "confirm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FCase);
        // Two of the cases add a server, so the list is emptied each time. That also makes the
        // empty list the starting state, which is why the case without a server changes nothing.
        FHost.FProject.GetNamedMailServerConfigList().Clear();
        FHost.FCsvPath = csv;
        // Any list that is not empty passes the check for checked rows; this test never loads the
        // CSV.
        FHost.FRows = {0};
        FHost.TemplateValid = true;
        FHost.Messages.clear();
        FHost.Events.clear();
        FSettings.SetSendMailConfirmDialog(false);
        // Applied after the resets, which would otherwise undo it.
        c.FChange(FHost);
        EXPECT_FALSE(FRoad.SendMail(false));
        EXPECT_EQ(FHost.Messages, c.FMessages);
        EXPECT_EQ(FHost.Events, c.FEvents);
    }
    // No window of the build or the run was opened.
    EXPECT_TRUE(FServices.Dialogs.isEmpty());
}

TEST_F(SendMailPreparationTest, AnUnattendedRunSendsTheCheckedRowsAndItsProtocolLogOpensWithTheBuildsLines) {
    const TPeer peer({PeerScript("smtp_peer.py"), "--spool", FSpool.path(), "--user", User, "--password",
                      Password, "--cert", TTestCerts::Get().ServerCert, "--key", TTestCerts::Get().ServerKey,
                      "--mechanisms", "PLAIN"});
    const QString attachment = FHome.Path("案内.txt");
    WriteTestFile(attachment, "説明会のご案内\r\n");
    // This file is never created, so the third person's attachment cannot be found.
    const QString missing = FHome.Path("moved-away.pdf");
    const QString csv = FHome.Path("members.csv");
    WriteTestFile(csv, ("氏名,メール,添付\r\n"
                        "山田 太郎,yamada@example.jp," +
                        attachment +
                        "\r\n"
                        "鈴木 花子,suzuki@example.jp," +
                        attachment +
                        "\r\n"
                        "佐藤 次郎,sato@example.jp," +
                        missing + "\r\n")
                           .toUtf8());
    // A project separate from the host's own: it reaches the road only through the saved file.
    TProject project;
    project.GetNamedMailServerConfigList().Add(Server("localhost", peer.Port()));
    project.GetNamedMailServerConfigList().SetItemIndex(0);
    project.SetCsvFileName(csv);
    project.SetCsvFirstLineIsTitle(true);
    // Rows of data are counted from 1 without the title line, so these are Yamada and Sato; Suzuki
    // between them must receive nothing.
    project.SetCheckedRows({1, 3});
    IMailDataPtr mail = project.GetMailData();
    mail->SetFrom(
        EMail::CreateMailAddressPair(QStringLiteral("事務局"), QStringLiteral("office@example.jp")));
    mail->AddRecipients(QStringLiteral("<#p col=A>"), QStringLiteral("<#p col=B>"));
    // The path comes from column C, so one template gives the first mail an existing file and the
    // other a missing one.
    mail->AddAttached(EMail::CreateMailDataAttached(QStringLiteral("<#p col=C>"), QString()));
    mail->SetSubject(QStringLiteral("説明会のご案内"));
    mail->SetBody(QStringLiteral("<#p col=A> 様\r\n"));
    const QString path = FHome.Path("案内.PLMX");
    // Saved after the last change, since later ones would not be in the file.
    project.SaveToFile(path);

    // Two windows: the preview that builds the mails and the run that sends them.
    LetTheWindowsRun(2);
    TAutoExecFile arguments = TAutoExecFile::Create();
    arguments.AddParam(QStringLiteral("-a"));
    arguments.AddParam(QStringLiteral("-p=") + path);
    // The missing attachment does not make the run fail: the mail is sent without it and the
    // problem goes to the log.
    EXPECT_TRUE(FRoad.ExecuteAutoRun(arguments));
    EXPECT_EQ(FServices.Dialogs, (QStringList{"TFormMailPreview", "TFormSendMail"}));
    // The host would answer a message with Ok on its own, so this check is what shows that the
    // unattended run asked nothing.
    EXPECT_TRUE(FHost.Messages.isEmpty());
    EXPECT_EQ(Arrived(), (QStringList{"yamada@example.jp", "sato@example.jp"}));
    // The second mail was built without its attachment: that line comes before the run's own.
    const QStringList lines = ProtocolLogFileLines(LogDir());
    // Guards the two index accesses below.
    ASSERT_GE(lines.size(), 2);
    // The line says 2 although Sato is the third row of data: row 2 is not checked, so this is the
    // second mail.
    EXPECT_EQ(lines[0], QStringLiteral("2行目：添付するファイルが見つかりません。(%1)").arg(missing));
    EXPECT_EQ(lines[1], QStringLiteral("-------------------"));
}

TEST_F(SendMailPreparationTest,
       AnUnattendedRunWithoutALoadedCsvFailsAndOneWithoutCheckedRowsHasNothingToSend) {
    const QString csv = FHome.Path("members.csv");
    WriteTestFile(csv, "氏名,メール\r\n山田 太郎,yamada@example.jp\r\n");
    // The first three cases fail with a message. The last one has its CSV but no checked rows,
    // which counts as success without a message, because there is nothing to send.
    const struct {
        const char* FCase;
        QString FCsv;
        bool FResult;
        QStringList FMessages;
    } cases[] = {
        {"no CSV file named", QString(), false, {"CSVファイルが選択されていません。"}},
        {"a CSV file moved away",
         FHome.Path("gone.csv"),
         false,
         {"CSVファイルが見つかりません。\n" + FHome.Path("gone.csv")}},
        {"a folder named as the CSV file",
         FHome.Path("LOG"),
         false,
         {"CSVファイルが見つかりません。\n" + FHome.Path("LOG")}},
        {"a CSV file without checked rows", csv, true, {}},
    };
    // The folder has to exist, or its case would only repeat the one with the missing file.
    QDir().mkpath(FHome.Path("LOG"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FCase);
        TProject project;
        project.SetCsvFileName(c.FCsv);
        // Empty in all the cases, so the failures above come from the CSV alone, not from the
        // rows.
        project.SetCheckedRows({});
        const QString path = FHome.Path("p.PLMX");
        // The same path is written again for each case, so each run loads the project just saved.
        project.SaveToFile(path);
        FHost.Messages.clear();
        TAutoExecFile arguments = TAutoExecFile::Create();
        arguments.AddParam(QStringLiteral("-a"));
        // The project path is given bare here, while the test before passes it with -p=; both
        // forms must work.
        arguments.AddParam(path);
        EXPECT_EQ(FRoad.ExecuteAutoRun(arguments), c.FResult);
        EXPECT_EQ(FHost.Messages, c.FMessages);
    }
    // Neither the failures nor the empty run may open the build or send window.
    EXPECT_TRUE(FServices.Dialogs.isEmpty());
}

}  // namespace
