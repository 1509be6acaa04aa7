// The send road end to end against the real SMTP peer (aiosmtpd with STARTTLS and AUTH): the main
// window loads a CP932 CSV file with a title line, checks rows by a condition, takes the template
// from its fields and sends; and the unattended run as its own process, as a batch file starts it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "mail/project/ConfigFile.h"
#include "mail/project/CsvExtractionConditionItem.h"
#include "mail/project/Project.h"
#include "support/LoopbackPort.h"
#include "support/Peers.h"
#include "support/ProtocolLog.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "text/encoding/StringUtils.h"
#include "ui/common/UnattendedUiServices.h"
#include "ui/grid/CsvGrid.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/sendrun/FormMailPreview.h"
#include "ui/sendrun/FormSendMail.h"
#include "ui/template/DataModuleTagEdit.h"

namespace {

// Sends real mails to a local peer process and reads the peer's spool folder to see what arrived.
// SaveSettings and WriteProject prepare the files; one test opens them in a window of this
// process, the others pass them to the program as a child process. The peer must run before
// WriteProject, because the project stores its port. For each mail the peer leaves a numbered
// pair, such as 3.json with the envelope and 3.eml with the message, and Arrived turns the
// envelopes into a list of recipients. The send log is compared as a second record.
const QString User = QStringLiteral("sender@example.jp");
// The space and the characters beyond ASCII have to survive the peer's command line, the project
// file and the log-in; a change on the way would make the authentication fail.
const QString Password = QStringLiteral("p@ss wörd-秘密");

// Only row 2 is not 会員, so a run that ignores the condition sends one mail too many. Tags name
// columns by letter, B for 氏名 and C for メール, while conditions count from 0, which makes 区分 column
// 3.
const QString MembersCsv = QStringLiteral(
    "番号,氏名,メール,区分\r\n"
    "1,山田 太郎,yamada@example.jp,会員\r\n"
    "2,鈴木 花子,suzuki@example.jp,一般\r\n"
    "3,佐藤 次郎,sato@example.jp,会員\r\n"
    "4,高橋 三郎,takahashi@example.jp,会員\r\n");

class FormMainSendTest : public ::testing::Test {
protected:
    // Made before any test's temporary home, so they outlive it.
    static void SetUpTestSuite() { TTestCerts::Get(); }
    void SetUp() override {
        ASSERT_TRUE(FSpool.isValid());
        TConfigFile::Clear();
        StartPeer({});
        FCsvPath = FHome.Path("会員名簿.csv");
        WriteTestFile(FCsvPath, TStringUtils::UnicodeToAnsi(MembersCsv, 932));
    }
    void TearDown() override {
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        TConfigFile::Clear();
    }

