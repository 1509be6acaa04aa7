/*
 * Drives the test-send window and its address dialog with key presses and action triggers, while
 * message boxes and child dialogs are answered from queues filled beforehand. The fixture prepares
 * a mail, an attachment on disk and a project without a server; tests of the window hand these
 * over, act on controls found by object name, then read back texts, the record of opened dialogs,
 * or the mail that reached a local SMTP peer. An answer has to be queued before the action that
 * needs it. The settings are process-wide, so they are cleared before and after each test.
 */
#include "ui/sendrun/FormSendMailTest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "mail/project/ConfigFile.h"
#include "mail/project/NamedMailServerConfig.h"
#include "mail/project/NamedMailServerConfigList.h"
#include "mail/project/Project.h"
#include "support/Peers.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/sendrun/FormSendMail.h"
#include "ui/sendrun/FormSendMailAddressList.h"
#include "ui/sendrun/MailAddressEditor.h"

namespace {

// Keys and text as the keyboard delivers them: to the focused control.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // A fatal assertion returns only from this helper: with no focused control the failure is
    // recorded, no key is sent, and the calling test goes on with its next line.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}
// Focus is looked up again for each character because the first one typed on a table cell can open
// an editor that takes the focus; the rest of the text must go there.
void Type(const QString& text) {
    for (const QChar c : text) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
}
// Enter in a cell's editor: the table takes the text once the editor has closed.
void Commit(const QWidget& table) {
    Key(Qt::Key_Return);
    // Focus returning to the table is the sign that the editor has closed. A key sent earlier
    // could still land in the editor.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == &table; }));
}

class FormSendMailTestTest : public testing::Test {
protected:
    void SetUp() override {
        // Clearing comes before the setters, otherwise it would drop the values set here.
        TConfigFile::Clear();
        TConfigFile::GetInstance().SetSendCancelSecond(0);
        TConfigFile::GetInstance().SetLogAutoSaveDir(FHome.Path(QStringLiteral("LOG")));
        // The file name differs from the attachment name given below, so a test can tell whether
        // it was shown the path or the name.
        FAttachment = FHome.Path(QStringLiteral("案内 資料.txt"));
        WriteTestFile(FAttachment, QByteArray("資料\r\n"));
        FMail = EMail::CreateMailData();
        FMail->SetFrom(
            EMail::CreateMailAddressPair(QStringLiteral("事務局"), QStringLiteral("office@example.jp")));
        FMail->AddRecipients(QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp"));
        FMail->SetSubject(QStringLiteral("【ご案内】説明会"));
        FMail->SetBody(QStringLiteral("山田 太郎 様\r\n説明会のご案内です。\r\n"));
        FMail->AddAttached(EMail::CreateMailDataAttached(FAttachment, QStringLiteral("資料.txt")));
        // An extra header with no field of its own in the window; the last test checks that it
        // does not reach the delivered mail.
        FMail->AddHeader(QStringLiteral("X-Campaign"), QStringLiteral("spring"));
    }
    void TearDown() override { TConfigFile::Clear(); }
    // The project's selected server: this machine at that port.
    void SelectServer(int port) {
        auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("テスト用"));
        server->SetSmtpServer(QStringLiteral("localhost"));
        server->SetSmtpServerPort(port);
        // The list takes ownership, so the server is fully set up before the move.
        FProject.GetNamedMailServerConfigList().Add(std::move(server));
        // Index 0 is the server just added because the fixture's project starts with none. Call
        // this once per test.
        FProject.GetNamedMailServerConfigList().SetItemIndex(0);
    }

