// The send window offscreen against the real SMTP peer (aiosmtpd with STARTTLS and AUTH): what
// arrives, the three lists, the protocol and CSV send logs, the saved rows, and the window's
// commands.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "support/LocalAddress.h"
#include "support/Peers.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/ScriptedSmtpServer.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "text/encoding/StringUtils.h"
#include "ui/sendrun/FormSendMail.h"
#include "ui/sendrun/SendMailWindows.h"

namespace {

// StartPeer gives this pair to the peer as its one login and also stores it in the server
// settings, so both ends agree.
const QString User = QStringLiteral("sender@example.jp");
// Has a space and characters outside ASCII, so a login works only if both ends encode the text
// alike. The log check later searches for this string.
const QString Password = QStringLiteral("p@ss wörd-秘密");
// The address of CSV row 3. The peer gets it with --refuse, so of the five mails exactly the third
// one fails.
const QString Refused = QStringLiteral("refused@example.jp");

// Row 0 holds the titles; row 2's note has a line break inside its cell.
const QString CsvText = QStringLiteral(
    "番号,氏名,メール,備考\r\n"
    "1,山田 太郎,yamada@example.jp,東京\r\n"
    "2,鈴木 花子,suzuki@example.jp,\"大阪\r\n梅田\"\r\n"
    "3,佐藤 次郎,refused@example.jp,名古屋\r\n"
    "4,高橋 三郎,takahashi@example.jp,\"札幌, 北\"\r\n"
    "5,田中 四郎,tanaka@example.jp,福岡\r\n");

class FormSendMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTestCerts::Get();
        ASSERT_TRUE(FSpool.isValid());
        TConfigFile::Clear();
        TConfigFile& settings = TConfigFile::GetInstance();
        // The log folder lies under the scoped home, so the tests that count or read log files
        // find just those of their own run.
        settings.SetLogAutoSaveDir(LogDir());
        settings.SetIsLogCsv(true);
        settings.SetSendCancelSecond(0);
        auto csv = std::make_unique<TCsv>();
        ASSERT_TRUE(csv->LoadFromString(CsvText, 0));
        // The global holder takes ownership. Mails reads its cells from this table, and the saved
        // rows are compared with its text, so the table has to stay in place until the window is
        // done.
        TGlobalCsv::GetInstance().SetCsv(std::move(csv));
    }
    void TearDown() override {
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        TConfigFile::Clear();
    }

    QString LogDir() const { return FHome.Path("LOG"); }

    void StartPeer(const QStringList& options, int authType, const QString& password = Password,
                   const QString& host = QStringLiteral("localhost")) {
        FPeer =
            std::make_unique<TPeer>(QStringList{PeerScript("smtp_peer.py"), "--spool", FSpool.path(),
                                                "--user", User, "--password", Password, "--refuse", Refused} +
                                    options);
        UseServer(host, FPeer->Port(), authType, password);
    }
    void UseServer(const QString& host, quint16 port, int authType, const QString& password = Password) {
        auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("テスト用サーバ"));
        server->SetSmtpServer(host);
        server->SetSmtpServerPort(port);
        server->SetSmtpAuthType(authType);
        server->SetSmtpUserID(User);
        server->SetSmtpPassword(password);
        FProject.GetNamedMailServerConfigList().Clear();
        FProject.GetNamedMailServerConfigList().Add(std::move(server));
        FProject.GetNamedMailServerConfigList().SetItemIndex(0);
        FProject.SetCodePageIndex(1);
    }
    // What the peer saw: "CONNECT" and "AUTH <mechanism>" lines.
    QStringList Events() const { return FileLines(FSpool.filePath("events.log"), "\n"); }
    QStringList Tls() const {
        const TTestCerts& c = TTestCerts::Get();
        return {"--cert", c.ServerCert, "--key", c.ServerKey};
    }

    // One mail per CSV row 1..count, as mail building makes them.
    static std::vector<TRowMailData> Mails(int count) {
        // Needs the table loaded by SetUp. A count of up to 5 stays within its data rows.
        const TCsv& csv = *TGlobalCsv::GetInstance().GetCsv();
        std::vector<TRowMailData> mails;
        for (int row = 1; row <= count; ++row) {
            IMailDataPtr mail = EMail::CreateMailData();
            mail->SetFrom(
                EMail::CreateMailAddressPair(QStringLiteral("事務局"), QStringLiteral("office@example.jp")));
            // Column 1 is the name and column 2 the address. Each mail gets one recipient, so one
            // refused address fails one whole mail.
            mail->AddRecipients(csv.GetCell(row, 1), csv.GetCell(row, 2));
            mail->SetSubject(QStringLiteral("【ご案内】第%1回 説明会").arg(row));
            // The blank line between greeting and text matters to the record count in the CSV send
            // logs, see the size check there.
            mail->SetBody(QStringLiteral("%1 様\r\n\r\n説明会のご案内です。\r\n").arg(csv.GetCell(row, 1)));
            // The row number travels with the mail. It ties a sent or failed mail to its CSV row
            // when the rows are saved.
            mails.emplace_back(row, mail);
        }
        return mails;
    }

    static QStringList Column(const QWidget& form, const char* view, int column) {
        // Reads the model, not the painted view, so a list can be checked while its tab is behind
        // another. An empty list gives an empty result, which the tests use as well.
        const QAbstractItemModel& model = *Control<QTreeView>(form, view)->model();
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, column).data().toString();
        return texts;
    }
    // The log pane's lines, joined with LF.
    static QString LogText(const QWidget& form) {
        const QAbstractItemModel& model = *Control<QListView>(form, "MemoLog")->model();
        QStringList lines;
        for (int row = 0; row < model.rowCount(); ++row)
            lines << model.index(row, 0).data().toString();
        // There is no LF after the last line, so endsWith can test the closing line, and a
        // comparison with a saved file has to add the final line break.
        return lines.join(u'\n');
    }
    // Pages 0, 1 and 2 are the waiting, sent and failed mails.
    static QString TabText(const QWidget& form, int page) {
        return Control<QTabWidget>(form, "PageLog")->tabText(page);
    }
    // Splits at the given separator only: with CRLF, a single LF inside a cell stays in its piece.
    // Empty pieces are dropped, both the one after the final separator and those from blank lines.
    // A file that can't be opened gives an empty list, so the size checks fail before an element
    // is read.
    static QStringList FileLines(const QString& path, const QString& separator) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(separator, Qt::SkipEmptyParts);
    }
    // The peer numbers its files from 1 for the mails it took. A file that is not there gives an
    // empty object, and the tests use that to show that no further mail arrived.
    QJsonObject Envelope(int n) const {
        QFile f(FSpool.filePath(QString::number(n) + ".json"));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    QStringList ProtocolLogFiles() const { return QDir(LogDir()).entryList({"*.LOG"}, QDir::Files); }

    // Members are destroyed in reverse order: the peer goes before the spool folder it was given,
    // and the scoped home goes last.
    ScopedXdgHome FHome;
    TTestUiServices FServices;
    QTemporaryDir FSpool;
    std::unique_ptr<TPeer> FPeer;
    TProject FProject;
};

