// The connection test window against the real peers: the log it shows, its panels, and that it
// stays responsive while the sender waits (Cancel, Escape and closing end a slow host lookup).
#include "ui/servers/FormSendMailConfigTest.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "mail/net/SendMailerIndy10.h"
#include "support/LoopbackPort.h"
#include "support/QtPrinters.h"
#include "support/ServerTestPeers.h"
#include "support/SlowLookup.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/servers/FormConfigSmtp.h"
#include "ui/servers/SendMailConfigTest.h"

namespace {

const QString Dashes(32, u'-');

class FormSendMailConfigTestTest : public TServerPeersSuite {
protected:
    // Shows the window for setting; action runs every few milliseconds while the test works.
    void Open(const TNamedMailServerConfig& setting,
              std::function<void(TFormSendMailConfigTest&)> action = {}) {
        FForm = std::make_unique<TFormSendMailConfigTest>(nullptr, setting);
        FForm->GetConfigTest().GetSendMailer().SetTimeouts(TMailTimeouts::Uniform(20000));
        if (action) {
            auto* timer = new QTimer(FForm.get());
            QObject::connect(timer, &QTimer::timeout, FForm.get(), [this, action] { action(*FForm); });
            timer->start(10);
        }
        FForm->show();
    }
    bool Ended() const {
        return !FForm->IsRunning() && Control<QWidget>(*FForm, "PanelClose")->isVisible() &&
               !Control<QWidget>(*FForm, "PanelCancel")->isVisible();
    }
    QStringList Log() const { return Control<QPlainTextEdit>(*FForm, "MemoLog")->toPlainText().split(u'\n'); }

    TTestUiServices FServices;  // nothing may be asked
    std::unique_ptr<TFormSendMailConfigTest> FForm;
};

TEST_F(FormSendMailConfigTestTest, GoodServerShowsTheDialogueAndEndsWithTheClosePanel) {
    Open(Peers().Setting(true));
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("接続テスト"));
    EXPECT_EQ(Control<QPushButton>(*FForm, "BtnCancel")->text(), QStringLiteral("キャンセル"));
    EXPECT_TRUE(Control<QWidget>(*FForm, "PanelCancel")->isVisible());
    EXPECT_FALSE(Control<QWidget>(*FForm, "PanelClose")->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }, 30000));
    const QStringList log = Log();
    ASSERT_GE(log.size(), 6);
    EXPECT_EQ(log.mid(0, 3), (QStringList{QStringLiteral("Pop Before SMTPの認証中です。"),
                                          QStringLiteral("Pop Before SMTPの認証に成功しました。"),
                                          QStringLiteral("SMTPサーバに接続します。")}));
    EXPECT_TRUE(log.contains("> QUIT"));
    EXPECT_TRUE(log.contains("250 HELP"));  // the last line of the EHLO reply, a line of its own
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{Dashes, QStringLiteral("SMTPサーバの接続に成功しました。")}));
    EXPECT_TRUE(HoldsNoSecret(log));
    EXPECT_TRUE(Control<QPushButton>(*FForm, "BtnClose")->hasFocus());
    SaveScreenshot(*FForm);

    Control<QPushButton>(*FForm, "BtnClose")->click();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_TRUE(FForm->GetConfigTest().IsCancelled());  // the close button also cancels
}

// A failure's text goes on the line below the failure heading.
TEST_F(FormSendMailConfigTestTest, ClosedPortShowsTheErrorUnderTheHeading) {
    const TLoopbackPort refusing(TLoopbackPort::Refusing);
    TNamedMailServerConfig setting = Peers().Setting(false);
    setting.SetSmtpServer(QStringLiteral("127.0.0.1"));
    setting.SetSmtpServerPort(refusing.Port());
    Open(setting);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(
        Log(),
        (QStringList{
            QStringLiteral("SMTPサーバに接続します。"), Dashes,
            QStringLiteral("SMTPサーバの接続に失敗しました。"),
            QStringLiteral("Cannot connect to 127.0.0.1:%1: Connection refused").arg(refusing.Port())}));
}

