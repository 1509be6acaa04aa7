// The server list dialog driven by its controls' names, the editor and the connection test
// answered through the UI services; a server added this way goes into a project file and back.
#include "ui/servers/FormConfigSmtpList.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "mail/net/SendMailerIndy10.h"
#include "mail/project/Project.h"
#include "support/ProtocolLog.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/ServerTestPeers.h"
#include "support/TestFiles.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/servers/FormConfigSmtp.h"
#include "ui/servers/FormSendMailConfigTest.h"
#include "ui/servers/SendMailConfigTest.h"

namespace {

// Each server gets a host made from its name, "a" giving smtp.a.example.jp. Ownership moves into
// the list, and itemIndex may lie outside it, which one of the tests uses.
TNamedMailServerConfigList List(const QStringList& names, int itemIndex) {
    TNamedMailServerConfigList list;
    for (const QString& name : names) {
        auto server = std::make_unique<TNamedMailServerConfig>(name);
        server->SetSmtpServer("smtp." + name + ".example.jp");
        list.Add(std::move(server));
    }
    list.SetItemIndex(itemIndex);
    return list;
}

// setText also works on a disabled field, so the order of typing and checking boxes does not
// matter for the text itself.
void Type(const QWidget& form, const char* name, const QString& text) {
    Control<QLineEdit>(form, name)->setText(text);
}

// Answers the next dialog as the server editor: fill types into it, then OK or Cancel.
void AnswerEditor(TTestUiServices& services, std::function<void(TFormConfigSmtp&)> fill, bool ok = true) {
    // The handler runs only later, when a button opens the dialog. By then this function has
    // returned, so fill is moved into the lambda and ok is copied.
    services.AnswerDialog([fill = std::move(fill), ok](QDialog& dialog) {
        auto* editor = qobject_cast<TFormConfigSmtp*>(&dialog);
        // Another kind of dialog is rejected here, so the test fails on its expectations and not
        // on a null pointer.
        if (editor == nullptr)
            return int(QDialog::Rejected);
        fill(*editor);
        // The real button is clicked, so the editor's own checks run on OK. The result returned
        // below is what the editor made of it, not what the test wished for.
        Control<QPushButton>(*editor, ok ? "BtnOk" : "BtnCancel")->click();
        return editor->result();
    });
}

class FormConfigSmtpListTest : public ::testing::Test {
protected:
    // May be called again in one test, and then replaces the dialog before. A failed ASSERT leaves
    // only this function, not the test that called it.
    void Open(const TNamedMailServerConfigList& list) {
        FForm = std::make_unique<TFormConfigSmtpList>(nullptr, list);
        FForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    }
    QTreeView* View() const { return Control<QTreeView>(*FForm, "ListViewConf"); }
    QComboBox* Combo() const { return Control<QComboBox>(*FForm, "ComboBoxSelected"); }
    // One text per row, name and server with a blank between, so a single comparison covers order,
    // count and both columns.
    QStringList Rows() const {
        QStringList rows;
        for (int row = 0; row < View()->model()->rowCount(); ++row)
            rows << View()->model()->index(row, 0).data().toString() + " " +
                        View()->model()->index(row, 1).data().toString();
        return rows;
    }
    // -1 stands for no selected row and also for several, so a row number proves that exactly one
    // is selected.
    int Selected() const {
        const QModelIndexList rows = View()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows[0].row() : -1;
    }
    // ClearAndSelect drops the old selection first, and Rows extends the new one over both
    // columns, which selectedRows() needs in order to count the row.
    void Select(int row) {
        View()->selectionModel()->select(View()->model()->index(row, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void Press(const char* button) { Control<QPushButton>(*FForm, button)->click(); }

    // Declared before FForm and so destroyed after it: the services are there for as long as the
    // dialog lives.
    TTestUiServices FServices;
    std::unique_ptr<TFormConfigSmtpList> FForm;
};

TEST_F(FormConfigSmtpListTest, CommandsKeepTheServerInUse) {
    // "b" in row 1 is in use, so a command that wrongly fell back on the first row would be seen.
    Open(List({"a", "b"}, 1));
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("メールサーバー設定一覧"));
    EXPECT_EQ(View()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("設定名"));
    EXPECT_EQ(Combo()->currentText(), "b");
    EXPECT_EQ(Control<QPushButton>(*FForm, "BtnConfigInsert")->text(), QStringLiteral("追加(&I)"));

    // The answer must be in place before the button is pressed, because the editor opens and
    // closes within that click. The port is left alone, as a new setting already has one that
    // passes.
    AnswerEditor(FServices, [](TFormConfigSmtp& editor) {
        Type(editor, "EditName", "c");
        Type(editor, "EditSmtp", "smtp.c.example.jp");
    });
    Press("BtnConfigInsert");
    EXPECT_EQ(Rows(), (QStringList{"a smtp.a.example.jp", "b smtp.b.example.jp", "c smtp.c.example.jp"}));
    // The new row is selected but not put in use: the combo box stays on row 1.
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Combo()->currentIndex(), 1);

    // The name is typed before Cancel, so the unchanged row count shows that typed values are
    // dropped.
    AnswerEditor(
        FServices, [](TFormConfigSmtp& editor) { Type(editor, "EditName", "ignored"); }, false);
    Press("BtnConfigInsert");
    EXPECT_EQ(Rows().size(), 3);

    // Without a selected row, change, delete and copy do nothing (and ask nothing).
    View()->clearSelection();
    // No answer has been prepared for these buttons, and the message count of 2 further down
    // confirms that none of them asked anything.
    for (const char* button : {"BtnConfigUpdate", "BtnConfigDelete", "BtnConfigCopy"})
        Press(button);
    EXPECT_EQ(Rows().size(), 3);

    // A double-click changes the row, which shows the server as it is.
    QString shown;
    AnswerEditor(FServices, [&](TFormConfigSmtp& editor) {
        // Read before anything is typed, to show that the editor was filled from the row that was
        // clicked.
        shown = Control<QLineEdit>(editor, "EditSmtp")->text();
        Type(editor, "EditName", "a2");
    });
    // visualRect gives viewport coordinates, which is why the clicks below go to the viewport and
    // not to the view.
    const QRect cell = View()->visualRect(View()->model()->index(0, 0));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, cell.center());  // a double-click's first half
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(shown, "smtp.a.example.jp");
    // Only the name was typed, so the server column keeps its old host.
    EXPECT_EQ(Rows().value(0), "a2 smtp.a.example.jp");
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Combo()->currentText(), "b");