// Five mails in batches of three give two batches: rows 1 to 3, then 4 and 5. Row 3 is refused, so
// four mails arrive, one fails and the second batch still has to run.
TEST_F(FormSendMailTest, SendsTwoBatchesOverStartTlsAndKeepsEveryRecord) {
    StartPeer(Tls() + QStringList{"--mechanisms", "PLAIN"}, 1);
    TSendMailSaveInfoList targets;
    const QString sentRows = FHome.Path("sent.csv");
    const QString failedRows = FHome.Path("failed.csv");
    // Both targets are switched on with their own paths, so the save dialog can later be confirmed
    // without typing. The list is kept in a local variable to be compared with the project's at
    // the end.
    targets.SetItem(TSendMailSaveInfoList::Sent, {true, sentRows, TSendMailSaveInfo::Overwrite});
    targets.SetItem(TSendMailSaveInfoList::Failed, {true, failedRows, TSendMailSaveInfo::Overwrite});
    FProject.SetSendMailSaveInfoList(targets);

    TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
    // The last two arguments are the wait between batches and the batch size, here 1 and 3.
    form.Setup(Mails(5), FProject, 1, 3);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("メール送信 テスト用サーバ"));
    EXPECT_EQ(TabText(form, 0), QStringLiteral("(&A)送信待ちメール(5件)"));
    // The testers are attached before the run, so each row that moves from list to list is checked
    // as it happens, and an inconsistent model aborts the test. They are declared after the form
    // and so are gone before its models.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (const char* view : {"ListViewWaiting", "ListViewSuccess", "ListViewError"})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            Control<QTreeView>(form, view)->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    testers.push_back(std::make_unique<QAbstractItemModelTester>(
        Control<QListView>(form, "MemoLog")->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    // The closing message comes up while the test waits for the run, so its answer has to be
    // queued beforehand.
    FServices.AnswerMessage(TModalResult::Ok);
    // Showing the window starts the run; the tests call nothing else to start it.
    form.show();

    // During the wait after the first batch of three.
    ASSERT_TRUE(WaitUntil([&] { return Column(form, "ListViewWaiting", 1).size() == 2; }, 30000));
    // Two rows left means that all three of the first batch were handled, the refused one
    // included: 5 - 3 = 2. The run is still open because the second batch is to come.
    EXPECT_FALSE(form.IsFinished());
    EXPECT_TRUE(Control<QWidget>(form, "PanelStatus")->isVisible());
    SaveScreenshot(form, QStringLiteral("TFormSendMail_Running"));
    ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }, 60000));
    SaveScreenshot(form);

    // What arrived: four mails over TLS, logged in; the refused recipient's mail failed alone.
    QStringList arrived;
    // The refused mail takes no number in the spool, so rows 1, 2, 4 and 5 are found as files 1 to
    // 4.
    for (int n = 1; n <= 4; ++n) {
        const QJsonObject envelope = Envelope(n);
        EXPECT_TRUE(envelope["tls"].toBool()) << n;
        EXPECT_TRUE(envelope["authenticated"].toBool()) << n;
        arrived << envelope["rcpt_tos"].toArray().at(0).toString();
    }
    EXPECT_EQ(arrived, (QStringList{"yamada@example.jp", "suzuki@example.jp", "takahashi@example.jp",
                                    "tanaka@example.jp"}));
    EXPECT_TRUE(Envelope(5).isEmpty());
    const QJsonObject first = ParseMail(FSpool.filePath("1.eml"));
    EXPECT_EQ(first["subject"].toString(), QStringLiteral("【ご案内】第1回 説明会"));
    EXPECT_EQ(first["x_mailer"].toArray().at(0).toString(), QStringLiteral("Pelmora ver. 1.0.0.0"));

    // The three lists and their captions.
    EXPECT_TRUE(Column(form, "ListViewWaiting", 1).isEmpty());
    EXPECT_EQ(Column(form, "ListViewSuccess", 1),
              (QStringList{"\"山田 太郎\" <yamada@example.jp>", "\"鈴木 花子\" <suzuki@example.jp>",
                           "\"高橋 三郎\" <takahashi@example.jp>", "\"田中 四郎\" <tanaka@example.jp>"}));
    EXPECT_EQ(Column(form, "ListViewError", 2), QStringList{QStringLiteral("【ご案内】第3回 説明会")});
    // The captions follow the lists: 0 waiting, 4 sent and 1 failed make up the 5 of the start.
    EXPECT_EQ(TabText(form, 0), QStringLiteral("(&A)送信待ちメール(0件)"));
    EXPECT_EQ(TabText(form, 1), QStringLiteral("(&B)送信成功メール(4件)"));
    EXPECT_EQ(TabText(form, 2), QStringLiteral("(&C)送信失敗メール(1件)"));

    // The end: the warning, the error pane in front, the result for the caller.
    ASSERT_EQ(FServices.Messages.size(), 1);
    // The second line and the warning type belong to a run with failures. The cancelled run in the
    // next test gets the first line alone.
    EXPECT_EQ(FServices.Messages[0].Text,
              QStringLiteral("送信処理を終了しました。\n送信に失敗したメールがあります。"));
    EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_FALSE(form.IsSendSucceeded());
    EXPECT_TRUE(Control<QGroupBox>(form, "GroupBoxErrorMessage")->isVisible());
    EXPECT_EQ(Control<QTabWidget>(form, "PageLog")->currentIndex(), 3);
    const QString errors = Control<QPlainTextEdit>(form, "MemoErrorMessage")->toPlainText();
    EXPECT_TRUE(errors.startsWith(QStringLiteral("送信に失敗しました。\n"))) << errors.toStdString();
    // 550 is the SMTP reply code of a refused recipient, so the server's own answer has to reach
    // the error pane.
    EXPECT_TRUE(errors.contains("550")) << errors.toStdString();
    EXPECT_FALSE(Control<QWidget>(form, "PanelStatus")->isVisible());
    EXPECT_FALSE(Control<QAction>(form, "ActionCancel")->isEnabled());

    // The protocol log: pane and ".LOG" file alike, with two batches and no credential.
    const QString pane = LogText(form);
    // QString::count also counts overlapping matches, so a separator one dash longer would count
    // twice. The 2 therefore stands for two lines of exactly this length, one for each batch.
    EXPECT_EQ(pane.count(QStringLiteral("-------------------")), 2);
    // TLS is started once for each connection, so two commands show that each batch opened its
    // own.
    EXPECT_EQ(pane.count(QStringLiteral("> STARTTLS")), 2);
    EXPECT_TRUE(pane.contains(QStringLiteral("> AUTH PLAIN ****")));
    EXPECT_TRUE(pane.endsWith(QStringLiteral("送信処理を終了しました。")));
    const QStringList logs = ProtocolLogFiles();
    // Both batches go into one file: a run makes one protocol log, not one for each connection.
    ASSERT_EQ(logs.size(), 1);
    QFile logFile(QDir(LogDir()).filePath(logs[0]));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray logBytes = logFile.readAll();
    // The file ends its last line with CRLF, while the pane's text has no break at its end.
    EXPECT_TRUE(logBytes.endsWith("送信処理を終了しました。\r\n"));
    for (const QString& text : {pane, QString::fromUtf8(logBytes)}) {
        // AUTH PLAIN carries user and password in one Base64 string, and the masked line above
        // answers for that. Here the password is looked for by itself, as text and as Base64 of
        // its UTF-8 bytes.
        EXPECT_FALSE(text.contains(Password));
        EXPECT_FALSE(text.contains(QString::fromLatin1(Password.toUtf8().toBase64())));
    }

    // The CSV send logs, one record per mail in the order handled.
    const TConfigFile& settings = TConfigFile::GetInstance();
    const QStringList success = FileLines(settings.GetSuccessMailLogFileName(), "\r\n");
    const QStringList failure = FileLines(settings.GetErrorMailLogFileName(), "\r\n");
    ASSERT_EQ(success.size(), 4 * 3);  // each body holds two line breaks
    EXPECT_TRUE(success[0].contains("yamada@example.jp"));
    // The blank line in a body is dropped by FileLines, so a record makes three pieces. Records
    // start at pieces 0, 3, 6 and 9, and piece 9 opens the fourth, the mail of row 5.
    EXPECT_TRUE(success[9].contains("tanaka@example.jp"));
    ASSERT_EQ(failure.size(), 3);
    EXPECT_TRUE(failure[0].contains(Refused));

    // The saved rows: the project's targets, written as the CSV rows behind each group.
    EXPECT_FALSE(Control<QAction>(form, "ActionWaitingSaveToCsv")->isEnabled());
    EXPECT_TRUE(Control<QAction>(form, "ActionFailureSaveToCsv")->isEnabled());
    // The click on the button does the saving. The handler returns Rejected and the files are
    // still expected, so the save must not hang on the dialog's result.
    FServices.AnswerDialog([](QDialog& dialog) {
        Control<QPushButton>(dialog, "BtnSave")->click();
        return int(QDialog::Rejected);
    });
    FServices.AnswerMessage(TModalResult::Ok);
    Control<QAction>(form, "ActionSaveToCsv")->trigger();
    EXPECT_EQ(FServices.Dialogs, QStringList{"TFormSendMailSave"});
    EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("ファイルに保存しました。"));
    QFile sent(sentRows);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    // The rows are written anew, not copied: names with a space gain quotes, and the line break
    // inside a cell becomes LF while records end in CRLF. The title row is left out, and row 3 is
    // missing because its mail failed.
    EXPECT_EQ(QString::fromUtf8(sent.readAll()),
              QStringLiteral("1,\"山田 太郎\",yamada@example.jp,東京\r\n"
                             "2,\"鈴木 花子\",suzuki@example.jp,\"大阪\n梅田\"\r\n"
                             "4,\"高橋 三郎\",takahashi@example.jp,\"札幌, 北\"\r\n"
                             "5,\"田中 四郎\",tanaka@example.jp,福岡\r\n"));
    EXPECT_EQ(FileLines(failedRows, "\r\n"),
              QStringList{QStringLiteral("3,\"佐藤 次郎\",refused@example.jp,名古屋")});
    EXPECT_EQ(settings.GetCsvFileNameHistory(), (QStringList{failedRows, sentRows}));
    // The dialog worked on a copy: the project's targets are as they were.
    EXPECT_EQ(FProject.GetSendMailSaveInfoList(), targets);
}