    void StartPeer(const QStringList& options) {
        FPeer = std::make_unique<TPeer>(QStringList{PeerScript("smtp_peer.py"), "--spool", FSpool.path(),
                                                    "--user", User, "--password", Password, "--cert",
                                                    TTestCerts::Get().ServerCert, "--key",
                                                    TTestCerts::Get().ServerKey, "--mechanisms", "PLAIN"} +
                                        options);
    }
    QString LogDir() const { return FHome.Path("LOG"); }
    // The protocol log opens with what the building said of each member's mail: its attachment is
    // missing.
    void ExpectBuildLinesFirst(const QString& missing) const {
        const QStringList lines = ProtocolLogFileLines(LogDir());
        ASSERT_GE(lines.size(), 4);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(lines[n - 1],
                      QStringLiteral("%1行目：添付するファイルが見つかりません。(%2)").arg(n).arg(missing));
        EXPECT_EQ(lines[3], QStringLiteral("-------------------"));
    }
    void SaveSettings(bool confirm) const {
        TConfigFile settings;
        settings.SetSendMailConfirmDialog(confirm);
        settings.SetSendCancelSecond(0);
        settings.SetIsLogCsv(true);
        settings.SetLogAutoSaveDir(LogDir() + "/");
        settings.SaveToFile(TConfigFile::GetConfigFileName());
    }
    // The project: the peer as its server, the members selected on load; the template's subject
    // and body come from the window, or from the project when withTemplate; change has the last
    // word.
    QString WriteProject(const QString& conditionWord, bool withTemplate,
                         const std::function<void(TProject&)>& change = {}) const {
        TProject project;
        auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("テスト用サーバ"));
        server->SetSmtpServer(QStringLiteral("localhost"));
        server->SetSmtpServerPort(FPeer->Port());
        server->SetSmtpAuthType(1);
        server->SetSmtpUserID(User);
        server->SetSmtpPassword(Password);
        project.GetNamedMailServerConfigList().Add(std::move(server));
        project.GetNamedMailServerConfigList().SetItemIndex(0);
        project.SetCsvFileName(FCsvPath);
        project.SetCsvFirstLineIsTitle(true);
        auto conditions = CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
        conditions->Add(CsvExtractionConditionItem::Create(3, conditionWord, 0));
        project.SetExtractionConditionItems(conditions);
        project.SetAutoCsvExtraction(true);
        IMailDataPtr mail = project.GetMailData();
        mail->AddRecipients(QStringLiteral("<#p col=B>"), QStringLiteral("<#p col=C>"));
        if (withTemplate) {
            mail->SetFrom(
                EMail::CreateMailAddressPair(QStringLiteral("事務局"), QStringLiteral("office@example.jp")));
            mail->SetSubject(QStringLiteral("【ご案内】<#p col=B> 様"));
            mail->SetBody(QStringLiteral("<#p col=B> 様\r\n説明会のご案内です。\r\n"));
        }
        if (change)
            change(project);
        const QString path = FHome.Path("案内.PLMX");
        project.SaveToFile(path);
        return path;
    }