    // Deleting the server in use: No keeps it; Yes uses the one before it.
    Select(1);
    FServices.AnswerMessage(TModalResult::No);
    Press("BtnConfigDelete");
    EXPECT_EQ(Rows().size(), 3);
    FServices.AnswerMessage(TModalResult::Yes);
    Press("BtnConfigDelete");
    // Both answers count, the No and the Yes. This is an ASSERT because the lines below read the
    // second message.
    ASSERT_EQ(FServices.Messages.size(), 2);
    EXPECT_EQ(FServices.Messages[1].Text,
              QStringLiteral("選択されている項目を削除します。\nよろしいですか？"));
    EXPECT_EQ(FServices.Messages[1].Type, TMsgDlgType::Confirmation);
    EXPECT_EQ(FServices.Messages[1].Buttons, TMsgDlgButtons::YesNoCancel);
    EXPECT_EQ(Rows(), (QStringList{"a2 smtp.a.example.jp", "c smtp.c.example.jp"}));
    EXPECT_EQ(Selected(), 0);
    // "b" was in use in row 1. With it gone the choice moves to row 0, where "a2" stands.
    EXPECT_EQ(Combo()->currentText(), "a2");

    // Row 1 now holds "c". Its copy goes to the end as row 2 with the same name, and "a2" stays in
    // use.
    Select(1);
    Press("BtnConfigCopy");
    EXPECT_EQ(Rows().value(2), "c smtp.c.example.jp");
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Combo()->currentText(), "a2");

    // A choice in the combo box reaches the list at once, before OK is pressed.
    Combo()->setCurrentIndex(1);
    EXPECT_EQ(FForm->GetConfigList().GetItemIndex(), 1);
    EXPECT_EQ(FForm->GetConfigList().GetCount(), 3);
    SaveScreenshot(*FForm);
    Press("BtnOk");  // no checks
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
}