// Closing the window while it sends is its cancel: the run ends finished, the window stays with
// the rows to save, and a second close closes it.
TEST_F(FormSendMailTest, CloseDuringTheWaitCancelsAndKeepsTheWindow) {
    // No certificate and auth type 0: a plain connection without a login is enough to test the
    // cancel.
    StartPeer({}, 0);
    TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
    // With batches of one and a wait of 60, the window is in its wait after the first mail, long
    // enough for the close to fall into it.
    form.Setup(Mails(3), FProject, 60, 1);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return Column(form, "ListViewSuccess", 0).size() == 1; }, 30000));
    FServices.AnswerMessage(TModalResult::Ok);
    // close() returns false because the window refuses to close and takes the request as a cancel.
    // The end of the run comes later and has to be waited for.
    EXPECT_FALSE(form.close());
    ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }));
    EXPECT_TRUE(form.isVisible());
    // No mail failed, yet a cancelled run does not count as succeeded, since two of the three
    // mails were never sent.
    EXPECT_FALSE(form.IsSendSucceeded());
    EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("送信処理を終了しました。"));
    EXPECT_EQ(Column(form, "ListViewWaiting", 2).size(), 2);
    EXPECT_TRUE(Control<QAction>(form, "ActionSaveToCsv")->isEnabled());
    EXPECT_TRUE(Control<QAction>(form, "ActionWaitingSaveToCsv")->isEnabled());
    const QString pane = LogText(form);
    EXPECT_TRUE(pane.endsWith(QStringLiteral("キャンセルされました。\n送信処理を終了しました。")));
    // The run is finished now, so the same call is accepted and hides the window.
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Envelope(2).isEmpty());
}

