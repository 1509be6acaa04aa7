// The connection test's steps against the real peers, without a window: what the log shows for
// a good server, a refused POP log-in, a closed port and a server that never answers.
#include "ui/servers/SendMailConfigTest.h"

#include <gtest/gtest.h>

#include "mail/net/SendMailerIndy10.h"
#include "support/LoopbackPort.h"
#include "support/ProtocolLog.h"
#include "support/QtPrinters.h"
#include "support/ServerTestPeers.h"
#include "support/SlowLookup.h"

namespace {

const QString PopStarting = QStringLiteral("Pop Before SMTPの認証中です。");
const QString PopDone = QStringLiteral("Pop Before SMTPの認証に成功しました。");
const QString PopFailed = QStringLiteral("Pop Before SMTPの認証に失敗しました。");
const QString SmtpStarting = QStringLiteral("SMTPサーバに接続します。");
const QString SmtpFailed = QStringLiteral("SMTPサーバの接続に失敗しました。");

class SendMailConfigTestTest : public TServerPeersSuite {
protected:
    void TearDown() override { EXPECT_TRUE(HoldsNoSecret(FLog.Lines)); }

    // Runs the test of setting with time-outs of timeoutMs; pump runs while it waits.
    void Run(const TNamedMailServerConfig& setting, int timeoutMs = 20000,
             const std::function<void(TSendMailConfigTest&)>& pump = nullptr) {
        TSendMailConfigTest test(setting, FLog);
        test.GetSendMailer().SetTimeouts(TMailTimeouts::Uniform(timeoutMs));
        test.GetSendMailer().GetAntiFreeze().SetPump([&] {
            ++FPumped;
            if (pump)
                pump(test);
        });
        test.RunTest();
    }

    TProtocolLog FLog;
    int FPumped = 0;
};

// The SMTP credentials are not tried: a wrong password passes, and neither STARTTLS nor AUTH is
// sent.
TEST_F(SendMailConfigTestTest, GoodServerWithoutPopLogsOnlyTheSmtpStep) {
    TNamedMailServerConfig setting = Peers().Setting(false);
    setting.SetSmtpPassword(QStringLiteral("wrong"));
    Run(setting);
    EXPECT_TRUE(LogMatches(FLog.Lines, SmtpSuccessLines()));
}

TEST_F(SendMailConfigTestTest, PopLogInThenTheSmtpStep) {
    Run(Peers().Setting(true));
    EXPECT_TRUE(LogMatches(FLog.Lines, QStringList{PopStarting, PopDone} + SmtpSuccessLines()));
    EXPECT_GT(FPumped, 0);
}

TEST_F(SendMailConfigTestTest, RefusedPopLogInEndsTheTestBeforeSmtp) {
    Run(Peers().Setting(true, QStringLiteral("wrong-秘密")));
    EXPECT_TRUE(LogMatches(
        FLog.Lines,
        QStringList{PopStarting} +
            FailureLines(PopFailed, "PASS refused by the POP3 server: -ERR [AUTH] Authentication failed.")));
    EXPECT_FALSE(FLog.Lines.join(u'\n').contains(QStringLiteral("wrong-秘密")));
}

TEST_F(SendMailConfigTestTest, ClosedPortAndSilentServerFailTheSmtpStep) {
    const TLoopbackPort refusing(TLoopbackPort::Refusing);
    const TLoopbackPort silent(TLoopbackPort::Silent);
    ASSERT_TRUE(refusing.Port() && silent.Port());
    struct {
        quint16 port;
        QString error;
    } const cases[] = {
        {refusing.Port(),
         QStringLiteral("Cannot connect to 127.0.0.1:%1: Connection refused").arg(refusing.Port())},
        {silent.Port(), QStringLiteral("Read timed out.")},
    };
    for (const auto& c : cases) {
        FLog.Lines.clear();
        TNamedMailServerConfig setting = Peers().Setting(false);
        setting.SetSmtpServer(QStringLiteral("127.0.0.1"));
        setting.SetSmtpServerPort(c.port);
        Run(setting, 300);
        EXPECT_TRUE(LogMatches(FLog.Lines, QStringList{SmtpStarting} + FailureLines(SmtpFailed, c.error)));
    }
    EXPECT_GT(FPumped, 2);  // the silent server was waited for with the pump running
}

// Cancel during the POP log-in lets it finish and skips the SMTP step.
TEST_F(SendMailConfigTestTest, CancelDuringPopSkipsSmtp) {
    Run(Peers().Setting(true), 20000, [](TSendMailConfigTest& test) { test.Cancel(); });
    EXPECT_TRUE(LogMatches(FLog.Lines, {PopStarting, PopDone}));
}

// A host name that takes long to resolve: the pump runs meanwhile and the cancel ends the wait.
TEST_F(SendMailConfigTestTest, CancelEndsASlowHostLookup) {
    const TSlowLookup slow;
    TNamedMailServerConfig setting = Peers().Setting(false);
    setting.SetSmtpServer(TSlowLookup::Host);
    Run(setting, 20000, [&](TSendMailConfigTest& test) {
        if (FPumped == 5)
            test.Cancel();
    });
    EXPECT_TRUE(LogMatches(FLog.Lines, QStringList{SmtpStarting} +
                                           FailureLines(SmtpFailed, "Host name lookup of " +
                                                                        TSlowLookup::Host + " cancelled.")));
    EXPECT_EQ(slow.Started(), 1);
}

}  // namespace