TEST_F(FormConfigSmtpListTest, EmptyChoicesAndOutOfRangeIndex) {
    // Index 4 in a list of one server: the dialog opens with nothing chosen.
    Open(List({"a"}, 4));
    EXPECT_EQ(Combo()->currentIndex(), -1);
    EXPECT_EQ(FForm->GetConfigList().GetItemIndex(), -1);

    // Starts over with a second dialog, this time without any servers.
    Open(List({}, -1));
    AnswerEditor(FServices, [](TFormConfigSmtp& editor) {
        Type(editor, "EditName", "first");
        Type(editor, "EditSmtp", "smtp.example.jp");
    });
    Press("BtnConfigInsert");
    EXPECT_EQ(Combo()->currentText(), "first");  // the first server added is the one in use
    EXPECT_EQ(FForm->GetConfigList().GetItemIndex(), 0);
    // Deleting it leaves no server in use.
    FServices.AnswerMessage(TModalResult::Yes);
    // No row has to be selected first, because adding the server has already selected it.
    Press("BtnConfigDelete");
    EXPECT_EQ(Combo()->currentIndex(), -1);
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(FForm->GetConfigList().GetItemIndex(), -1);
}

TEST_F(FormConfigSmtpListTest, CancelLeavesTheCallersListAsItWas) {
    TProject project;
    project.GetNamedMailServerConfigList().Assign(List({"a", "b"}, 0));
    // The project's own list is handed in, not a copy, so anything the dialog wrote through to it
    // would show in the last check.
    Open(project.GetNamedMailServerConfigList());
    Select(0);
    FServices.AnswerMessage(TModalResult::Yes);
    Press("BtnConfigDelete");
    // After the deletion "b" stands in row 0, and its copy makes the working list differ from the
    // project's in content as well as in the server in use.
    Select(0);
    Press("BtnConfigCopy");
    QTest::keyClick(FForm.get(), Qt::Key_Escape);
    EXPECT_EQ(FForm->result(), QDialog::Rejected);
    EXPECT_TRUE(project.GetNamedMailServerConfigList().Equals(List({"a", "b"}, 0)));
}