// A mail that cannot be built (built while the server answers the mail before it) fails alone:
// the pane shows the mail before answered, then this mail's line and its failure, then the mail
// after; the error pane holds that failure only.
TEST_F(FormSendMailTest, AMailThatCannotBeBuiltFailsAloneAfterTheMailBeforeIsAnswered) {
    StartPeer({}, 0);
    const std::vector<TRowMailData> rows = Mails(4);  // the third row's recipient is refused
    std::vector<TRowMailData> mails = {rows[0], rows[1], rows[3]};
    mails[1].second->SetSubject(QStringLiteral("改行\r\nBcc: x@example.jp"));
    TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
    form.Setup(mails, FProject, 0, 999);
    FServices.AnswerMessage(TModalResult::Ok);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }, 30000));
    EXPECT_EQ(form.GetSuccess(), (std::vector<int>{0, 2}));
    EXPECT_EQ(form.GetFailure(), std::vector<int>{1});
    EXPECT_EQ(Envelope(2)["rcpt_tos"].toArray(), QJsonArray{"takahashi@example.jp"});
    EXPECT_TRUE(Envelope(3).isEmpty());
    const QString failure =
        QStringLiteral("送信に失敗しました。\n件名に改行が含まれているため、このメールは送信できません。");
    EXPECT_EQ(Control<QPlainTextEdit>(form, "MemoErrorMessage")->toPlainText(), failure);
    const QString pane = LogText(form);
    const qsizetype answered = pane.indexOf(QStringLiteral("queued as 1\n2通目のメールを送信します。\n") +
                                            failure + QStringLiteral("\n3通目のメールを送信します。\n"));
    EXPECT_GE(answered, 0) << pane.toStdString();
}

