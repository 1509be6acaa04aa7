// The preview window offscreen: building on show, the list and the frame, close-when-built, the
// cancel by closing, and sending all against the real SMTP peer.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "support/Peers.h"
#include "support/QtPrinters.h"
#include "support/ScopedGlobalCsv.h"
#include "support/ScopedXdgHome.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/sendrun/FormMailPreview.h"
#include "ui/sendrun/FormSendMail.h"
#include "ui/sendrun/SendMailWindows.h"

namespace {

// The address of row 2 below, which the SMTP peer is told to refuse in the test that sends twice.
const QString Refused = QStringLiteral("refused@example.jp");

// Row 0 holds the titles; row 3's address is not one.
const QString CsvText = QStringLiteral(
    "氏名,メール,件名\r\n"
    "山田 太郎,yamada@example.jp,説明会のご案内\r\n"
    "佐藤 次郎,refused@example.jp,説明会のご案内\r\n"
    "鈴木 花子,suzuki-at-example,<b>重要</b> & 至急\r\n"
    "高橋 三郎,takahashi@example.jp,日程変更\r\n");

QString ManyRows(int count) {
    QString text = QStringLiteral("氏名,メール,件名\r\n");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("会員%1,m%1@example.jp,お知らせ%1\r\n").arg(i);
    return text;
}

// The project's template has tags for columns A to C of the CSV: name, address and subject. Row 1
// of CsvText thus becomes a mail to 山田 太郎 with the subject 【説明会のご案内】. A test sets up the CSV
// itself and has to do so before a window is shown, because showing it starts the build.
class FormMailPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        TConfigFile::Clear();
        // Set after Clear, which would otherwise take the value away again.
        TConfigFile::GetInstance().SetSendCancelSecond(0);
        IMailDataPtr mail = EMail::CreateMailData();
        mail->SetFrom(
            EMail::CreateMailAddressPair(QStringLiteral("事務局"), QStringLiteral("office@example.jp")));
        mail->AddRecipients(QStringLiteral("<#p col=A>"), QStringLiteral("<#p col=B>"));
        mail->SetSubject(QStringLiteral("【<#p col=C>】"));
        mail->SetBody(QStringLiteral("<#p col=A> 様\r\nご確認ください。"));
        FProject.SetMailData(mail);
    }
    void TearDown() override { TConfigFile::Clear(); }

    // A window on the rows, shown; waits for the build to end.
    std::unique_ptr<TFormMailPreview> Shown(const TIntegerDynArray& rows, bool closeWhenBuilt = false) {
        auto form = std::make_unique<TFormMailPreview>(nullptr, true);
        form->SetProject(FProject);
        form->SetRows(rows);
        form->SetCloseWhenBuilt(closeWhenBuilt);
        // The project, the rows and the mode have to be in place by now, since showing the window
        // starts the build from them.
        form->show();
        // Both end messages, メールを作成しました。 and キャンセルされました。, end in these characters, so the wait is
        // over however the build ended.
        EXPECT_TRUE(WaitUntil([&] { return LastLogLine(*form).endsWith(QStringLiteral("ました。")); }));
        return form;
    }
    static QString LastLogLine(const QWidget& form) {
        return Control<QPlainTextEdit>(form, "MemoLog")->toPlainText().split(u'\n').last();
    }
    // Reads the texts from the model, so rows scrolled out of the view are included.
    static QStringList Column(const QWidget& form, int column) {
        const QAbstractItemModel& model = *Control<QAbstractItemView>(form, "ListViewMail")->model();
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, column).data().toString();
        return texts;
    }
    static QAction& Action(const QWidget& form, const char* name) { return *Control<QAction>(form, name); }
    // The project sends through the peer.
    void UseServer(const TPeer& peer) {
        // The project's list takes ownership of the server, which is why it is moved in and then
        // selected by its index.
        auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("テスト用サーバ"));
        server->SetSmtpServer(QStringLiteral("localhost"));
        // The port comes from the running peer, so the peer must be up before this and has to stay
        // alive until the sending is done.
        server->SetSmtpServerPort(peer.Port());
        FProject.GetNamedMailServerConfigList().Add(std::move(server));
        FProject.GetNamedMailServerConfigList().SetItemIndex(0);
    }

    ScopedXdgHome FHome;
    TTestUiServices FServices;
    TProject FProject;
};

