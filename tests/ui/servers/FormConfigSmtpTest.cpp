// The server editor driven by its controls' names, the UI services answering.
#include "ui/servers/FormConfigSmtp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "mail/net/SendMailerIndy10.h"
#include "mail/project/NamedMailServerConfig.h"
#include "mail/project/NamedMailServerConfigList.h"
#include "support/QtPrinters.h"
#include "support/ServerTestPeers.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/servers/FormConfigSmtpList.h"
#include "ui/servers/FormSendMailConfigTest.h"
#include "ui/servers/SendMailConfigTest.h"

namespace {

// The controls in the order of the layout, which Tab follows.
const QStringList ControlOrder = {"EditName",
                                  "EditSmtp",
                                  "EditSmtpPort",
                                  "CheckBoxSmtpAuth",
                                  "EditSmtpUserId",
                                  "EditSmtpPassowrd",
                                  "ComboBoxSmtpSSLMethod",
                                  "CheckBoxSmtpPassowrdShow",
                                  "CheckBoxPopBeforeSmtp",
                                  "EditPop",
                                  "EditPopPort",
                                  "EditPopUserID",
                                  "EditPopUserPassword",
                                  "CheckBoxPopUserPasswordShow",
                                  "EditPopBeforeSmtpTime",
                                  "BtnConfigTest",
                                  "BtnOk",
                                  "BtnCancel",
                                  "BtnHelp"};

// Callers use the returned pointer at once, without a null check.
QLineEdit* Edit(const QWidget& form, const char* name) {
    return Control<QLineEdit>(form, name);
}

// Replaces the whole text in one step, with no key events and no need for focus; an empty string
// clears the field. QLineEdit does not hold setText to a validator, so a test can put in values
// such as "x" for a port whatever the field lets a user type.
void Type(const QWidget& form, const char* name, const QString& text) {
    Edit(form, name)->setText(text);
}

// The names the Tab key visits from the first field on, in order.
QStringList TabOrder(QWidget& form, const QStringList& names) {
    // The focus chain is a ring, so the walk needs its own ends: all names found, or 200 steps. It
    // also passes disabled and hidden widgets, which a real Tab press would skip, so it works
    // while the panels are off.
    QStringList order;
    QWidget* w = Edit(form, "EditName");
    for (int i = 0; w && i < 200 && order.size() < names.size(); ++i, w = w->nextInFocusChain())
        if (names.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
    // A name that is not in the chain leaves the list shorter, so the caller's comparison fails
    // instead of the loop running on.
    return order;
}

// Steps build on each other: the boxes clicked in the middle enable the panels that the mask
// checks and the typing further down need.
TEST(FormConfigSmtpTest, NewSettingDefaultsPanelsMasksAndHints) {
    TTestUiServices services;
    TFormConfigSmtp form(nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("メールサーバーの設定"));
    EXPECT_EQ(Edit(form, "EditSmtpPort")->text(), "25");
    EXPECT_EQ(Edit(form, "EditPopPort")->text(), "110");
    EXPECT_EQ(Edit(form, "EditPopBeforeSmtpTime")->text(), "300");
    EXPECT_EQ(Edit(form, "EditPopBeforeSmtpTime")->maxLength(), 4);
    EXPECT_TRUE(Edit(form, "EditName")->text().isEmpty());
    auto* ssl = Control<QComboBox>(form, "ComboBoxSmtpSSLMethod");
    EXPECT_EQ(ssl->currentText(), "TLS 1.0");
    EXPECT_EQ(ssl->count(), 4);
    EXPECT_EQ(Control<QCheckBox>(form, "CheckBoxSmtpAuth")->text(),
              QStringLiteral(" SMTP認証を使用する(&B)"));

    // Each box enables the controls of its panel.
    for (const char* name : {"EditSmtpUserId", "EditSmtpPassowrd", "ComboBoxSmtpSSLMethod",
                             "CheckBoxSmtpPassowrdShow", "EditPop", "EditPopPort", "EditPopUserID",
                             "EditPopUserPassword", "CheckBoxPopUserPasswordShow", "EditPopBeforeSmtpTime"})
        EXPECT_FALSE(Control<QWidget>(form, name)->isEnabled()) << name;
    // Only the SMTP panel may react: its password field comes alive while the POP server field
    // stays disabled until the other box is clicked.
    Control<QCheckBox>(form, "CheckBoxSmtpAuth")->click();
    EXPECT_TRUE(Edit(form, "EditSmtpPassowrd")->isEnabled());
    EXPECT_FALSE(Edit(form, "EditPop")->isEnabled());
    Control<QCheckBox>(form, "CheckBoxPopBeforeSmtp")->click();
    EXPECT_TRUE(Edit(form, "EditPopBeforeSmtpTime")->isEnabled());

    // Passwords are masked until their box says otherwise.
    for (const auto& [edit, box] : {std::pair{"EditSmtpPassowrd", "CheckBoxSmtpPassowrdShow"},
                                    std::pair{"EditPopUserPassword", "CheckBoxPopUserPasswordShow"}}) {
        // Both panels have to be enabled by now, because click() on a disabled check box does
        // nothing. The second click on each box proves that the mask comes back.
        EXPECT_EQ(Edit(form, edit)->echoMode(), QLineEdit::Password) << edit;
        Control<QCheckBox>(form, box)->click();
        EXPECT_EQ(Edit(form, edit)->echoMode(), QLineEdit::Normal) << edit;
        Control<QCheckBox>(form, box)->click();
        EXPECT_EQ(Edit(form, edit)->echoMode(), QLineEdit::Password) << edit;
    }

    // Five digits cannot be typed into the wait.
    form.show();
    // The field still holds the default 300. Without clearing it, the typed digits would mix with
    // it and the expected text would not show where the limit cuts.
    Edit(form, "EditPopBeforeSmtpTime")->clear();
    // Real key events, since the limit on typing is what is checked: the first four digits fill
    // the field and the 5 is dropped.
    QTest::keyClicks(Edit(form, "EditPopBeforeSmtpTime"), "12345");
    EXPECT_EQ(Edit(form, "EditPopBeforeSmtpTime")->text(), "1234");

    // The long hint goes to the status line.
    EXPECT_EQ(Edit(form, "EditSmtp")->toolTip(), QStringLiteral("送信のためのメールサーバーを指定します。"));
    // Sent by hand in place of a hovering mouse. Qt passes a status tip event from the widget up
    // through its parents, and the text has to arrive in the form's own status bar.
    QStatusTipEvent tip(Edit(form, "EditSmtp")->statusTip());
    QCoreApplication::sendEvent(Edit(form, "EditSmtp"), &tip);
    EXPECT_EQ(Control<QStatusBar>(form, "StatusBar")->currentMessage(),
              QStringLiteral("送信のためのメールサーバーを指定します。"));

    // Equality covers both presence and order, as TabOrder returns only the names it met.
    EXPECT_EQ(TabOrder(form, ControlOrder), ControlOrder);
    EXPECT_TRUE(Control<QPushButton>(form, "BtnOk")->isDefault());
}

// Covers both directions of the mapping between setting and controls: first a full setting with
// values that differ from a new form's defaults, then edits made in the controls.
TEST(FormConfigSmtpTest, SettingGoesIntoTheControlsAndBack) {
    TTestUiServices services;
    TNamedMailServerConfig config(QStringLiteral("支社"));
    config.SetSmtpServer("smtp.example.jp");
    config.SetSmtpServerPort(587);
    config.SetSmtpAuthType(2);
    config.SetSmtpUserID("user");
    // The blanks at both ends belong to the password and must survive the way in and out, whereas
    // the server name further down is trimmed.
    config.SetSmtpPassword(" secret ");
    config.SetSmtpSSLMethod(1);
    config.SetUsePopBeforeSmtp(true);
    config.SetPopServer("pop.example.jp");
    config.SetPopServerPort(995);
    config.SetPopUserID("popuser");
    config.SetPopUserPassword("pop-secret");
    config.SetPopBeforeSmtpTime(1000);

    TFormConfigSmtp form(nullptr);
    form.SetConfig(config);
    EXPECT_EQ(Edit(form, "EditName")->text(), QStringLiteral("支社"));
    EXPECT_EQ(Edit(form, "EditSmtpPort")->text(), "587");
    EXPECT_TRUE(Control<QCheckBox>(form, "CheckBoxSmtpAuth")->isChecked());
    EXPECT_TRUE(Edit(form, "EditSmtpUserId")->isEnabled());
    EXPECT_EQ(Edit(form, "EditSmtpPassowrd")->text(), " secret ");
    EXPECT_EQ(Control<QComboBox>(form, "ComboBoxSmtpSSLMethod")->currentText(), "SSL 2.0-3.0");
    EXPECT_TRUE(Edit(form, "EditPopUserPassword")->isEnabled());
    EXPECT_EQ(Edit(form, "EditPopBeforeSmtpTime")->text(), "1000");

    // Starts as a fresh setting, so the values compared below have to come out of the form and not
    // from config.
    TNamedMailServerConfig back;
    form.GetConfig(back);
    // Type 2 shows as a checked box, and a checked box is read back as 1. The expected setting is
    // changed to match before the two are compared.
    config.SetSmtpAuthType(1);  // the box says only on or off
    EXPECT_TRUE(back.Equals(config));

    Type(form, "EditSmtp", "  other.example.jp ");
    // Not a number, so GetConfig falls back to 25.
    Type(form, "EditSmtpPort", "x");
    Control<QCheckBox>(form, "CheckBoxPopBeforeSmtp")->click();
    // The same object is filled again. It held port 587 from the first call, so the 25 below shows
    // that GetConfig writes the fallback and does not leave the old port in place.
    form.GetConfig(back);
    EXPECT_EQ(back.GetSmtpServer(), "other.example.jp");
    EXPECT_EQ(back.GetSmtpServerPort(), 25);
    EXPECT_FALSE(back.GetUsePopBeforeSmtp());
    EXPECT_FALSE(Edit(form, "EditPop")->isEnabled());
}

// Name and server of a new form are empty, but its port is 25; the port is cleared so that all
// three rules break at once and their lines appear in one message, in the order of the fields.
TEST(FormConfigSmtpTest, OkTellsEveryBrokenRuleInOneWarning) {
    TTestUiServices services;
    TFormConfigSmtp form(nullptr);
    Type(form, "EditSmtpPort", "");
    // The answer has to be queued before the click, because the message is asked for and answered
    // inside it.
    services.AnswerMessage(TModalResult::Ok);
    Control<QPushButton>(form, "BtnOk")->click();
    ASSERT_EQ(services.Messages.size(), 1);
    EXPECT_EQ(services.Messages[0].Text, QStringLiteral("設定名が入力されていません。\n"
                                                        "SMTPサーバーが入力されていません。\n"
                                                        "SMTPサーバーのポート番号が入力されていません。"));
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_EQ(services.Messages[0].Buttons, TMsgDlgButtons::Ok);
    // The refusal must not end the dialog as accepted; the same form goes on to be corrected
    // below.
    EXPECT_NE(form.result(), QDialog::Accepted);

    // The connection test too starts only on good input.
    services.AnswerMessage(TModalResult::Ok);
    Control<QPushButton>(form, "BtnConfigTest")->click();
    // The list keeps growing over the test: one message from OK, one from the connection test. No
    // dialog was opened after the second.
    EXPECT_EQ(services.Messages.size(), 2);
    EXPECT_TRUE(services.Dialogs.isEmpty());

    Type(form, "EditName", QStringLiteral("本社"));
    Type(form, "EditSmtp", "smtp.example.jp");
    // Above 65535, the highest TCP port, yet not empty, which is enough for OK here. No answer is
    // queued for this click, as no message is expected.
    Type(form, "EditSmtpPort", "70000");  // the sender refuses it, not the dialog
    Control<QPushButton>(form, "BtnOk")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);

    Control<QPushButton>(form, "BtnHelp")->click();
    EXPECT_EQ(services.HelpTopics, QList<int>{6});
}

// The test runs on what is typed, in a window of its own that goes once its run has returned;
// the editor stays open.
TEST(FormConfigSmtpTest, ConnectionTestOnTheTypedValues) {
    TTestUiServices services;
    const TServerTestPeers peers;
    TFormConfigSmtp form(nullptr);
    form.SetConfig(peers.Setting(true));
    Type(form, "EditName", QStringLiteral("テスト"));
    // A QPointer turns null when its object is destroyed, which lets the end of the test tell a
    // window that still exists from one that is gone.
    QPointer<TFormSendMailConfigTest> test;
    QStringList log;
    // Runs inside the click on BtnConfigTest further down, so everything it needs is set up first,
    // and its return value becomes the dialog's result.
    services.AnswerDialog([&](QDialog& dialog) {
        test = qobject_cast<TFormSendMailConfigTest*>(&dialog);
        // A window of another type ends the handler early; the check of the dialog names after the
        // click then reports it.
        if (test == nullptr)
            return int(QDialog::Rejected);
        // Set before show, since the run starts without a further call once the window is up. One
        // stalled step gives up after 20 seconds, within the 30 seconds waited below.
        test->GetConfigTest().GetSendMailer().SetTimeouts(TMailTimeouts::Uniform(20000));
        test->show();
        EXPECT_TRUE(WaitUntil([&] { return Control<QWidget>(*test, "PanelClose")->isVisible(); }, 30000));
        // Copied while the window exists, as the checks on the log come after the handler has
        // returned.
        log = Control<QPlainTextEdit>(*test, "MemoLog")->toPlainText().split(u'\n');
        test->reject();
        return test->result();
    });
    form.show();
    Control<QPushButton>(form, "BtnConfigTest")->click();
    ASSERT_EQ(services.Dialogs, QStringList{"TFormSendMailConfigTest"});
    // value() gives an empty string for an index outside the list, so an empty log fails the
    // comparison instead of reading out of bounds.
    EXPECT_EQ(log.value(0), QStringLiteral("Pop Before SMTPの認証中です。"));
    EXPECT_EQ(log.value(log.size() - 1), QStringLiteral("SMTPサーバの接続に成功しました。"));
    EXPECT_TRUE(HoldsNoSecret(log));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(test);  // deleted later, not inside the handler
    // A deleteLater() waits for the event loop. This delivers just the pending deletions, and the
    // pointer has to be null right after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(test);
    SaveScreenshot(form);
}

// A new form breaks two of the rules that OK checks, the empty name and the empty server, so a
// check run on Escape would show up as a message.
TEST(FormConfigSmtpTest, EscapeCancels) {
    TTestUiServices services;
    TFormConfigSmtp form(nullptr);
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // Rejected is also the result a new QDialog starts with, so it is the visibility check above
    // that shows the form has closed.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(services.Messages.isEmpty());  // no checks on the way out
}

}  // namespace