// The log pane, laid out only while its page is shown, is at its end when a failure brings the page
// to the front at the end of the run.
TEST_F(FormSendMailTest, TheLogPaneShowsItsEndWhenItsPageComesToTheFront) {
    StartPeer({}, 0);
    TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
    form.Setup(Mails(5), FProject, 0, 999);
    FServices.AnswerMessage(TModalResult::Ok);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }, 30000));
    EXPECT_EQ(Control<QTabWidget>(form, "PageLog")->currentIndex(), 3);
    const QScrollBar& bar = *Control<QListView>(form, "MemoLog")->verticalScrollBar();
    EXPECT_TRUE(WaitUntil([&] { return bar.maximum() > 0 && bar.value() == bar.maximum(); }));
}

// The pane shows, and the protocol-log file gets, every line as given, in order, however many and
// whatever they hold: an entry with line breaks is a pane line each, the file gets it as it is.
TEST_F(FormSendMailTest, TheLogPaneAndItsFileHoldEveryLineAsGiven) {
    const QString kinds[] = {QStringLiteral("> MAIL FROM:<m%1@example.jp>"),
                             QStringLiteral("%1通目のメールを送信します。"),
                             QStringLiteral("二行の\r\n項目 %1"),
                             QString(),
                             QStringLiteral("é ÿ %1"),
                             QStringLiteral("𠮷 %1 ") + QChar(0xDC00)};
    QStringList entries;
    QStringList paneLines;
    {
        TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
        for (int i = 0; i < 6000; ++i) {
            const QString& kind = kinds[size_t(i) % std::size(kinds)];
            entries << (kind.contains(u'%') ? kind.arg(i) : kind);
            form.AddLog(entries.last());
            paneLines << QString(entries.last()).remove(u'\r').split(u'\n');
        }
        ASSERT_TRUE(WaitUntil([&] { return LogText(form) == paneLines.join(u'\n'); }));
    }
    const QStringList logs = ProtocolLogFiles();
    ASSERT_EQ(logs.size(), 1);
    QFile file(QDir(LogDir()).filePath(logs[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == TStringUtils::UnicodeToAnsi(entries.join("\r\n") + "\r\n", 0));
}

TEST_F(FormSendMailTest, CommandsOfTheListsAndTheLog) {
    StartPeer({}, 0);
    TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
    // A batch size far above the two mails puts both in one batch, so no wait comes between them.
    form.Setup(Mails(2), FProject, 0, 999);
    auto* saveAll = Control<QAction>(form, "ActionLogSaveToFileAll");
    EXPECT_FALSE(saveAll->isEnabled());
    // Copy is enabled at first even with nothing selected. Its state is brought up to date when
    // the log's context menu is asked for, as the steps further down show.
    EXPECT_TRUE(Control<QAction>(form, "ActionLogCopy")->isEnabled());
    FServices.AnswerMessage(TModalResult::Ok);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }, 30000));
    EXPECT_TRUE(form.IsSendSucceeded());
    EXPECT_TRUE(saveAll->isEnabled());
    EXPECT_FALSE(Control<QAction>(form, "ActionWaitingSaveToCsv")->isEnabled());
    EXPECT_FALSE(Control<QAction>(form, "ActionFailureSaveToCsv")->isEnabled());
    EXPECT_TRUE(Control<QAction>(form, "ActionSuccessSaveToCsv")->isEnabled());

    // The sent page selects and shows its first mail; a click shows the mail clicked.
    Control<QTabWidget>(form, "PageLog")->setCurrentIndex(1);
    // Each preview frame has its own control of this name, so the frame is looked up first and the
    // control inside it.
    auto* body = Control<QPlainTextEdit>(*Control<QWidget>(form, "FrameMailPreviewSuccess"), "RichEditMail");
    EXPECT_TRUE(body->toPlainText().startsWith(QStringLiteral("山田 太郎 様")));
    auto* list = Control<QTreeView>(form, "ListViewSuccess");
    // Setting the current row is enough to change the preview, so no mouse event is needed.
    list->setCurrentIndex(list->model()->index(1, 0));
    EXPECT_TRUE(body->toPlainText().startsWith(QStringLiteral("鈴木 花子 様")));
    Control<QTabWidget>(form, "PageLog")->setCurrentIndex(2);  // an empty page shows nothing new
    EXPECT_TRUE(Control<QPlainTextEdit>(*Control<QWidget>(form, "FrameMailPreviewError"), "RichEditMail")
                    ->toPlainText()
                    .isEmpty());

    // Copy and save the selection through the log menu, then the whole log.
    auto* memo = Control<QListView>(form, "MemoLog");
    auto* copy = Control<QAction>(form, "ActionLogCopy");
    // The signal is emitted directly in place of a right click. The menu must open without
    // blocking, as the next lines run while it is up and have to close it.
    emit memo->customContextMenuRequested({5, 5});
    EXPECT_FALSE(copy->isEnabled());
    Control<QMenu>(form, "PopupMenuLog")->close();
    memo->selectAll();
    emit memo->customContextMenuRequested({5, 5});
    Control<QMenu>(form, "PopupMenuLog")->close();
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    // The copied text has LF between the lines and none at the end, unlike the saved file below.
    EXPECT_EQ(FServices.Clipboard, LogText(form));
    EXPECT_EQ(Control<QStatusBar>(form, "StatusBar1")->currentMessage(), QStringLiteral("コピーしました。"));

    const QString saved = FHome.Path("protocol.LOG");
    FServices.AnswerSaveFile(saved);
    FServices.AnswerMessage(TModalResult::Ok);
    saveAll->trigger();
    EXPECT_EQ(FServices.FileRequests.last().DefaultExt, QStringLiteral("LOG"));
    EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("ログをファイルに保存しました。"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file is the pane's text with CRLF for each LF and one more after the last line.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), LogText(form).replace("\n", "\r\n") + "\r\n");

    // The selection, rows taken in the log's order whatever order they were picked in.
    memo->clearSelection();
    // Select adds to the selection without clearing it, so rows 3 and 1 end up selected in that
    // order. The file must hold row 1 first.
    memo->selectionModel()->select(memo->model()->index(3, 0), QItemSelectionModel::Select);
    memo->selectionModel()->select(memo->model()->index(1, 0), QItemSelectionModel::Select);
    const QString range = FHome.Path("range.LOG");
    FServices.AnswerSaveFile(range);
    FServices.AnswerMessage(TModalResult::Ok);
    Control<QAction>(form, "ActionLogSaveToFileRange")->trigger();
    QFile rangeFile(range);
    ASSERT_TRUE(rangeFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(rangeFile.readAll()), memo->model()->index(1, 0).data().toString() + "\r\n" +
                                                          memo->model()->index(3, 0).data().toString() +
                                                          "\r\n");

    // The parent folders do not exist, so opening the file fails. The answer for the message is
    // queued all the same, because a failure is reported in a message too.
    FServices.AnswerSaveFile(FHome.Path("missing/folder/protocol.LOG"));
    FServices.AnswerMessage(TModalResult::Ok);
    saveAll->trigger();
    // Only the first line is compared; what follows it is left open.
    EXPECT_TRUE(
        FServices.Messages.last().Text.startsWith(QStringLiteral("ファイルの保存に失敗しました。\n")));
    EXPECT_EQ(FServices.Messages.last().Type, TMsgDlgType::Warning);
    EXPECT_EQ(Control<QStatusBar>(form, "StatusBar1")->currentMessage(),
              QStringLiteral("ファイルの保存に失敗しました。"));

    Control<QAction>(form, "ActionLogOpenSaveDir")->trigger();
    ASSERT_EQ(FServices.OpenedPaths.size(), 1);
    // Compared as QDir, so that two spellings of the same folder count as equal.
    EXPECT_TRUE(QDir(FServices.OpenedPaths[0]) == QDir(LogDir()));

    Control<QAction>(form, "ActionButtonSaveToCsv")->trigger();
    auto* menu = Control<QMenu>(form, "PopupMenuBtnSaveToCsv");
    EXPECT_TRUE(menu->isVisible());
    // The action opens the menu and returns at once, so the test has to close it itself.
    menu->close();
}