    // Numbers start at 1. A file that cannot be opened gives an empty object, whose flags read as
    // false, so the checks in Arrived fail instead of the test crashing.
    QJsonObject Envelope(int n) const {
        QFile f(FSpool.filePath(QString::number(n) + ".json"));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    // Only the envelopes are counted; counting the .eml files as well would double the number.
    int ArrivedCount() const { return int(QDir(FSpool.path()).entryList({"*.json"}, QDir::Files).size()); }
    // The recipients of what arrived, each checked for TLS and log-in.
    QStringList Arrived() const {
        QStringList recipients;
        for (int n = 1; n <= ArrivedCount(); ++n) {
            const QJsonObject envelope = Envelope(n);
            EXPECT_TRUE(envelope["tls"].toBool()) << n;
            EXPECT_TRUE(envelope["authenticated"].toBool()) << n;
            // One envelope can carry several recipients, and they are added one by one in order of
            // arrival. Comparing the result with Members therefore catches an extra, a doubled and
            // a misplaced recipient.
            for (const auto& to : envelope["rcpt_tos"].toArray())
                recipients << to.toString();
        }
        return recipients;
    }
    // Each entry is a whole file as "name:content", sorted by file name, not a single line. Files
    // that cannot be opened are left out.
    QStringList SendLogLines() const {
        QStringList lines;
        for (const QString& name : QDir(LogDir()).entryList({"*.CSV"}, QDir::Files, QDir::Name)) {
            QFile f(QDir(LogDir()).filePath(name));
            if (f.open(QIODevice::ReadOnly))
                lines << name + ":" + QString::fromUtf8(f.readAll());
        }
        return lines;
    }

    // The peer is declared after the home and the spool folder, so it is destroyed before the
    // folder it writes to is removed.
    ScopedXdgHome FHome;
    QTemporaryDir FSpool;
    std::unique_ptr<TPeer> FPeer;
    QString FCsvPath;
};

// The 会員 rows in file order, which is also the order in which they must arrive.
const QStringList Members{"yamada@example.jp", "sato@example.jp", "takahashi@example.jp"};

TEST_F(FormMainSendTest, TheWindowSendsTheRowsItsConditionChecksWithTheTemplateOfItsFields) {
    TTestUiServices services;
    TDataModuleTagEdit tagEdit;
    SaveSettings(true);
    const QString missing = FHome.Path("moved-away.pdf");
    const QString project = WriteProject(QStringLiteral("会員"), false, [&](TProject& p) {
        p.GetMailData()->AddAttached(EMail::CreateMailDataAttached(missing, QStringLiteral("案内.pdf")));
    });
    TFormMain form(TConfigFile::GetInstance(), TGlobalCsv::GetInstance(), {project});
    ASSERT_TRUE(WaitUntil([&] { return form.windowTitle() == QStringLiteral("Pelmora - 案内.PLMX"); }));
    const TCsvGrid& grid = *Control<TCsvGrid>(form, "CsvGrid");
    EXPECT_EQ(grid.GetCheckedRows(), (QList<int>{1, 3, 4}));
    EXPECT_EQ(grid.GetCellText(3, 2), QStringLiteral("山田 太郎"));

    Control<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    Control<QLineEdit>(form, "EditFromName")->setText(QStringLiteral("事務局"));
    Control<QLineEdit>(form, "EditFromAddress")->setText(QStringLiteral("office@example.jp"));
    Control<QLineEdit>(form, "EditSubject")->setText(QStringLiteral("【ご案内】<#p col=B> 様"));
    Control<QPlainTextEdit>(form, "EditBody")
        ->setPlainText(QStringLiteral("<#p col=B> 様\n説明会のご案内です。"));
    SaveScreenshot(form, QStringLiteral("TFormMain_Template"));

    // The preview first: it builds the checked rows' mails and stays open.
    services.AnswerDialog([&](QDialog& dialog) {
        auto& preview = dynamic_cast<TFormMailPreview&>(dialog);
        dialog.show();
        EXPECT_TRUE(WaitUntil([&] { return preview.GetMails().size() == 3; }));
        SaveScreenshot(dialog, QStringLiteral("TFormMailPreview_FromMain"));
        dialog.close();
        return int(QDialog::Rejected);
    });
    Control<QAction>(form, "ActionMailPreview")->trigger();
    EXPECT_EQ(ArrivedCount(), 0);

    // Then the send: the confirmation, the preview building in close-when-built mode, the send run.
    services.AnswerMessage(TModalResult::Ok);  // the confirmation
    services.AnswerMessage(TModalResult::Ok);  // the send window's closing message
    services.AnswerDialog([&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
        return int(dialog.result());
    });
    bool succeeded = false;
    services.AnswerDialog([&](QDialog& dialog) {
        auto& send = dynamic_cast<TFormSendMail&>(dialog);
        dialog.show();
        EXPECT_TRUE(WaitUntil([&] { return send.IsFinished(); }, 60000));
        succeeded = send.IsSendSucceeded();
        dialog.close();
        return int(dialog.result());
    });
    Control<QAction>(form, "ActionMailSend")->trigger();
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(services.Dialogs, (QStringList{"TFormMailPreview", "TFormMailPreview", "TFormSendMail"}));
    ASSERT_EQ(services.Messages.size(), 2);
    EXPECT_EQ(services.Messages[0].Text, QStringLiteral("メールを送信します。"));
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Confirmation);

    EXPECT_EQ(Arrived(), Members);
    const QJsonObject third = ParseMail(FSpool.filePath("3.eml"));
    EXPECT_EQ(third["subject"].toString(), QStringLiteral("【ご案内】高橋 三郎 様"));
    EXPECT_TRUE(third["body"].toString().startsWith(QStringLiteral("高橋 三郎 様")))
        << third["body"].toString().toStdString();
    // The window's state went into the project on the way.
    EXPECT_EQ(form.GetProject().GetMailData()->GetSubject(), QStringLiteral("【ご案内】<#p col=B> 様"));
    const QString logs = SendLogLines().join('\n');
    for (const QString& address : Members)
        EXPECT_EQ(logs.count(address), 1) << address.toStdString();
    ExpectBuildLinesFirst(missing);

    // A build closed before it ended never goes on to a send.
    services.AnswerMessage(TModalResult::Ok);
    services.AnswerDialog([](QDialog& dialog) {
        dialog.show();
        dialog.close();
        return int(dialog.result());
    });
    EXPECT_FALSE(form.SendMail(false));
    EXPECT_EQ(services.Dialogs.size(), 4);
    EXPECT_EQ(ArrivedCount(), 3);
}