TEST(FormConfigSmtpTest, TheUserAndPasswordBoxesOfBothServersLineUp) {
    TTestUiServices services;
    TFormConfigSmtp form(nullptr);
    // Comes before any position is read: this test does not show the form, and a Qt layout places
    // its widgets only once it is activated, as by a show or a render.
    SaveScreenshot(form);
    const auto bounds = [&](const char* name) {
        const QWidget* control = Control<QWidget>(form, name);
        // A widget's own position is relative to its parent. Mapping to the form gives controls in
        // different panels one common origin, so their edges can be compared.
        return QRect(control->mapTo(&form, QPoint(0, 0)), control->size());
    };
    const struct {
        const char* FSmtp;
        const char* FPop;
    } pairs[] = {
        {"EditSmtp", "EditPop"},
        {"EditSmtpUserId", "EditPopUserID"},
        {"EditSmtpPassowrd", "EditPopUserPassword"},
        {"CheckBoxSmtpPassowrdShow", "CheckBoxPopUserPasswordShow"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.FSmtp);
        // Equal left edge and equal width together also mean equal right edges.
        EXPECT_EQ(bounds(pair.FSmtp).left(), bounds(pair.FPop).left());
        EXPECT_EQ(bounds(pair.FSmtp).width(), bounds(pair.FPop).width());
    }
    // The show-password boxes stand right of their fields and keep their whole caption.
    const QCheckBox* show = Control<QCheckBox>(form, "CheckBoxPopUserPasswordShow");
    // QRect::right() is left + width - 1: a field at 100 with width 50 ends at 149, so a box
    // starting at 150 passes. The SMTP box follows from the pairs above, which share left edge and
    // width.
    EXPECT_GT(bounds("CheckBoxPopUserPasswordShow").left(), bounds("EditPopUserPassword").right());
    EXPECT_GE(show->width(), show->sizeHint().width());
}