// A log-in refused, STARTTLS refused or a certificate not trusted fails the connection, not the
// mails: nothing was sent, so every mail stays waiting; the connection is tried the project's
// retry count more times, then the user is asked. One refused log-in per connection attempt, never
// one per mail or per mechanism.
struct TConnectionFault {
    const char* FName;
    QStringList FOptions;
    QString FPassword;
    int FRetries;
    const char* FError;  // in the last error text
    int FLogIns;         // that the server saw
};

class FormSendMailConnectionFault : public FormSendMailTest,
                                    public ::testing::WithParamInterface<TConnectionFault> {};

TEST_P(FormSendMailConnectionFault, LeavesEveryMailWaiting) {
    const TConnectionFault& c = GetParam();
    const TTestCerts& certs = TTestCerts::Get();
    QStringList options = c.FOptions;
    for (QString& option : options)
        option.replace("%CERT", certs.ServerCert)
            .replace("%KEY", certs.ServerKey)
            .replace("%WRONGCERT", certs.WrongCert)
            .replace("%WRONGKEY", certs.WrongKey);
    QString host = QStringLiteral("localhost");
    if (options.contains("--host")) {
        host = NonLoopbackAddress();
        if (host.isEmpty())
            GTEST_SKIP() << "this machine has no address but loopback";
        options[options.indexOf("--host") + 1] = host;
    }
    StartPeer(options, 1, c.FPassword, host);
    FProject.SetConnectionRetryCount(c.FRetries);
    TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
    std::vector<TRowMailData> mails;
    for (int i = 0; i < 13; ++i)
        mails.push_back(Mails(5)[size_t(i % 5)]);
    form.Setup(mails, FProject, 1, 999);
    FServices.AnswerMessage(TModalResult::No);
    FServices.AnswerMessage(TModalResult::Ok);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }, 60000));

    EXPECT_EQ(Column(form, "ListViewWaiting", 1).size(), 13);
    EXPECT_TRUE(Column(form, "ListViewError", 1).isEmpty());
    EXPECT_TRUE(Envelope(1).isEmpty());
    const QStringList events = Events();
    EXPECT_EQ(events.count("CONNECT"), c.FRetries + 1) << events.join(' ').toStdString();
    EXPECT_EQ(events.filter("AUTH ").size(), c.FLogIns) << events.join(' ').toStdString();
    ASSERT_EQ(FServices.Messages.size(), 2);
    EXPECT_EQ(FServices.Messages[0].Text,
              QStringLiteral("SMTPサーバの接続に失敗しました。\r\n処理を継続しますか？"));
    EXPECT_EQ(FServices.Messages[1].Text, QStringLiteral("送信処理を終了しました。"));
    const QStringList errors =
        Control<QPlainTextEdit>(form, "MemoErrorMessage")->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), c.FRetries + 2) << errors.join(u'\n').toStdString();
    EXPECT_EQ(errors.count(QStringLiteral("SMTPサーバの接続に失敗しました。再試行します。")), c.FRetries);
    EXPECT_EQ(errors.mid(c.FRetries),
              (QStringList{QStringLiteral("SMTPサーバの接続に失敗しました。"), errors.last()}));
    EXPECT_TRUE(errors.last().contains(QString::fromUtf8(c.FError))) << errors.last().toStdString();
    EXPECT_FALSE(form.IsSendSucceeded());
    EXPECT_TRUE(LogText(form).contains(errors.last()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormSendMailConnectionFault,
    ::testing::Values(
        TConnectionFault{"WrongPassword",
                         {"--cert", "%CERT", "--key", "%KEY"},
                         QStringLiteral("wrong"),
                         3,
                         "535 5.7.8 Authentication credentials invalid",
                         4},
        TConnectionFault{"UntrustedCertificate",
                         {"--cert", "%WRONGCERT", "--key", "%WRONGKEY"},
                         Password,
                         0,
                         "not accepted",
                         0},
        TConnectionFault{
            "NoStartTlsToARemoteServer",
            {"--host", "", "--mechanisms", "PLAIN LOGIN"},
            Password,
            0,
            "SMTPサーバが暗号化された接続(STARTTLS)に対応していないため、パスワードを送信しませんでした。",
            0}),
    [](const auto& row) { return std::string(row.param.FName); });

// A server that closes the connection after every mail it took: the next mail finds the connection
// gone at its first command, so it goes again over a new connection; none fails untried.
TEST_F(FormSendMailTest, ServerThatClosesAfterEveryMailGetsEveryMail) {
    TScriptedSmtpServer server(TScriptedSmtpServer::TFault::CloseAfterMail);
    UseServer(QStringLiteral("127.0.0.1"), server.Port(), 0);
    TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
    form.Setup(Mails(4), FProject, 1, 999);
    FServices.AnswerMessage(TModalResult::Ok);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }, 30000));
    EXPECT_EQ(server.Mails(), 4);
    EXPECT_EQ(server.Connections(), 4);
    EXPECT_EQ(Column(form, "ListViewSuccess", 1).size(), 4);
    EXPECT_TRUE(Column(form, "ListViewError", 1).isEmpty());
    EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("送信処理を終了しました。"));
    EXPECT_TRUE(form.IsSendSucceeded());
}