TEST_F(FormMailPreviewTest, BuildsOnShowListsTheMailsAndShowsTheSelectedOne) {
    TScopedGlobalCsv csv(CsvText, true);
    TFormMailPreview form(nullptr, true);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("メールプレビュー"));
    EXPECT_EQ(Control<QLabel>(form, "Label1")->text(), QString());
    EXPECT_FALSE(Action(form, "ActionMailSendTest").isEnabled());
    auto* list = Control<QAbstractItemView>(form, "ListViewMail");
    // Watches the model while the mails are added and aborts the run at the first breach of Qt's
    // model rules, such as a row count that changes without its signals.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList titles = {"行", "差出人", "宛先", "件名"};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);

    const struct {
        const char* FName;
        const char* FKey;
        const char* FTip;
    } actions[] = {{"ActionMailSendAll", "F5", "メールを送信します。"},
                   {"ActionConfigSmtp", "F3", "メールサーバの設定を行います。"},
                   {"ActionMailSendTest", "", "選択されているメールをテスト送信します。"}};
    for (const auto& a : actions) {
        EXPECT_EQ(Action(form, a.FName).shortcut(), QKeySequence(QString::fromLatin1(a.FKey))) << a.FName;
        EXPECT_EQ(Action(form, a.FName).statusTip(), QString::fromUtf8(a.FTip)) << a.FName;
    }
    EXPECT_FALSE(Control<QPushButton>(form, "BtnMailSendTest")->isEnabled());

    form.SetProject(FProject);
    // Not in ascending order, so that list order and CSV order can be told apart in the checks
    // below.
    form.SetRows({4, 1, 3});
    form.resize(640, 520);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return LastLogLine(form) == QStringLiteral("メールを作成しました。"); }));

    // Positions count in list order, whatever rows the mails come from.
    EXPECT_EQ(Column(form, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(form, 1), QStringList(3, QStringLiteral("\"事務局\" <office@example.jp>")));
    EXPECT_EQ(Column(form, 2),
              (QStringList{"\"高橋 三郎\" <takahashi@example.jp>", "\"山田 太郎\" <yamada@example.jp>",
                           ""}));  // the address is dropped
    // Markup in the data is shown as plain characters and is not rendered.
    EXPECT_EQ(Column(form, 3), (QStringList{"【日程変更】", "【説明会のご案内】", "【<b>重要</b> & 至急】"}));
    std::vector<int> keys;
    for (const auto& [row, mail] : form.GetMails())
        keys.push_back(row);
    // The built mails keep their CSV row numbers, in the order the rows were given: 4, 1, 3,
    // beside the listed positions 1, 2, 3.
    EXPECT_EQ(keys, (std::vector<int>{4, 1, 3}));
    EXPECT_FALSE(form.GetMails()[0].second->GetMessageId().isEmpty());

    // The third row's problem is in the log, the log page in front; the build is over.
    const QString log = Control<QPlainTextEdit>(form, "MemoLog")->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("3行目："))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("「suzuki-at-example」"))) << log.toStdString();
    auto* pages = Control<QTabWidget>(form, "PageControl1");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(Control<QFrame>(form, "PanelStatus")->isVisible());
    EXPECT_TRUE(Action(form, "ActionMailSendAll").isEnabled());
    EXPECT_TRUE(Action(form, "ActionConfigSmtp").isEnabled());
    EXPECT_TRUE(form.isVisible());

    // The body page selects the first mail; a selection shows its mail.
    pages->setCurrentIndex(1);
    EXPECT_EQ(list->currentIndex().row(), 0);
    const QPlainTextEdit* body = Control<QPlainTextEdit>(form, "RichEditMail");
    EXPECT_EQ(body->toPlainText(), QStringLiteral("高橋 三郎 様\nご確認ください。"));
    pages->setCurrentIndex(0);
    // The other direction: selecting a mail brings the body page to the front.
    list->setCurrentIndex(list->model()->index(2, 0));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("鈴木 花子 様\nご確認ください。"));
    SaveScreenshot(form);
    // The selected mail goes to the test-mail window.
    ASSERT_TRUE(Action(form, "ActionMailSendTest").isEnabled());
    FServices.AnswerDialog([](QDialog& test) {
        // The test window is given the built subject, with the tag already replaced.
        EXPECT_EQ(Control<QLineEdit>(test, "EditSubject")->text(), QStringLiteral("【<b>重要</b> & 至急】"));
        test.reject();
        return test.result();
    });
    Action(form, "ActionMailSendTest").trigger();
    EXPECT_EQ(FServices.Dialogs, QStringList{"TFormSendMailTest"});
}