    // Declared first, so the temporary home exists before the services and the project are
    // constructed and is removed after they are gone.
    ScopedXdgHome FHome;
    TTestUiServices FServices;
    TProject FProject;
    IMailDataPtr FMail;
    QString FAttachment;
};

TEST_F(FormSendMailTestTest, WithoutAServerTheSendOpensTheServerListAndSendsNothing) {
    TFormSendMailTest window(nullptr);
    window.SetProject(FProject);
    window.SetMailData(*FMail);
    // The name comes back in quotes here, while the single word Keiri in a later test comes back
    // without them.
    EXPECT_EQ(Control<QLineEdit>(window, "EditTo")->text(),
              QStringLiteral("\"山田 太郎\" <yamada@example.jp>"));
    auto* attached = Control<QTreeWidget>(window, "ListViewAttached");
    ASSERT_EQ(attached->topLevelItemCount(), 1);
    EXPECT_EQ(attached->topLevelItem(0)->text(0), QStringLiteral("資料.txt"));
    EXPECT_EQ(attached->topLevelItem(0)->text(1), FAttachment);
    SaveScreenshot(window);

    FServices.AnswerMessage(TModalResult::Ok);
    FServices.AnswerDialog([](QDialog& servers) {
        // Leaving the list by reject adds no server, so there is still nothing to send through.
        servers.reject();
        return servers.result();
    });
    Control<QAction>(window, "ActionMailSend")->trigger();
    EXPECT_EQ(FServices.Messages[0].Text, QStringLiteral("メールサーバーが設定されていません。"));
    // Comparing the whole list also proves that no send-run window was opened.
    EXPECT_EQ(FServices.Dialogs, QStringList{QStringLiteral("TFormConfigSmtpList")});
}

TEST_F(FormSendMailTestTest, AttachmentsAreEditedWithoutTagsAndDeletedOnYes) {
    TFormSendMailTest window(nullptr);
    window.SetProject(FProject);
    window.SetMailData(*FMail);
    auto* attached = Control<QTreeWidget>(window, "ListViewAttached");
    auto* update = Control<QAction>(window, "ActionAttachedUpdate");
    // One attachment is listed but none is current yet, so there is nothing to update.
    EXPECT_FALSE(update->isEnabled());
    const QString other = FHome.Path(QStringLiteral("other.pdf"));
    WriteTestFile(other, QByteArray("%PDF"));
    FServices.AnswerDialog([&](QDialog& edit) {
        // findChildren also returns hidden children, so an empty result means the button does not
        // exist in this dialog, not merely that it is hidden.
        EXPECT_TRUE(edit.findChildren<QPushButton*>(QStringLiteral("BtnPathTag")).isEmpty());
        Control<QLineEdit>(edit, "EditPath")->setText(other);
        Control<QLineEdit>(edit, "EditName")->setText(QStringLiteral("別紙.pdf"));
        Control<QPushButton>(edit, "BtnOk")->click();
        return edit.result();
    });
    Control<QAction>(window, "ActionAttachedInsert")->trigger();
    ASSERT_EQ(attached->topLevelItemCount(), 2);
    EXPECT_EQ(window.GetAttached(1)->GetName(), QStringLiteral("別紙.pdf"));

    attached->setCurrentItem(attached->topLevelItem(0));
    EXPECT_TRUE(update->isEnabled());
    // Answers are used up in order: the first delete meets No and leaves 2 rows, the second meets
    // Yes and leaves 1.
    FServices.AnswerMessage(TModalResult::No);
    FServices.AnswerMessage(TModalResult::Yes);
    Control<QAction>(window, "ActionAttachedDelete")->trigger();
    EXPECT_EQ(attached->topLevelItemCount(), 2);
    Control<QAction>(window, "ActionAttachedDelete")->trigger();
    EXPECT_EQ(attached->topLevelItemCount(), 1);
    // One row is still listed, yet both actions are off: they follow the current item, not the
    // number of rows.
    EXPECT_FALSE(update->isEnabled());
    EXPECT_FALSE(Control<QAction>(window, "ActionAttachedDelete")->isEnabled());
}

TEST_F(FormSendMailTestTest, EnterInAFieldSendsNothing) {
    // With a server selected and the confirmation switched off, neither check stands between an
    // accidental send and the run. Nothing has to listen on the port, since no connection is
    // expected.
    SelectServer(25);
    TConfigFile::GetInstance().SetSendMailConfirmDialog(false);
    TFormSendMailTest window(nullptr);
    window.SetProject(FProject);
    window.SetMailData(*FMail);
    ShowActive(window);
    // Qt clicks a dialog's default button on Enter, so no button here may be one.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    EXPECT_EQ(MnemonicClashes(window), QStringList());
    // Any send would run the send-run window, which the services were not told to expect.
    for (const char* field : {"EditFrom", "EditTo", "EditCc", "EditBcc", "EditSubject"}) {
        Control<QLineEdit>(window, field)->setFocus();
        Key(Qt::Key_Return);
        // Qt has separate key codes for the main Return key and the keypad's Enter, so each field
        // gets both.
        Key(Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_TRUE(FServices.Dialogs.isEmpty());
    EXPECT_TRUE(FServices.Messages.isEmpty());
    // Enter must not close the window either.
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FormSendMailTestTest, AnEmptyAddressListOffersARowToTypeInto) {
    TFormSendMailTest window(nullptr);
    window.SetProject(FProject);
    window.SetMailData(*FMail);
    ShowActive(window);
    Control<QLineEdit>(window, "EditSubject")->setFocus();
    FServices.AnswerDialog([](QDialog& dialog) {
        auto* editor = Control<TMailAddressEditor>(dialog, "MailAddressEditor");
        // The fixture's mail has no Cc, so the list passed in is empty and this one row is the
        // blank one.
        EXPECT_EQ(editor->rowCount(), 1);
        ShowActive(dialog);
        EXPECT_EQ(MnemonicClashes(dialog), QStringList());
        EXPECT_EQ(QApplication::focusWidget(), editor);
        Type(QStringLiteral("Keiri"));
        // Tab leaves the name cell for the address cell, where the next text goes.
        Key(Qt::Key_Tab);
        Type(QStringLiteral("keiri@example.jp"));
        // The cell's editor has to be closed first, or the Return meant for OK would go to the
        // editor.
        Commit(*editor);
        SaveScreenshot(dialog, QStringLiteral("TFormSendMailAddressList_Cc"));
        // OK is the address dialog's default button.
        Key(Qt::Key_Return);
        return dialog.result();
    });
    // The button's letter clicks it once its press has been shown.
    Key(Qt::Key_C, Qt::AltModifier);
    // The click follows the key press with a delay, so the record of dialogs may still be empty
    // when Key returns.
    ASSERT_TRUE(WaitUntil([&] { return !FServices.Dialogs.isEmpty(); }));
    EXPECT_EQ(FServices.Dialogs, QStringList{QStringLiteral("TFormSendMailAddressList")});
    EXPECT_EQ(Control<QLineEdit>(window, "EditCc")->text(), QStringLiteral("Keiri <keiri@example.jp>"));
}

TEST_F(FormSendMailTestTest, TheAddressTableAddsAndRemovesRowsByKeyAndDropsRowsWithoutAnAddress) {
    TFormSendMailAddressList dialog(nullptr);
    // The comma separates two entries: the first has a name and an address, the second an address
    // only.
    dialog.SetAddressText(QStringLiteral("山田 太郎 <yamada@example.jp>, suzuki@example.jp"));
    auto* editor = Control<TMailAddressEditor>(dialog, "MailAddressEditor");
    ASSERT_EQ(editor->rowCount(), 2);
    EXPECT_EQ(editor->Name(0), QStringLiteral("山田 太郎"));
    ShowActive(dialog);
    EXPECT_EQ(editor->currentRow(), 0);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(editor->currentRow(), 1);
    // Plain Down on the last row appends a row when that row has an address, so 2 rows become 3.
    // Ctrl+Down above only moved.
    Key(Qt::Key_Down);
    ASSERT_EQ(editor->rowCount(), 3);
    EXPECT_EQ(editor->currentRow(), 2);
    // The new row has no address: Down and Insert add nothing more.
    Key(Qt::Key_Down);
    Key(Qt::Key_Insert);
    EXPECT_EQ(editor->rowCount(), 3);
    // This text fills the name cell. The row stays in the table but is left out of the address
    // text, so 4 rows later give 3 addresses.
    Type(QStringLiteral("Name only"));
    Commit(*editor);
    // Insert on a row with an address puts the empty row in its place.
    Key(Qt::Key_Home, Qt::ControlModifier);
    // Moves to the address column, which the inserted row keeps, so the text typed next is taken
    // as an address.
    Key(Qt::Key_Right);
    Key(Qt::Key_Insert);
    ASSERT_EQ(editor->rowCount(), 4);
    EXPECT_EQ(editor->currentRow(), 0);
    Type(QStringLiteral("first@example.jp"));
    Commit(*editor);
    SaveScreenshot(dialog);
    EXPECT_EQ(dialog.GetAddressText(),
              QStringLiteral("first@example.jp, \"山田 太郎\" <yamada@example.jp>, suzuki@example.jp"));

    // Delete and Ctrl+Delete remove the current row; the last one leaves an empty row to type into.
    Key(Qt::Key_Down);
    Key(Qt::Key_Delete);
    EXPECT_EQ(dialog.GetAddressText(), QStringLiteral("first@example.jp, suzuki@example.jp"));
    Key(Qt::Key_Delete, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete);
    ASSERT_EQ(editor->rowCount(), 1);
    EXPECT_EQ(dialog.GetAddressText(), QString());
    Type(QStringLiteral("again@example.jp"));
    Commit(*editor);
    EXPECT_EQ(dialog.GetAddressText(), QStringLiteral("again@example.jp"));
}

TEST_F(FormSendMailTestTest, TheEditedMailGoesOutWithoutTheTemplatesExtraHeaders) {
    QTemporaryDir spool;
    // The port is known only once the peer exists, so the server is selected after it.
    TPeer peer({PeerScript(QStringLiteral("smtp_peer.py")), QStringLiteral("--spool"), spool.path()});
    SelectServer(peer.Port());
    TConfigFile::GetInstance().SetSendMailConfirmDialog(true);
    FProject.SetCodePageIndex(1);
    // QPlainTextEdit::toPlainText turns a no-break space into an ordinary one, so this character
    // shows whether the body is read in a way that keeps it.
    FMail->SetBody(QStringLiteral("山田 太郎\u00a0様\r\n説明会のご案内です。\r\n"));

    TFormSendMailTest window(nullptr);
    window.SetProject(FProject);
    window.SetMailData(*FMail);
    ShowActive(window);
    // A line typed at the end, its break with Shift+Enter.
    Control<QPlainTextEdit>(window, "MemoBody")->setFocus();
    // The body ends with a line break, so the cursor lands on an empty last line and PS starts a
    // line of its own.
    Key(Qt::Key_End, Qt::ControlModifier);
    Type(QStringLiteral("PS"));
    // Shift+Enter inserts a line separator inside the paragraph instead of starting a new one; the
    // delivered body must still have a plain line end there.
    Key(Qt::Key_Return, Qt::ShiftModifier);
    Type(QStringLiteral("end"));
    Control<QLineEdit>(window, "EditTo")->setText(QStringLiteral("テスト担当 <tester@example.jp>"));
    Control<QLineEdit>(window, "EditSubject")->setText(QStringLiteral("【テスト】説明会"));
    FServices.AnswerMessage(TModalResult::Ok);  // the confirmation
    FServices.AnswerMessage(TModalResult::Ok);  // the run's closing message
    FServices.AnswerDialog([](QDialog& dialog) {
        // The cast holds only because the send run is the one dialog this send opens.
        auto& run = static_cast<TFormSendMail&>(dialog);
        run.show();
        EXPECT_TRUE(WaitUntil([&] { return run.IsFinished(); }, 30000));
        EXPECT_TRUE(run.IsSendSucceeded());
        run.close();
        // The answer is given outright, since closing a QDialog does not accept it.
        return int(QDialog::Accepted);
    });
    Key(Qt::Key_F5);
    EXPECT_EQ(FServices.Messages[0].Text, QStringLiteral("メールを送信します。"));

    const QJsonObject mail = ParseMail(spool.filePath(QStringLiteral("1.eml")));
    EXPECT_EQ(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("【テスト】説明会"));
    EXPECT_EQ(mail.value(QStringLiteral("to")).toArray(),
              Mailboxes({{QStringLiteral("テスト担当"), QStringLiteral("tester@example.jp")}}));
    // The body as the window holds it: the no-break space kept, every line break a line end.
    EXPECT_EQ(mail.value(QStringLiteral("body")).toString(),
              QStringLiteral("山田 太郎\u00a0様\n説明会のご案内です。\nPS\nend"));
    // The attachment travels under its given name, not under the name of the file on disk.
    ASSERT_EQ(mail.value(QStringLiteral("attachments")).toArray().size(), 1);
    EXPECT_EQ(mail.value(QStringLiteral("attachments"))
                  .toArray()[0]
                  .toObject()
                  .value(QStringLiteral("filename"))
                  .toString(),
              QStringLiteral("資料.txt"));
    EXPECT_FALSE(mail.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("X-Campaign")));
}

}  // namespace