// Cancel pressed while the run waits for a silent server ends the wait at once, long before any
// time-out: at the greeting every mail stays waiting; after the final dot that mail fails, as at
// a time-out, and the others stay waiting.
TEST_F(FormSendMailTest, CancelEndsTheWaitForASilentServerAtOnce) {
    for (const auto fault :
         {TScriptedSmtpServer::TFault::SilentGreeting, TScriptedSmtpServer::TFault::SilentAfterDot}) {
        const bool greeting = fault == TScriptedSmtpServer::TFault::SilentGreeting;
        SCOPED_TRACE(greeting ? "greeting" : "after the dot");
        TScriptedSmtpServer server(fault);
        UseServer(QStringLiteral("127.0.0.1"), server.Port(), 0);
        TFormSendMail form(nullptr, false, TConfigFile::GetInstance());
        form.Setup(Mails(3), FProject, 1, 999);
        FServices.AnswerMessage(TModalResult::Ok);
        // The user presses Cancel once the server holds the connection (or the mail) in silence.
        QTimer user;
        QElapsedTimer sinceCancel;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if ((greeting ? server.Connections() : server.Mails()) < 1 || sinceCancel.isValid())
                return;
            sinceCancel.start();
            QTest::mouseClick(Control<QPushButton>(form, "BtnCancel"), Qt::LeftButton);
        });
        user.start(20);
        form.show();
        ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }, 30000));
        EXPECT_TRUE(sinceCancel.isValid());
        EXPECT_LT(sinceCancel.elapsed(), 2000);
        // The mail after the one in the server's silence (built meanwhile) never went out.
        EXPECT_EQ(server.Mails(), greeting ? 0 : 1);
        EXPECT_EQ(Column(form, "ListViewWaiting", 1).size(), greeting ? 3 : 2);
        EXPECT_EQ(Column(form, "ListViewError", 1).size(), greeting ? 0 : 1);
        EXPECT_TRUE(Column(form, "ListViewSuccess", 1).isEmpty());
        ASSERT_EQ(FServices.Messages.size(), 1);
        EXPECT_EQ(FServices.Messages.last().Text,
                  greeting ? QStringLiteral("送信処理を終了しました。")
                           : QStringLiteral("送信処理を終了しました。\n送信に失敗したメールがあります。"));
        EXPECT_TRUE(LogText(form).contains(QStringLiteral("キャンセルされました。\n")));
        FServices.Messages.clear();
    }
}