TEST_F(FormMailPreviewTest, CloseWhenBuiltEndsWithOkAndTheMails) {
    TScopedGlobalCsv csv(CsvText, true);
    // An empty list of rows has to end in the same way, with OK and no mails, or a caller waiting
    // for the window would be stuck.
    for (const TIntegerDynArray& rows : {TIntegerDynArray{1, 2}, TIntegerDynArray{}}) {
        auto form = std::make_unique<TFormMailPreview>(nullptr, true);
        form->SetProject(FProject);
        form->SetRows(rows);
        form->SetCloseWhenBuilt(true);
        form->show();
        ASSERT_TRUE(WaitUntil([&] { return !form->isVisible(); }));
        EXPECT_EQ(form->result(), QDialog::Accepted);
        // The mails are read after the window has closed, as a caller that sends them would do.
        EXPECT_EQ(form->GetMails().size(), size_t(rows.size()));
        EXPECT_EQ(LastLogLine(*form), QStringLiteral("メールを作成しました。"));
    }
}

// Closing the window while it builds is its cancel: the mails built so far stay listed, nothing can
// be sent, the window stays open with a result other than OK, and a second close closes it.
TEST_F(FormMailPreviewTest, CloseWhileBuildingCancelsAndNeverSends) {
    // Large enough for the build to be still running when the timer gets its turn.
    constexpr int count = 40000;
    TScopedGlobalCsv csv(ManyRows(count), true);
    TIntegerDynArray rows;
    for (int row = 1; row <= count; ++row)
        rows << row;
    TFormMailPreview form(nullptr, true);
    form.SetProject(FProject);
    form.SetRows(rows);
    // In this mode a finished build closes the window with OK, so a cancelled one must not be
    // mistaken for it.
    form.SetCloseWhenBuilt(true);
    // Closes as soon as mails are listed, from inside the build's event handling.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &form, [&] {
        // Waits for the first listed mail, so that the cancel comes in the middle of the build and
        // not before it.
        if (Control<QAbstractItemView>(form, "ListViewMail")->model()->rowCount() > 0) {
            closer.stop();
            form.close();
        }
    });
    closer.start(0);
    form.show();
    ASSERT_TRUE(
        WaitUntil([&] { return LastLogLine(form) == QStringLiteral("キャンセルされました。"); }, 30000));

    EXPECT_TRUE(form.isVisible());
    const size_t built = form.GetMails().size();
    EXPECT_GT(built, 0u);
    EXPECT_LT(built, size_t(count));
    // List and mails must agree after the cancel, with no mail built but not listed.
    EXPECT_EQ(Column(form, 0).size(), qsizetype(built));
    EXPECT_TRUE(Control<QLabel>(form, "Label1")->text().startsWith(QStringLiteral("メール作成処理中( ")));
    EXPECT_TRUE(Control<QFrame>(form, "PanelStatus")->isVisible());
    EXPECT_FALSE(Action(form, "ActionMailSendAll").isEnabled());
    // A disabled action ignores the trigger. No answer is queued, so a question would show up in
    // Messages.
    Action(form, "ActionMailSendAll").trigger();  // asks nothing, sends nothing
    EXPECT_TRUE(FServices.Messages.isEmpty());
    SaveScreenshot(form, QStringLiteral("TFormMailPreview_Cancelled"));

    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// A malformed tag ends the build with its message; in close-when-built mode the window stays, so