// Opened by the server list's Alt+I and typed into by keys alone: Tab goes down the fields in the
// order of the layout, Space sets the boxes, Enter is OK and refuses what is missing first, and the
// list holds the server as typed. The captions give the two user IDs, the two passwords and the two
// boxes one letter each: the letter goes to the server's field first and to the POP field on
// the second press.
TEST(FormConfigSmtpRoadTest, AServerTypedByKeysIsCheckedOnEnterAndReachesTheList) {
    TTestUiServices services;
    TFormConfigSmtpList list(nullptr, TNamedMailServerConfigList());
    ShowActive(list);
    const auto type = [](const QString& text) { TypeText(QApplication::focusWidget(), text); };
    // Moves on one field and types there if given text; called without text it just passes the
    // field, leaving its value as it is.
    const auto next = [](const QString& text = QString()) {
        PressKey(Qt::Key_Tab);
        if (!text.isEmpty())
            TypeText(QApplication::focusWidget(), text);
    };
    // Registered before Alt+I, because the editor opens, is driven and closes within that one key
    // press.
    services.DriveDialog([&](QDialog& editor) {
        EXPECT_EQ(FocusName(), QStringLiteral("EditName"));
        services.AnswerMessage(TModalResult::Ok);
        PressKey(Qt::Key_Return);
        ASSERT_EQ(services.Messages.size(), 1);
        // Two lines and not three, as the port already holds its default 25.
        EXPECT_EQ(services.Messages[0].Text,
                  QStringLiteral("設定名が入力されていません。\nSMTPサーバーが入力されていません。"));
        EXPECT_TRUE(editor.isVisible());

        type(QStringLiteral("本社サーバー"));
        next(QStringLiteral("smtp.example.jp"));
        next(QStringLiteral("587"));  // Tab selects the 25, the typing replaces it
        next();
        // Must come before the next Tab: the box enables the SMTP fields, and Tab skips disabled
        // controls.
        PressKey(Qt::Key_Space);
        next(QStringLiteral("office"));
        next(QStringLiteral("p@ss word"));
        next();
        // The first Tab lands on the SSL method, which keeps its default, and this one on the
        // show-password box.
        next();
        PressKey(Qt::Key_Space);
        EXPECT_EQ(FocusName(), QStringLiteral("CheckBoxSmtpPassowrdShow"));
        EXPECT_EQ(Control<QLineEdit>(editor, "EditSmtpPassowrd")->echoMode(), QLineEdit::Normal);
        next();
        PressKey(Qt::Key_Space);
        next(QStringLiteral("pop.example.jp"));
        // Passes the POP port and leaves it at 110, which is why the expected setting below does
        // not name a port for it.
        next();
        next(QStringLiteral("office"));
        next(QStringLiteral("secret"));
        next();
        next(QStringLiteral("1000"));
        // 19 steps from the first field give 20 names, so the chain has to close on EditName
        // again. Both panels are enabled by this point.
        EXPECT_EQ(TabChain(*Control<QLineEdit>(editor, "EditName"), int(ControlOrder.size())),
                  ControlOrder + QStringList{"EditName"});
        EXPECT_EQ(MnemonicClashes(editor), QStringList({"Alt+B: CheckBoxSmtpAuth CheckBoxPopBeforeSmtp",
                                                        "Alt+P: LabelSmtpPassowrd LabelPopUserPassword",
                                                        "Alt+U: LabelSmtpUserId LabelPopUserID"}));
        // The third press returns to the first field, so the shared letter cycles and does not
        // stop at the POP field.
        for (const char* field : {"EditSmtpUserId", "EditPopUserID", "EditSmtpUserId"}) {
            PressKey(Qt::Key_U, Qt::AltModifier);
            EXPECT_EQ(FocusName(), QString::fromLatin1(field));
        }
        // Two boxes share this letter, and Qt then only moves the focus instead of clicking. The
        // SMTP box must therefore still be checked.
        PressKey(Qt::Key_B, Qt::AltModifier);
        EXPECT_TRUE(Control<QCheckBox>(editor, "CheckBoxSmtpAuth")->isChecked());
        PressKey(Qt::Key_Return);
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    });
    PressKey(Qt::Key_I, Qt::AltModifier);

    // Built by hand from the typed values. SSL method and POP port stay at the defaults of a new
    // setting, as the keys passed over them.
    TNamedMailServerConfig typed(QStringLiteral("本社サーバー"));
    typed.SetSmtpServer(QStringLiteral("smtp.example.jp"));
    typed.SetSmtpServerPort(587);
    typed.SetSmtpAuthType(1);
    typed.SetSmtpUserID(QStringLiteral("office"));
    typed.SetSmtpPassword(QStringLiteral("p@ss word"));
    typed.SetUsePopBeforeSmtp(true);
    typed.SetPopServer(QStringLiteral("pop.example.jp"));
    typed.SetPopUserID(QStringLiteral("office"));
    typed.SetPopUserPassword(QStringLiteral("secret"));
    typed.SetPopBeforeSmtpTime(1000);
    // An assertion that ends the test, since the next line reads item 0.
    ASSERT_EQ(list.GetConfigList().GetCount(), 1);
    EXPECT_TRUE(list.GetConfigList().GetItems(0)->Equals(typed));

    // Escape leaves the list as it was.
    services.DriveDialog([&](QDialog& editor) {
        type(QStringLiteral("支店"));
        PressKey(Qt::Key_Escape);
        EXPECT_EQ(editor.result(), QDialog::Rejected);
    });
    // Opens a second editor, for which a handler of its own was registered above.
    PressKey(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(list.GetConfigList().GetCount(), 1);
    // Still the one warning from the first Enter; Escape added none.
    EXPECT_EQ(services.Messages.size(), 1);
}