// A server typed into the editor and tried there goes into the project file, reads back equal,
// and passes the connection test against the peers; its passwords are not in the file as typed.
TEST_F(FormConfigSmtpListTest, AddedServerIsStoredInTheProjectAndPassesTheConnectionTest) {
    const TServerTestPeers peers;  // first: the POP peer's sockets need a short path
    const ScopedXdgHome home;
    TProject project;
    Open(project.GetNamedMailServerConfigList());

    QStringList tried;
    // Two answers are prepared, and their order matters. This one serves the editor, and its last
    // click opens the connection test while the editor is still open, which uses up the second
    // answer. OK follows only after that.
    AnswerEditor(FServices, [&](TFormConfigSmtp& editor) {
        Type(editor, "EditName", QStringLiteral("本社サーバー"));
        Type(editor, "EditSmtp", "localhost");
        Type(editor, "EditSmtpPort", QString::number(peers.SmtpPort()));
        // A new setting starts with both boxes off, so one click turns this one on. The same holds
        // for the POP box below.
        Control<QCheckBox>(editor, "CheckBoxSmtpAuth")->click();
        Type(editor, "EditSmtpUserId", TServerTestPeers::SmtpUser);
        Type(editor, "EditSmtpPassowrd", TServerTestPeers::SmtpPassword);
        Control<QCheckBox>(editor, "CheckBoxPopBeforeSmtp")->click();
        Type(editor, "EditPop", "127.0.0.1");
        Type(editor, "EditPopPort", QString::number(peers.PopPort()));
        Type(editor, "EditPopUserID", TServerTestPeers::PopUser);
        Type(editor, "EditPopUserPassword", TServerTestPeers::PopPassword);
        Type(editor, "EditPopBeforeSmtpTime", "10");
        Control<QPushButton>(editor, "BtnConfigTest")->click();
    });
    FServices.AnswerDialog([&](QDialog& dialog) {
        // A cast to a reference throws std::bad_cast if some other dialog opens, so the wrong
        // window cannot go unnoticed.
        auto& test = dynamic_cast<TFormSendMailConfigTest&>(dialog);
        // Set before the window is shown, so the limits are in place before the wait below begins.
        test.GetConfigTest().GetSendMailer().SetTimeouts(TMailTimeouts::Uniform(20000));
        test.show();
        // Waits for the end of the run and for the panel with the close button. The limit of 30000
        // is above the mailer's 20000, which lets a timeout of the mailer still end up in the log.
        EXPECT_TRUE(WaitUntil(
            [&] { return !test.IsRunning() && Control<QWidget>(test, "PanelClose")->isVisible(); }, 30000));
        // The log is copied while the window is open, as the checks come after it has closed.
        tried = Control<QPlainTextEdit>(test, "MemoLog")->toPlainText().split(u'\n');
        test.reject();
        return test.result();
    });
    Press("BtnConfigInsert");
    // value() returns an empty text when the log has no lines, so a run that never happened fails
    // here without a crash.
    EXPECT_EQ(tried.value(tried.size() - 1), QStringLiteral("SMTPサーバの接続に成功しました。"));
    Press("BtnOk");
    ASSERT_EQ(FForm->result(), QDialog::Accepted);

    // OK alone does not touch the project. The caller takes the dialog's list over.
    project.GetNamedMailServerConfigList().Assign(FForm->GetConfigList());
    const QString file = home.Path("servers.plmx");
    project.SaveToFile(file);
    const QString stored = QString::fromUtf8(ReadTestFile(file));
    // The name is stored readable, which also shows that the search in this text works before the
    // passwords are looked for and must not be found.
    EXPECT_TRUE(stored.contains(QStringLiteral("本社サーバー")));
    for (const QString& secret : TServerTestPeers::Secrets())
        EXPECT_FALSE(stored.contains(secret)) << secret.toStdString();

    // A fresh project, so the values compared below can only come from the file.
    TProject loaded;
    loaded.LoadFromFile(file);
    const TNamedMailServerConfigList& servers = loaded.GetNamedMailServerConfigList();
    EXPECT_TRUE(servers.Equals(project.GetNamedMailServerConfigList()));
    // The server was the first one added to an empty list and is therefore the one in use, and
    // that choice has to survive the file too.
    ASSERT_NE(servers.GetSelectedItem(), nullptr);
    // The password comes back as typed although the file does not contain it that way.
    EXPECT_EQ(servers.GetSelectedItem()->GetPopUserPassword(), TServerTestPeers::PopPassword);

    TProtocolLog log;
    // The same test once more without its window, now with the setting read from the file, so the
    // stored passwords must really open both servers.
    TSendMailConfigTest test(*servers.GetSelectedItem(), log);
    test.GetSendMailer().SetTimeouts(TMailTimeouts::Uniform(20000));
    test.RunTest();
    // The two POP lines have to come before the SMTP ones, because POP before SMTP logs in there
    // first.
    EXPECT_TRUE(LogMatches(log.Lines, QStringList{QStringLiteral("Pop Before SMTPの認証中です。"),
                                                  QStringLiteral("Pop Before SMTPの認証に成功しました。")} +
                                          SmtpSuccessLines()));
    // The log is shown to the user, so no password may turn up in it.
    EXPECT_TRUE(HoldsNoSecret(log.Lines));
}