// the caller never sends.
TEST_F(FormMailPreviewTest, AFailureOfMailBuildingIsShownAndNothingCanBeSent) {
    TScopedGlobalCsv csv(CsvText, true);
    // The % in 100% is not followed by two hexadecimal digits, so the tag cannot be decoded; the
    // message names the expected form (%XX).
    FProject.GetMailData()->SetSubject(QStringLiteral("<#p col=C value=100%>"));
    FServices.AnswerMessage(TModalResult::Ok);
    TFormMailPreview form(nullptr, true);
    form.SetProject(FProject);
    form.SetRows({1, 2});
    form.SetCloseWhenBuilt(true);
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return !FServices.Messages.isEmpty(); }));
    EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_TRUE(FServices.Messages[0].Text.contains(QStringLiteral("(%XX)")))
        << FServices.Messages[0].Text.toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(Action(form, "ActionMailSendAll").isEnabled());
    // The server settings stay usable after the failure, while sending does not.
    EXPECT_TRUE(Action(form, "ActionConfigSmtp").isEnabled());
    form.close();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(FormMailPreviewTest, SendAllWithoutAUsableServerOpensTheServerList) {
    TScopedGlobalCsv csv(CsvText, true);
    const struct {
        bool FAddServer;
        QString FMessage;
    } cases[] = {{false, QStringLiteral("メールサーバーの設定を行ってください。")},
                 {true, QStringLiteral("メールサーバーの設定に問題があります。\n")}};
    // The project is kept across the cases: the first has no server, and the second has a server
    // with nothing but a name.
    for (const auto& c : cases) {
        if (c.FAddServer) {
            FProject.GetNamedMailServerConfigList().Add(
                std::make_unique<TNamedMailServerConfig>(QStringLiteral("未設定")));
            FProject.GetNamedMailServerConfigList().SetItemIndex(0);
        }
        auto form = Shown({1});
        FServices.AnswerMessage(TModalResult::Ok);
        FServices.AnswerDialog([](QDialog&) { return int(QDialog::Rejected); });
        Action(*form, "ActionMailSendAll").trigger();
        ASSERT_EQ(FServices.Messages.size(), 1);
        // Compares the beginning, because the second message goes on with the details after its
        // line break.
        EXPECT_TRUE(FServices.Messages[0].Text.startsWith(c.FMessage))
            << FServices.Messages[0].Text.toStdString();
        EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Warning);
        EXPECT_EQ(FServices.Dialogs, QStringList{"TFormConfigSmtpList"});
        // The counts above are for one case, so the records are emptied for the next.
        FServices.Messages.clear();
        FServices.Dialogs.clear();
    }
}

// Once the mails are built, the project's template is edited in place and the CSV document
// replaced: the preview goes on showing, and send all sends, the mails as they were built.
TEST_F(FormMailPreviewTest, TheMailsStayAsBuiltWhenTheTemplateAndTheCsvChangeAfterwards) {
    auto csv = std::make_unique<TScopedGlobalCsv>(CsvText, true);
    QTemporaryDir spool;
    ASSERT_TRUE(spool.isValid());
    TPeer peer({PeerScript("smtp_peer.py"), "--spool", spool.path()});
    UseServer(peer);
    auto form = Shown({4, 1});
    // Keeps the texts as built, to be compared again after the template and the CSV have changed.
    const QStringList listed[] = {Column(*form, 1), Column(*form, 2), Column(*form, 3)};
    EXPECT_EQ(listed[1],
              (QStringList{"\"高橋 三郎\" <takahashi@example.jp>", "\"山田 太郎\" <yamada@example.jp>"}));

    // Points at the project's own template, so the edits below reach it without being set back
    // into the project.
    const IMailDataPtr mailTemplate = FProject.GetMailData();
    mailTemplate->GetFrom()->SetName(QStringLiteral("別の差出人"));
    mailTemplate->GetTo()[0]->SetAddress(QStringLiteral("<#p col=B>.changed"));
    // The built mails had no Cc. The empty cc of the sent mails shows that this later addition did
    // not reach them.
    mailTemplate->AddCc(QString(), QStringLiteral("cc@example.jp"));
    mailTemplate->SetSubject(QStringLiteral("変更後 <#p col=A>"));
    mailTemplate->SetBody(QStringLiteral("変更後の本文"));
    csv = std::make_unique<TScopedGlobalCsv>(ManyRows(5), true);

    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(Column(*form, column), listed[column - 1]) << column;
    auto* list = Control<QAbstractItemView>(*form, "ListViewMail");
    list->setCurrentIndex(list->model()->index(1, 0));
    EXPECT_EQ(Control<QPlainTextEdit>(*form, "RichEditMail")->toPlainText(),
              QStringLiteral("山田 太郎 様\nご確認ください。"));

    FServices.AnswerMessage(TModalResult::Ok);  // "メールを送信します。"
    // The callback stands in for running the dialog: it has to show the send window itself and
    // stay until the run is finished. A dialog of another type makes the cast throw.
    FServices.AnswerDialog([](QDialog& dialog) {
        auto& send = dynamic_cast<TFormSendMail&>(dialog);
        send.show();
        EXPECT_TRUE(WaitUntil([&] { return send.IsFinished(); }, 30000));
        return int(QDialog::Rejected);
    });
    FServices.AnswerMessage(TModalResult::Ok);  // the send window's closing message
    Action(*form, "ActionMailSendAll").trigger();
    const struct {
        const char* FTo;
        const char* FSubject;
        const char* FBody;
    } sent[] = {{"takahashi@example.jp", "【日程変更】", "高橋 三郎 様\nご確認ください。\n"},
                {"yamada@example.jp", "【説明会のご案内】", "山田 太郎 様\nご確認ください。\n"}};
    // The peer's files are numbered in the order of arrival, so 1.eml belongs to row 4 and 2.eml
    // to row 1, the order the rows were given in.
    for (int n = 1; n <= 2; ++n) {
        const QJsonObject mail = ParseMail(spool.filePath(QString::number(n) + ".eml"));
        const auto& s = sent[n - 1];
        EXPECT_EQ(mail["from"], Mailboxes({{"事務局", "office@example.jp"}})) << n;
        EXPECT_EQ(mail["to"].toArray().at(0).toArray().at(1).toString(), QString::fromUtf8(s.FTo)) << n;
        EXPECT_EQ(mail["cc"].toArray().size(), 0) << n;
        EXPECT_EQ(mail["subject"].toString(), QString::fromUtf8(s.FSubject)) << n;
        EXPECT_EQ(mail["body"].toString(), QString::fromUtf8(s.FBody)) << n;
    }
    EXPECT_FALSE(QFile::exists(spool.filePath("3.eml")));
}