// The main road by keys alone: Ctrl+O opens the project, which checks the members' rows; Space in
// the grid unchecks one; the mail page's letters, Tab and typing give the template; F4 previews,
// F5 confirms, builds and sends, Escape closes each window, and Ctrl+S keeps the template in the
// project file. The menus' own captions give two items of the CSV menu R and two of the grid's
// menu P: the letter goes from one to the other and runs neither.
TEST_F(FormMainSendTest, TheKeyboardOpensTheProjectWritesTheTemplateAndSendsTheCheckedRows) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    // Written in the window's home, whose key protects the project's password.
    const QString project = WriteProject(QStringLiteral("会員"), false);
    TConfigFile& settings = TConfigFile::GetInstance();
    settings.SetSendCancelSecond(0);
    settings.SetLogAutoSaveDir(LogDir() + "/");
    const auto type = [](const QString& text) { TypeText(QApplication::focusWidget(), text); };

    for (QAction* entry : window->menuBar()->actions())
        EXPECT_EQ(MnemonicClashes(*entry->menu()), entry->text() == QStringLiteral("CSVファイル(&C)")
                                                       ? QStringList{"Alt+R: 参照(&R) 再読み込み(&R)"}
                                                       : QStringList())
            << entry->text().toStdString();

    services.AnswerOpenFile(project);
    PressKey(Qt::Key_O, Qt::ControlModifier);
    TCsvGrid& grid = *Control<TCsvGrid>(*window, "CsvGrid");
    EXPECT_EQ(grid.GetCheckedRows(), (QList<int>{1, 3, 4}));
    RightClick(*grid.viewport());
    ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_EQ(MnemonicClashes(*QApplication::activePopupWidget()),
              QStringList{"Alt+P: 選択プレビュー(&P) 選択したメールのプレビュー(&P)"});
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_V, Qt::AltModifier);
    PressKey(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), QStringLiteral("CsvGrid"));
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(grid.GetCheckedRows(), (QList<int>{1, 4}));

    PressKey(Qt::Key_2, Qt::AltModifier);
    PressKey(Qt::Key_O, Qt::AltModifier);
    type(QStringLiteral("事務局"));
    PressKey(Qt::Key_Tab);
    type(QStringLiteral("office@example.jp"));
    PressKey(Qt::Key_J, Qt::AltModifier);
    type(QStringLiteral("【ご案内】<#p col=B> 様"));
    PressKey(Qt::Key_Tab);
    type(QStringLiteral("<#p col=B> 様"));
    PressKey(Qt::Key_Return);
    type(QStringLiteral("説明会のご案内です。"));

    services.DriveDialog([](QDialog& dialog) {
        auto& preview = dynamic_cast<TFormMailPreview&>(dialog);
        ASSERT_TRUE(WaitUntil([&] { return preview.GetMails().size() == 2; }));
        PressKey(Qt::Key_Escape);
    });
    PressKey(Qt::Key_F4);
    services.AnswerMessage(TModalResult::Ok);  // the confirmation
    services.AnswerDialog([](QDialog& dialog) {
        dialog.show();  // builds and closes itself
        EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
        return int(dialog.result());
    });
    services.AnswerMessage(TModalResult::Ok);  // the send window's closing message
    services.DriveDialog([](QDialog& dialog) {
        ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<TFormSendMail&>(dialog).IsFinished(); }, 60000));
        PressKey(Qt::Key_Escape);
    });
    PressKey(Qt::Key_F5);
    EXPECT_EQ(services.Dialogs, (QStringList{"TFormMailPreview", "TFormMailPreview", "TFormSendMail"}));
    EXPECT_EQ(Arrived(), (QStringList{"yamada@example.jp", "takahashi@example.jp"}));
    const QJsonObject second = ParseMail(FSpool.filePath("2.eml"));
    EXPECT_EQ(second["subject"].toString(), QStringLiteral("【ご案内】高橋 三郎 様"));
    EXPECT_TRUE(second["body"].toString().startsWith(QStringLiteral("高橋 三郎 様")));

    PressKey(Qt::Key_S, Qt::ControlModifier);
    TProject saved;
    saved.LoadFromFile(project);
    EXPECT_EQ(saved.GetMailData()->GetSubject(), QStringLiteral("【ご案内】<#p col=B> 様"));
    EXPECT_EQ(saved.GetMailData()->GetFrom()->GetAddress(), QStringLiteral("office@example.jp"));
}