// From the tool bar's server button with the mouse, keys alone in the dialog: Alt and the
// commands' letters add, copy, delete and change servers in editors typed into, Tab and the arrows
// choose the server in use, Enter is OK; the project and the tool bar's list hold the result.
TEST(FormConfigSmtpListRoadTest, ServersEditedByKeysReachTheProjectAndTheToolBar) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    const auto typeServer = [&](const QString& name, const QString& server) {
        services.DriveDialog([=](QDialog& editor) {
            EXPECT_EQ(FocusName(), QStringLiteral("EditName"));
            TypeText(QApplication::focusWidget(), name);
            PressKey(Qt::Key_Tab);
            TypeText(QApplication::focusWidget(), server);
            PressKey(Qt::Key_Return);
            EXPECT_EQ(editor.result(), QDialog::Accepted);
        });
    };
    services.DriveDialog([&](QDialog& list) {
        EXPECT_EQ(list.parentWidget(), &*window);
        EXPECT_EQ(MnemonicClashes(list), QStringList());
        EXPECT_EQ(TabChain(*Control<QTreeView>(list, "ListViewConf"), 8),
                  QStringList({"ListViewConf", "ComboBoxSelected", "BtnConfigInsert", "BtnConfigUpdate",
                               "BtnConfigDelete", "BtnConfigCopy", "BtnOk", "BtnCancel", "ListViewConf"}));
        typeServer(QStringLiteral("本社"), QStringLiteral("smtp.honsha.example.jp"));
        PressKey(Qt::Key_I, Qt::AltModifier);
        typeServer(QStringLiteral("支店"), QStringLiteral("smtp.shiten.example.jp"));
        PressKey(Qt::Key_I, Qt::AltModifier);
        PressKey(Qt::Key_C, Qt::AltModifier);
        services.AnswerMessage(TModalResult::Yes);
        PressKey(Qt::Key_D, Qt::AltModifier);
        // The first row is selected after the delete; Alt+S in its editor selects the server's
        // name, which the typing replaces.
        services.DriveDialog([](QDialog&) {
            PressKey(Qt::Key_S, Qt::AltModifier);
            TypeText(QApplication::focusWidget(), QStringLiteral("smtp2.honsha.example.jp"));
            PressKey(Qt::Key_Return);
        });
        PressKey(Qt::Key_U, Qt::AltModifier);
        auto& view = *Control<QTreeView>(list, "ListViewConf");
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(view.model()->index(0, 0)).center());
        EXPECT_EQ(ListRows(view), QStringList({QStringLiteral("本社|smtp2.honsha.example.jp"),
                                               QStringLiteral("支店|smtp.shiten.example.jp")}));
        PressKey(Qt::Key_Tab);
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
        EXPECT_EQ(list.result(), QDialog::Accepted);
    });
    QTest::mouseClick(Control<QToolButton>(*window, "BtnConfigSmtp"), Qt::LeftButton);

    const TNamedMailServerConfigList& servers = window->GetProject().GetNamedMailServerConfigList();
    ASSERT_EQ(servers.GetCount(), 2);
    EXPECT_EQ(servers.GetItems(0)->GetName(), QStringLiteral("本社"));
    EXPECT_EQ(servers.GetItems(0)->GetSmtpServer(), QStringLiteral("smtp2.honsha.example.jp"));
    EXPECT_EQ(servers.GetItems(1)->GetName(), QStringLiteral("支店"));
    EXPECT_EQ(servers.GetItemIndex(), 1);
    EXPECT_EQ(Control<QComboBox>(*window, "ComboBoxMenubarPop3Account")->currentText(),
              QStringLiteral("支店"));
    EXPECT_EQ(services.Dialogs,
              QStringList({"TFormConfigSmtpList", "TFormConfigSmtp", "TFormConfigSmtp", "TFormConfigSmtp"}));
}

}  // namespace