// Send all twice against the real peer: the first run sends what the peer takes, the second only
// what is left, and the preview stays open throughout.
TEST_F(FormMailPreviewTest, ASecondSendAllSendsNothingTheFirstHandled) {
    TScopedGlobalCsv csv(CsvText, true);
    QTemporaryDir spool;
    ASSERT_TRUE(spool.isValid());
    // The peer refuses the address of row 2, so one of the three mails fails while the others get
    // through.
    TPeer peer({PeerScript("smtp_peer.py"), "--spool", spool.path(), "--refuse", Refused});
    UseServer(peer);

    auto form = Shown({1, 2, 4});
    QStringList offered;
    const auto run = [&](QDialog& dialog) {
        auto& send = dynamic_cast<TFormSendMail&>(dialog);
        // The waiting list is read before show, since the run begins with the window and then
        // takes mails from it.
        const QAbstractItemModel& waiting = *Control<QTreeView>(send, "ListViewWaiting")->model();
        offered.clear();
        for (int row = 0; row < waiting.rowCount(); ++row)
            offered << waiting.index(row, 1).data().toString();
        send.show();
        EXPECT_TRUE(WaitUntil([&] { return send.IsFinished(); }, 30000));
        return int(QDialog::Rejected);
    };
    const auto sendAll = [&] {
        FServices.AnswerMessage(TModalResult::Ok);  // "メールを送信します。"
        FServices.AnswerDialog(run);
        FServices.AnswerMessage(TModalResult::Ok);  // the send window's closing message
        Action(*form, "ActionMailSendAll").trigger();
    };
    // Reads the recipients from the files the peer wrote, by file name. The refused mail leaves
    // none, so two addresses are expected for three mails.
    const auto arrived = [&] {
        QStringList to;
        for (const QString& name : QDir(spool.path()).entryList({"*.json"}, QDir::Files, QDir::Name)) {
            QFile f(spool.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            to << QJsonDocument::fromJson(f.readAll()).object()["rcpt_tos"].toArray().at(0).toString();
        }
        return to;
    };

    sendAll();
    EXPECT_EQ(FServices.Messages[0].Text, QStringLiteral("メールを送信します。"));
    EXPECT_EQ(offered.size(), 3);
    // The question before the send and the closing message after it.
    EXPECT_EQ(FServices.Messages.size(), 2);
    EXPECT_EQ(arrived(), (QStringList{"yamada@example.jp", "takahashi@example.jp"}));
    EXPECT_TRUE(form->isVisible());

    // Neither the sent mails nor the failed one go out again.
    FServices.AnswerMessage(TModalResult::Ok);
    Action(*form, "ActionMailSendAll").trigger();
    EXPECT_EQ(FServices.Messages.constLast().Text, QStringLiteral("送信していないメールはありません。"));
    EXPECT_EQ(arrived().size(), 2);
    EXPECT_EQ(FServices.Dialogs, QStringList{"TFormSendMail"});
}

// Opened as the main window's preview opens it and driven by keys once built: a click and the arrows
// show each mail, Enter does nothing, the pages' letters switch, Alt+S opens the test mail of the
// selected one, F3 the server list and F5 the send run, and Escape closes the window.
TEST_F(FormMailPreviewTest, TheKeysShowEachMailTestSendAndSendAll) {
    TScopedGlobalCsv csv(CsvText, true);
    QTemporaryDir spool;
    const TPeer peer({PeerScript("smtp_peer.py"), "--spool", spool.path()});
    UseServer(peer);
    // The function is run when the preview opens, further down in ShowPreview. The nested calls
    // work in the same way: each is queued before the key that opens its dialog.
    FServices.DriveDialog([&](QDialog& dialog) {
        auto& preview = dynamic_cast<TFormMailPreview&>(dialog);
        ASSERT_TRUE(
            WaitUntil([&] { return LastLogLine(preview) == QStringLiteral("メールを作成しました。"); }));
        EXPECT_EQ(MnemonicClashes(preview), QStringList());
        auto& list = *Control<QAbstractItemView>(preview, "ListViewMail");
        // Test send waits for a selected mail; the drawn tabs' bar has no name.
        EXPECT_EQ(TabChain(list, 7), QStringList({"ListViewMail", "", "MemoLog", "BtnHelp", "BtnConfigSmtp",
                                                  "BtnMailSendAll", "BtnClose", "ListViewMail"}));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(list.model()->index(0, 3)).center());
        const QPlainTextEdit& body = *Control<QPlainTextEdit>(preview, "RichEditMail");
        EXPECT_EQ(body.toPlainText(), QStringLiteral("山田 太郎 様\nご確認ください。"));
        PressKey(Qt::Key_Down);
        EXPECT_EQ(body.toPlainText(), QStringLiteral("高橋 三郎 様\nご確認ください。"));
        // Enter often presses a dialog's default button, so this makes sure that it neither closes
        // the window nor sends.
        PressKey(Qt::Key_Return);
        EXPECT_TRUE(preview.isVisible());
        auto& pages = *Control<QTabWidget>(preview, "PageControl1");
        PressKey(Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(pages.currentIndex(), 0);
        PressKey(Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(pages.currentIndex(), 1);
        // Changing pages by letter must leave the focus in the list, or the arrow keys would stop
        // moving through the mails.
        EXPECT_EQ(FocusName(), QStringLiteral("ListViewMail"));
        SaveScreenshot(preview, QStringLiteral("TFormMailPreview_Keys"));

        FServices.DriveDialog([](QDialog& test) {
            // The mail selected with the arrow key is the second one, from row 4, so its subject
            // is the one offered.
            EXPECT_EQ(Control<QLineEdit>(test, "EditSubject")->text(), QStringLiteral("【日程変更】"));
            PressKey(Qt::Key_Escape);
        });
        PressKey(Qt::Key_S, Qt::AltModifier);
        FServices.DriveDialog([](QDialog& servers) {
            EXPECT_EQ(servers.metaObject()->className(), std::string("TFormConfigSmtpList"));
            PressKey(Qt::Key_Escape);
        });
        PressKey(Qt::Key_F3);
        // Two answers for one run: the question before the send, then the closing message. The
        // send window itself is handled by the function below.
        FServices.AnswerMessage(TModalResult::Ok);  // "メールを送信します。"
        FServices.AnswerMessage(TModalResult::Ok);  // the send window's closing message
        FServices.DriveDialog([](QDialog& send) {
            ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<TFormSendMail&>(send).IsFinished(); }, 30000));
            PressKey(Qt::Key_Escape);
        });
        PressKey(Qt::Key_F5);
        // Closes the preview, which lets ShowPreview return.
        PressKey(Qt::Key_Escape);
    });
    TSendMailWindows windows(nullptr, TConfigFile::GetInstance());
    windows.ShowPreview(FProject, {1, 4});
    EXPECT_EQ(FServices.Dialogs,
              (QStringList{"TFormMailPreview", "TFormSendMailTest", "TFormConfigSmtpList", "TFormSendMail"}));
    // Two files for the two mails: the test mail was given up with Escape and left nothing at the
    // peer.
    EXPECT_EQ(QDir(spool.path()).entryList({"*.json"}, QDir::Files).size(), 2);
}

}  // namespace