// The program itself, unattended, as a scheduled job starts it: without a display.
class FormMainAutoRunTest : public FormMainSendTest {
protected:
    // The exit status, -1 when it crashed or did not end in time; Errors gets its standard error.
    int Run(const QStringList& arguments) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PELMORA_PROGRAM), arguments);
        const bool ended = program.waitForFinished(60000);
        EXPECT_TRUE(ended) << "still waiting";
        if (!ended)
            program.kill();
        Errors = QString::fromLocal8Bit(program.readAllStandardError());
        return ended && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
    static QStringList Arguments(const QString& project, const QString& csv = QString()) {
        return csv.isEmpty() ? QStringList{"-a", "-p=" + project}
                             : QStringList{"-a", "-p=" + project, "-f=" + csv};
    }

    QString Errors;
};

TEST_F(FormMainAutoRunTest, SendsEveryCheckedRowOnceAndExitsWithZero) {
    SaveSettings(false);
    const QString project = WriteProject(QStringLiteral("会員"), true);
    EXPECT_EQ(Run({"-a", "-p=" + project, "-f=" + FCsvPath}), 0);
    EXPECT_EQ(Arrived(), Members);
    const QString logs = SendLogLines().join('\n');
    for (const QString& address : Members)
        EXPECT_EQ(logs.count(address), 1) << address.toStdString();
    // The program ended as after a close: the settings file names the project first.
    TConfigFile stored;
    // Despite its name, this call reads the file into the object. A new object makes sure that the
    // value comes from what the child process wrote.
    stored.LoadToFile(TConfigFile::GetConfigFileName());
    EXPECT_EQ(stored.GetProjectFileNameList().value(0), project);
}

TEST_F(FormMainAutoRunTest, NothingToSendExitsWithZeroAndSendsNothing) {
    SaveSettings(false);
    // No row contains this word, so the selection on load ends empty.
    const QString project = WriteProject(QStringLiteral("該当なし"), true);
    // Without -f the CSV path stored in the project is used. An empty selection counts as success,
    // not as an error.
    EXPECT_EQ(Run({"-a", "-p=" + project}), 0);
    EXPECT_EQ(ArrivedCount(), 0);
}

TEST_F(FormMainAutoRunTest, AMailBuiltWithoutItsAttachmentIsOnRecordBeforeTheRunsOwnLines) {
    SaveSettings(false);
    const QString missing = FHome.Path("moved-away.pdf");
    const QString project = WriteProject(QStringLiteral("会員"), true, [&](TProject& p) {
        p.GetMailData()->AddAttached(EMail::CreateMailDataAttached(missing, QStringLiteral("案内.pdf")));
    });
    // The mails go out all the same, as mail building makes them.
    EXPECT_EQ(Run(Arguments(project)), 0);
    EXPECT_EQ(Arrived(), Members);
    ExpectBuildLinesFirst(missing);
}