// Opened as the send road opens it, and used by keys and the mouse once the run is over: the pages'
// letters, the arrows in a list showing each mail, Tab going on from a list to the mail, the
// buttons and the tabs, Enter doing nothing in a list, the log's pop-up
// menu saving the log by its letter, Alt+S's menu opening the save-rows dialog, and Escape
// closing the window.
TEST_F(FormSendMailTest, AfterTheRunTheKeysReadTheListsSaveTheLogAndClose) {
    StartPeer({}, 0);
    const QString saved = FHome.Path("protocol.LOG");
    FServices.AnswerMessage(TModalResult::Ok);  // the closing warning
    FServices.DriveDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TFormSendMail&>(dialog);
        ASSERT_TRUE(WaitUntil([&] { return form.IsFinished(); }, 30000));
        EXPECT_EQ(MnemonicClashes(form), QStringList());
        const auto body = [&](const char* frame) {
            return Control<QPlainTextEdit>(*Control<QWidget>(form, frame), "RichEditMail")->toPlainText();
        };
        PressKey(Qt::Key_B, Qt::AltModifier);
        auto& sent = *Control<QTreeView>(form, "ListViewSuccess");
        QTest::mouseClick(sent.viewport(), Qt::LeftButton, {},
                          sent.visualRect(sent.model()->index(0, 0)).center());
        EXPECT_TRUE(body("FrameMailPreviewSuccess").startsWith(QStringLiteral("山田 太郎 様")));
        PressKey(Qt::Key_Down);
        EXPECT_TRUE(body("FrameMailPreviewSuccess").startsWith(QStringLiteral("鈴木 花子 様")));
        PressKey(Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(FServices.HelpTopics, QList<int>());
        // Tab goes down the page and the buttons, then to the tabs, and never sticks in a list.
        EXPECT_EQ(TabChain(sent, 7),
                  QStringList({"ListViewSuccess", "ListViewHeader", "RichEditMail", "BtnHelp", "BtnSaveToCsv",
                               "BtnClose", "", "ListViewSuccess"}));
        PressKey(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(body("FrameMailPreviewError").startsWith(QStringLiteral("佐藤 次郎 様")));

        PressKey(Qt::Key_D, Qt::AltModifier);
        auto& log = *Control<QListView>(form, "MemoLog");
        EXPECT_EQ(TabChain(log, 6), QStringList({"MemoLog", "MemoErrorMessage", "BtnHelp", "BtnSaveToCsv",
                                                 "BtnClose", "", "MemoLog"}));
        SaveScreenshot(form, QStringLiteral("TFormSendMail_Keys"));
        FServices.AnswerSaveFile(saved);
        FServices.AnswerMessage(TModalResult::Ok);
        RightClick(*log.viewport());
        ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("PopupMenuLog"));
        PressKey(Qt::Key_S);
        EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("ログをファイルに保存しました。"));

        FServices.DriveDialog([](QDialog& save) {
            EXPECT_EQ(save.windowTitle(), QStringLiteral("送信結果CSV保存"));
            PressKey(Qt::Key_Escape);
        });
        PressKey(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("PopupMenuBtnSaveToCsv"));
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
        EXPECT_EQ(FServices.Dialogs.last(), QStringLiteral("TFormSendMailSave"));
        PressKey(Qt::Key_Escape);
    });
    TSendMailWindows windows(nullptr, TConfigFile::GetInstance());
    const TSendMailResult result = windows.RunSendMail(
        FProject, TSendMailHandOver::Create(TConfigFile::GetInstance(), Mails(3), {}, false));
    EXPECT_EQ(result.Success, (std::vector<int>{0, 1}));
    EXPECT_EQ(result.Failure, std::vector<int>{2});
    EXPECT_EQ(FServices.Dialogs, (QStringList{"TFormSendMail", "TFormSendMailSave"}));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("送信処理を終了しました。\r\n"));
}

}  // namespace