// While the host name is looked up, the window handles its events: the timer fires, the button
// is pressed, and the wait ends at once.
TEST_F(FormSendMailConfigTestTest, CancelButtonEndsASlowHostLookup) {
    const TSlowLookup slow;
    TNamedMailServerConfig setting = Peers().Setting(false);
    setting.SetSmtpServer(TSlowLookup::Host);
    bool pressed = false;
    Open(setting, [&](TFormSendMailConfigTest& form) {
        if (!pressed && slow.Started() == 1) {
            pressed = true;
            QTest::mouseClick(Control<QPushButton>(form, "BtnCancel"), Qt::LeftButton);
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("SMTPサーバに接続します。"), Dashes,
                                  QStringLiteral("SMTPサーバの接続に失敗しました。"),
                                  "Host name lookup of " + TSlowLookup::Host + " cancelled."}));
    EXPECT_TRUE(FForm->isVisible());  // Cancel does not close the window
}

// Escape or the title bar's close while the test runs is Cancel: the window stays until the
// sender has returned, then closes by itself.
TEST_F(FormSendMailConfigTestTest, ClosingWhileItRunsCancelsAndClosesAtTheEnd) {
    const std::function<void(TFormSendMailConfigTest&)> closers[] = {
        [](TFormSendMailConfigTest& form) { QTest::keyClick(&form, Qt::Key_Escape); },
        [](TFormSendMailConfigTest& form) { form.close(); },
    };
    for (const auto& close : closers) {
        const TSlowLookup slow;
        TNamedMailServerConfig setting = Peers().Setting(true);
        setting.SetPopServer(TSlowLookup::Host);
        bool closed = false;
        bool visibleAfterClose = false;
        Open(setting, [&](TFormSendMailConfigTest& form) {
            if (!closed && slow.Started() == 1) {
                closed = true;
                close(form);
                visibleAfterClose = form.isVisible();
            }
        });
        ASSERT_TRUE(WaitUntil([&] { return !FForm->isVisible(); }));
        EXPECT_TRUE(closed);
        EXPECT_TRUE(visibleAfterClose);
        EXPECT_FALSE(FForm->IsRunning());
        EXPECT_EQ(Log(), (QStringList{QStringLiteral("Pop Before SMTPの認証中です。"), Dashes,
                                      QStringLiteral("Pop Before SMTPの認証に失敗しました。"),
                                      "Host name lookup of " + TSlowLookup::Host + " cancelled."}));
    }
}

// Opened by a click on the server editor's 接続テスト, on what the editor holds: the log shows the
// dialogue, the close button has the focus at the end, Enter closes the window and the editor
// stays open with its values.
TEST_F(FormSendMailConfigTestTest, OpenedFromTheEditorItEndsOnTheCloseButtonAndEnterCloses) {
    TFormConfigSmtp editor(nullptr);
    editor.SetConfig(Peers().Setting(true));
    ShowActive(editor);
    QStringList log;
    FServices.DriveDialog([&](QDialog& dialog) {
        auto& test = dynamic_cast<TFormSendMailConfigTest&>(dialog);
        EXPECT_EQ(test.parentWidget(), &editor);
        ASSERT_TRUE(WaitUntil(
            [&] { return !test.IsRunning() && Control<QWidget>(test, "PanelClose")->isVisible(); }, 30000));
        EXPECT_EQ(FocusName(), QStringLiteral("BtnClose"));
        log = Control<QPlainTextEdit>(test, "MemoLog")->toPlainText().split(u'\n');
        PressKey(Qt::Key_Return);
    });
    QTest::mouseClick(Control<QPushButton>(editor, "BtnConfigTest"), Qt::LeftButton);
    ASSERT_EQ(FServices.Dialogs, QStringList{"TFormSendMailConfigTest"});
    EXPECT_EQ(log.value(0), QStringLiteral("Pop Before SMTPの認証中です。"));
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{Dashes, QStringLiteral("SMTPサーバの接続に成功しました。")}));
    EXPECT_TRUE(HoldsNoSecret(log));
    EXPECT_TRUE(editor.isVisible());
    TNamedMailServerConfig kept;
    editor.GetConfig(kept);
    EXPECT_TRUE(kept.Equals(Peers().Setting(true)));
}

}  // namespace