TEST_F(FormMainAutoRunTest, ACsvOrProjectThatCannotBeLoadedFailsAndSaysWhy) {
    SaveSettings(false);
    const QString fifo = FHome.Path("pipe.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = FHome.Path("folder.csv");
    QDir().mkpath(folder);
    // A regular file whose reads fail, whoever runs the test.
    const QString unreadable = FHome.Path("unreadable.csv");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));
    TCsv reader;
    ASSERT_FALSE(reader.LoadFromFile(unreadable));
    const QString gone = FHome.Path("gone.csv");
    const auto naming = [&](const QString& csv) {
        return WriteProject(QStringLiteral("会員"), true, [&](TProject& p) { p.SetCsvFileName(csv); });
    };
    // A project cut in the middle of its CSV file's name, and one of random bytes.
    const QByteArray whole = ReadTestFile(naming(FCsvPath));
    const qsizetype cut = whole.indexOf(FCsvPath.toUtf8()) + 8;
    const QString truncated = FHome.Path("truncated.PLMX");
    WriteTestFile(truncated, whole.left(cut));
    const QString random = FHome.Path("random.PLMX");
    QByteArray noise;
    quint32 x = 2463534242u;  // xorshift: the same bytes on every run
    while (noise.size() < 4096) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        noise += char(x >> 24);
    }
    WriteTestFile(random, noise);

    const struct {
        const char* FCase;
        std::function<QString()> FProject;
        QString FCsv;
        QString FMessage;
        TMsgDlgType FType;
    } cases[] = {
        {"moved away",
         [&] { return naming(gone); },
         {},
         "CSVファイルが見つかりません。\n" + gone,
         TMsgDlgType::Warning},
        {"a FIFO",
         [&] { return naming(fifo); },
         {},
         "CSVファイルが見つかりません。\n" + fifo,
         TMsgDlgType::Warning},
        {"a device",
         [&] { return naming("/dev/zero"); },
         {},
         "CSVファイルが見つかりません。\n/dev/zero",
         TMsgDlgType::Warning},
        {"a folder",
         [&] { return naming(folder); },
         {},
         "CSVファイルが見つかりません。\n" + folder,
         TMsgDlgType::Warning},
        {"unreadable",
         [&] { return naming(unreadable); },
         {},
         "CSVファイルの読み込みに失敗しました。\n" + reader.GetErrorMessage(),
         TMsgDlgType::Error},
        {"a FIFO given with -f=", [&] { return naming(FCsvPath); }, fifo, "CSVファイルが見つかりません。",
         TMsgDlgType::Warning},
        {"a truncated project",
         [&] { return truncated; },
         {},
         "CSVファイルが見つかりません。\n" + FCsvPath.left(8),
         TMsgDlgType::Warning},
        {"a project of random bytes",
         [&] { return random; },
         {},
         "CSVファイルが選択されていません。",
         TMsgDlgType::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FCase);
        EXPECT_EQ(Run(Arguments(c.FProject(), c.FCsv)), 1);
        EXPECT_TRUE(Errors.contains(TUnattendedUiServices::AnswerLine(c.FMessage, c.FType, TModalResult::Ok)))
            << Errors.toStdString();
    }
    EXPECT_EQ(ArrivedCount(), 0);
}

TEST_F(FormMainAutoRunTest, WithoutADisplayEachQuestionGetsItsSafeAnswerOnRecordAndTheRunFails) {
    const TLoopbackPort refusing(TLoopbackPort::Refusing);
    StartPeer({"--refuse", "sato@example.jp"});
    const struct {
        const char* FCase;
        bool FConfirm;
        std::function<void(TProject&)> FChange;
        QString FAsked;
        TMsgDlgType FType;
        TModalResult FAnswer;
        QStringList FArrived;
    } cases[] = {
        {"a refused recipient",
         false,
         {},
         "送信処理を終了しました。\n送信に失敗したメールがあります。",
         TMsgDlgType::Warning,
         TModalResult::Ok,
         {"yamada@example.jp", "takahashi@example.jp"}},
        {"no server to connect to",
         false,
         [&](TProject& p) {
             p.GetNamedMailServerConfigList().GetItems(0)->SetSmtpServerPort(refusing.Port());
             p.SetConnectionRetryCount(0);
         },
         "SMTPサーバの接続に失敗しました。\r\n処理を継続しますか？",
         TMsgDlgType::Warning,
         TModalResult::No,
         {}},
        {"the confirmation",
         true,
         {},
         "メールを送信します。",
         TMsgDlgType::Confirmation,
         TModalResult::Cancel,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FCase);
        QDir(LogDir()).removeRecursively();
        QDir(FSpool.path()).removeRecursively();
        QDir().mkpath(FSpool.path());
        SaveSettings(c.FConfirm);
        EXPECT_EQ(Run(Arguments(WriteProject(QStringLiteral("会員"), true, c.FChange))), 1);
        const QString answered = TUnattendedUiServices::AnswerLine(c.FAsked, c.FType, c.FAnswer);
        EXPECT_TRUE(Errors.contains(answered)) << Errors.toStdString();
        EXPECT_EQ(Arrived(), c.FArrived);
        // A question of the send run is on its record too.
        if (!c.FConfirm) {
            EXPECT_TRUE(ProtocolLogFileLines(LogDir()).contains(answered));
        }
    }
}

}  // namespace
