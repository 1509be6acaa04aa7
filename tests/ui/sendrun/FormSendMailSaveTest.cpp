/*
 * Checks that the send-result dialog writes the CSV rows of waiting, sent and failed mails to the
 * files picked for each group. Every test passes the dialog mails and three lists of indices into
 * them; the dialog turns indices into row numbers and reads those rows from the global CSV. The
 * fixture fills that CSV and resets the settings around each test, since both are process-wide.
 * Answers to message boxes and file pickers are queued before the click or key that opens them.
 * The last test reaches the dialog through a real send run against a local SMTP peer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "support/Peers.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "ui/sendrun/FormSendMail.h"
#include "ui/sendrun/FormSendMailSave.h"
#include "ui/sendrun/SendMailWindows.h"

namespace {

// Indexed by group number: 0 waiting, 1 sent, 2 failed. SetItem and GetGroupRows use the same
// numbers, so the order here must match theirs.
const char* const FrameNames[] = {"FrameSendMailSaveWaiting", "FrameSendMailSaveSuccess",
                                  "FrameSendMailSaveFailure"};

// Fixture with a five-row CSV, six mails and two filled groups. The failed group stays empty so
// that the tests can cover a group with nothing to save.
class FormSendMailSaveTest : public ::testing::Test {
protected:
    // The settings and the CSV are singletons, so each test starts by replacing what an earlier
    // one left. The quoted line break in r1 is CRLF on purpose: the save tests expect it back as a
    // bare LF.
    void SetUp() override {
        TConfigFile::Clear();
        auto csv = std::make_unique<TCsv>();
        // Row 0 is the a,b line, so row numbers from 1 reach the data: mail 0 carries row 1, which
        // is r1.
        ASSERT_TRUE(csv->LoadFromString(
            QStringLiteral("a,b\r\nr1,\"改行\r\nあり\"\r\nr2,x\r\nr3,y\r\nr4,z\r\nr5,w\r\n"), 0));
        TGlobalCsv::GetInstance().SetCsv(std::move(csv));
        // Mail i stands for CSV row i + 1; the last one is a test mail without a row.
        for (int i = 0; i < 5; ++i)
            FMails.emplace_back(i + 1, EMail::CreateMailData());
        FMails.emplace_back(-1, EMail::CreateMailData());
    }
    // Runs before the members are destroyed, so the singletons are emptied while FHome still
    // exists.
    void TearDown() override {
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        TConfigFile::Clear();
    }

    // Looks up the frame first because all three frames hold controls with the same object names;
    // searching the dialog directly could not tell the groups apart.
    static QCheckBox& Check(QWidget& dialog, int group) {
        return *Control<QCheckBox>(*Control<QWidget>(dialog, FrameNames[group]), "CheckBoxName");
    }
    static QComboBox& FileName(QWidget& dialog, int group) {
        return *Control<QComboBox>(*Control<QWidget>(dialog, FrameNames[group]), "ComboBoxFileName");
    }
    static QComboBox& TypeSave(QWidget& dialog, int group) {
        return *Control<QComboBox>(*Control<QWidget>(dialog, FrameNames[group]), "ComboBoxTypeSave");
    }
    // click() runs the connected slots before it returns, so the files, the message and the
    // history can be checked on the next line. A message answer has to be queued beforehand.
    static void Save(QWidget& dialog) { Control<QPushButton>(dialog, "BtnSave")->click(); }
    // An absent file reads as a marker instead of empty bytes, so a comparison with "" passes only
    // for a file that exists and was emptied.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A failed ASSERT here returns from this helper only, not from the calling test. The data
    // reaches the disk when f is closed by its destructor.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    ScopedXdgHome FHome;
    TTestUiServices FServices;
    std::vector<TRowMailData> FMails;
    // Indices into FMails, not CSV rows: 3 and 4 stand for rows 4 and 5, the lines r4 and r5.
    std::deque<int> FWaiting{3, 4};
    // Out of order and including the test mail at index 5, to show that group order is kept and
    // that a mail without a row is left out of the file.
    std::vector<int> FSuccess{1, 0, 5};
    std::vector<int> FFailure;
};

TEST_F(FormSendMailSaveTest, FramesShowTheirGroupsAndTheStoredTargets) {
    TConfigFile::GetInstance().AddCsvFileNameHistory(QStringList{"/old/b.csv", "/old/a.csv"});
    TFormSendMailSave dialog(nullptr, FMails, FWaiting, FSuccess, FFailure);
    TSendMailSaveInfoList targets;
    // Unchecked but with a name and a non-default mode, which shows that a disabled group still
    // displays its stored settings.
    targets.SetItem(0, {false, "/w.csv", TSendMailSaveInfo::Append});
    targets.SetItem(1, {true, "/s.csv", TSendMailSaveInfo::Overwrite});
    targets.SetItem(2, {true, "/f.csv", TSendMailSaveInfo::Overwrite});
    dialog.SetSendMailSaveInfoList(targets);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("送信結果CSV保存"));
    EXPECT_EQ(Check(dialog, 0).text(), QStringLiteral("(&1)送信待ちメール(2件)"));
    EXPECT_EQ(Check(dialog, 1).text(), QStringLiteral("(&2)送信成功メール(3件)"));
    EXPECT_EQ(Check(dialog, 2).text(), QStringLiteral("(&3)送信失敗メール(0件)"));
    EXPECT_FALSE(Check(dialog, 0).isChecked());
    EXPECT_FALSE(Control<QGroupBox>(*Control<QWidget>(dialog, FrameNames[0]), "GroupBox1")->isEnabled());
    EXPECT_EQ(TypeSave(dialog, 0).currentText(), QStringLiteral("追記"));
    EXPECT_EQ(FileName(dialog, 1).currentText(), QStringLiteral("/s.csv"));
    // The stored target /s.csv appears as edit text only; the drop-down holds just the two history
    // names, with the name added last on top.
    EXPECT_EQ(FileName(dialog, 1).count(), 2);
    EXPECT_EQ(FileName(dialog, 1).itemText(0), QStringLiteral("/old/a.csv"));
    // An empty group cannot be chosen, but a stored target keeps it checked.
    EXPECT_FALSE(Check(dialog, 2).isEnabled());
    EXPECT_TRUE(Check(dialog, 2).isChecked());

    // Checking and unchecking the box must switch the group's fields both ways, not just at the
    // moment the targets are loaded.
    Check(dialog, 0).setChecked(true);
    for (const char* name : {"ComboBoxFileName", "BtnReffer", "ComboBoxTypeSave", "LabelFileName"})
        EXPECT_TRUE(Control<QWidget>(*Control<QWidget>(dialog, FrameNames[0]), name)->isEnabled()) << name;
    Check(dialog, 0).setChecked(false);
    EXPECT_FALSE(Control<QWidget>(*Control<QWidget>(dialog, FrameNames[0]), "BtnReffer")->isEnabled());

    FServices.AnswerSaveFile(QStringLiteral("/chosen/rows.CSV"));
    Control<QPushButton>(*Control<QWidget>(dialog, FrameNames[1]), "BtnReffer")->click();
    EXPECT_EQ(FileName(dialog, 1).currentText(), QStringLiteral("/chosen/rows.CSV"));
    EXPECT_EQ(FServices.FileRequests.last().Filter,
              QStringLiteral("CSVファイル(*.CSV)|*.CSV|すべてのファイル(*.*)|*.*"));
    SaveScreenshot(dialog);
}

TEST_F(FormSendMailSaveTest, WritesTheRowsOfEachCheckedGroup) {
    const QString waiting = FHome.Path("waiting.csv");
    const QString sent = FHome.Path("sent.csv");
    const QString failed = FHome.Path("failed.csv");
    // Both files get earlier content so the two modes differ visibly: append must keep "old,row",
    // overwrite must drop "stale,row" even though no new row replaces it.
    WriteFile(waiting, "old,row\r\n");
    WriteFile(failed, "stale,row\r\n");
    TFormSendMailSave dialog(nullptr, FMails, FWaiting, FSuccess, FFailure);
    TSendMailSaveInfoList targets;
    targets.SetItem(0, {true, waiting, TSendMailSaveInfo::Append});
    targets.SetItem(1, {true, sent, TSendMailSaveInfo::Overwrite});
    targets.SetItem(2, {true, failed, TSendMailSaveInfo::Overwrite});
    dialog.SetSendMailSaveInfoList(targets);
    // FSuccess {1, 0, 5} maps to rows 2, 1 and -1. The -1 stays in this list and is skipped only
    // when the file is written.
    EXPECT_EQ(dialog.GetGroupRows(1), (TIntegerDynArray{2, 1, -1}));
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("ファイルに保存しました。"));
    EXPECT_EQ(Read(waiting), "old,row\r\nr4,z\r\nr5,w\r\n");
    // In the group's order; a cell's line break as LF inside quotes; the test mail has no row.
    EXPECT_EQ(Read(sent), "r2,x\r\nr1,\"改行\nあり\"\r\n");
    // The failed group was empty and its target enabled: the overwritten file keeps no old rows.
    EXPECT_EQ(Read(failed), "");
    // Groups are saved in order 0, 1, 2 and each name goes to the front, so the last one saved
    // comes first.
    EXPECT_EQ(TConfigFile::GetInstance().GetCsvFileNameHistory(), (QStringList{failed, sent, waiting}));
    EXPECT_TRUE(QFile::exists(TConfigFile::GetConfigFileName()));

    // Two groups to one file: overwriting leaves the second; the name stands once in the history.
    Check(dialog, 0).setChecked(false);
    // Only the sent group is still checked, and it now overwrites the file that the waiting group
    // appended to before. Its name moves from the end of the history to the front.
    FileName(dialog, 1).setEditText(waiting);
    Check(dialog, 2).setChecked(false);
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    EXPECT_EQ(Read(waiting), "r2,x\r\nr1,\"改行\nあり\"\r\n");
    EXPECT_EQ(TConfigFile::GetInstance().GetCsvFileNameHistory(), (QStringList{waiting, failed, sent}));
}

TEST_F(FormSendMailSaveTest, RefusesToSaveWithoutNameOrGroupAndReportsAFailedWrite) {
    TFormSendMailSave dialog(nullptr, FMails, FWaiting, FSuccess, FFailure);
    // An empty target list leaves all groups unchecked, so the save stops at the missing selection
    // before file names matter.
    dialog.SetSendMailSaveInfoList({});
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("保存する行の種類が選択されていません。"));

    Check(dialog, 1).setChecked(true);
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    EXPECT_EQ(FServices.Messages.last().Text,
              QStringLiteral("保存するCSVファイルのファイル名が指定されていません。"));
    EXPECT_EQ(FServices.Messages.last().Type, TMsgDlgType::Warning);

    // The parent folders do not exist, so the file cannot be created. Group 1 is still checked
    // from the step above, and only its name changes.
    const QString missing = FHome.Path("no/such/folder/sent.csv");
    FileName(dialog, 1).setEditText(missing);
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    const QString text = FServices.Messages.last().Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("ファイルの保存に失敗しました。\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(missing)) << text.toStdString();
    // A name enters the history only after its file was written; a failed save must not offer a
    // bad path next time.
    EXPECT_TRUE(TConfigFile::GetInstance().GetCsvFileNameHistory().isEmpty());
}

// Opened from the failed list's pop-up menu of a send run that is over, and driven by keys: the
// groups' letters check them, Tab and typing fill their file names, Alt+T's list appends, and Enter
// saves the rows of each checked group and keeps the names in the settings. The captions give every
// group the same two letters: the presses go round the checked groups' fields, text untouched.
TEST_F(FormSendMailSaveTest, TheGroupsCheckedAndNamedByKeysAreSavedOnEnter) {
    // Declared before the peer, so the folder is removed only after the peer that spools into it
    // has been destroyed.
    QTemporaryDir spool;
    // Refusing the third recipient splits the run: mails 1 and 2 succeed, mail 3 fails, and
    // nothing is left waiting.
    const TPeer peer({PeerScript("smtp_peer.py"), "--spool", spool.path(), "--refuse", "r3@example.jp"});
    TProject project;
    auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("テスト用サーバ"));
    server->SetSmtpServer(QStringLiteral("127.0.0.1"));
    server->SetSmtpServerPort(peer.Port());
    project.GetNamedMailServerConfigList().Add(std::move(server));
    project.GetNamedMailServerConfigList().SetItemIndex(0);
    // FMails has no addresses, so this test builds its own sendable mails. Rows 1 to 3 still point
    // into the CSV loaded by SetUp.
    std::vector<TRowMailData> mails;
    for (int row = 1; row <= 3; ++row) {
        IMailDataPtr mail = EMail::CreateMailData();
        mail->SetFrom(EMail::CreateMailAddressPair(QString(), QStringLiteral("office@example.jp")));
        mail->AddRecipients(QString(), QStringLiteral("r%1@example.jp").arg(row));
        mail->SetSubject(QStringLiteral("第%1回").arg(row));
        mails.emplace_back(row, mail);
    }
    TConfigFile::GetInstance().SetSendCancelSecond(0);
    const QString failed = FHome.Path("失敗.csv");
    const QString sent = FHome.Path("成功.csv");
    WriteFile(failed, "前回\r\n");

    FServices.AnswerMessage(TModalResult::Ok);  // the closing warning
    // The handlers are registered before the dialogs open: this one before RunSendMail, the inner
    // one before the menu key that opens the save dialog.
    FServices.DriveDialog([&](QDialog& run) {
        ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<TFormSendMail&>(run).IsFinished(); }, 30000));
        FServices.DriveDialog([&](QDialog& dialog) {
            // With no group checked the shared letters do not clash, because the labels of
            // unchecked groups are disabled. The clash reported further down appears once two
            // groups are checked.
            EXPECT_EQ(MnemonicClashes(dialog), QStringList());
            PressKey(Qt::Key_3, Qt::AltModifier);
            PressKey(Qt::Key_N, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), &FileName(dialog, 2));
            TypeText(QApplication::focusWidget(), failed);
            PressKey(Qt::Key_T, Qt::AltModifier);
            PressKey(Qt::Key_Down);
            EXPECT_EQ(TypeSave(dialog, 2).currentText(), QStringLiteral("追記"));
            PressKey(Qt::Key_2, Qt::AltModifier);
            EXPECT_EQ(MnemonicClashes(dialog), QStringList({"Alt+N: LabelFileName LabelFileName",
                                                            "Alt+T: LabelTypeSave LabelTypeSave"}));
            PressKey(Qt::Key_Tab);
            TypeText(QApplication::focusWidget(), sent);
            // Focus starts in the sent group's file name. The first press stays there, the second
            // goes to the failed group and the third comes back.
            QList<QWidget*> named;
            for (int press = 0; press < 3; ++press) {
                PressKey(Qt::Key_N, Qt::AltModifier);
                named << QApplication::focusWidget();
            }
            EXPECT_EQ(named,
                      (QList<QWidget*>{&FileName(dialog, 1), &FileName(dialog, 2), &FileName(dialog, 1)}));
            // The empty waiting group is passed over; Enter is pressed in a file name.
            const QStringList group{"CheckBoxName", "ComboBoxFileName", "BtnReffer", "ComboBoxTypeSave"};
            // Twelve steps give 13 names: two groups of four, three buttons, then the first
            // checkbox and its file name again. That leaves the focus in a file name for the Enter
            // below.
            EXPECT_EQ(TabChain(Check(dialog, 1), 12),
                      group + group + QStringList({"BtnHelp", "BtnSave", "BtnClose"}) + group.mid(0, 2));
            FServices.AnswerMessage(TModalResult::Ok);
            PressKey(Qt::Key_Return);
            EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("ファイルに保存しました。"));
            // Saving leaves the dialog open, so Escape is needed to close it and return to the run
            // window.
            EXPECT_TRUE(dialog.isVisible());
            PressKey(Qt::Key_Escape);
        });
        PressKey(Qt::Key_C, Qt::AltModifier);
        auto& list = *Control<QTreeView>(run, "ListViewError");
        RightClick(*list.viewport(), list.visualRect(list.model()->index(0, 0)).center());
        ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        // Down selects the first menu entry and Return triggers it, which opens the save dialog;
        // the last Escape is meant for the run window.
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Escape);
    });
    TSendMailWindows windows(nullptr, TConfigFile::GetInstance());
    windows.RunSendMail(project, TSendMailHandOver::Create(TConfigFile::GetInstance(), mails, {}, false));
    EXPECT_EQ(FServices.Dialogs, (QStringList{"TFormSendMail", "TFormSendMailSave"}));
    EXPECT_EQ(Read(failed), QByteArray("前回\r\nr3,y\r\n"));
    // Bytes are compared, so this also pins the encoding of the written text and the LF inside the
    // quoted cell.
    EXPECT_EQ(Read(sent), QByteArray("r1,\"改行\nあり\"\r\nr2,x\r\n"));
    // A second object loaded from disk proves that the history was written to the settings file
    // and not just held in the singleton.
    TConfigFile stored;
    stored.LoadToFile(TConfigFile::GetConfigFileName());
    EXPECT_EQ(stored.GetCsvFileNameHistory(), (QStringList{failed, sent}));
}

}  // namespace
