// The server editor's mapping and checks, without its window.
#include "ui/servers/ConfigSmtpInput.h"

#include <gtest/gtest.h>

#include "mail/project/NamedMailServerConfig.h"
#include "support/QtPrinters.h"

namespace {

// Input that passes every rule, with both boxes checked.
TConfigSmtpInput Good() {
    // PopUserPassword and SmtpSSLMethod stay at the struct's own defaults. The "good" case further
    // down expects no text for this input, so an empty POP password has to pass while both boxes
    // are checked.
    TConfigSmtpInput input;
    input.Name = QStringLiteral("本社");
    input.Smtp = QStringLiteral("smtp.example.jp");
    input.SmtpPort = QStringLiteral("587");
    input.SmtpAuth = true;
    input.SmtpUserId = QStringLiteral("user");
    input.SmtpPassword = QStringLiteral("secret");
    input.PopBeforeSmtp = true;
    input.Pop = QStringLiteral("pop.example.jp");
    input.PopPort = QStringLiteral("110");
    input.PopUserID = QStringLiteral("popuser");
    input.PopBeforeSmtpTime = QStringLiteral("300");
    return input;
}

// The defaults belong to a fresh TNamedMailServerConfig, and FromConfig turns its numbers into
// text. A changed default in the setting therefore fails here, and so does a wrong conversion.
TEST(ConfigSmtpInputTest, NewSettingGivesTheDefaults) {
    const TConfigSmtpInput input = TConfigSmtpInput::FromConfig(TNamedMailServerConfig());
    EXPECT_EQ(input.SmtpPort, "25");
    EXPECT_EQ(input.PopPort, "110");
    EXPECT_EQ(input.PopBeforeSmtpTime, "300");
    EXPECT_EQ(input.SmtpSSLMethod, 3);  // "TLS 1.0"
    EXPECT_FALSE(input.SmtpAuth);
    EXPECT_FALSE(input.PopBeforeSmtp);
    EXPECT_TRUE(input.Name.isEmpty() && input.Smtp.isEmpty() && input.SmtpUserId.isEmpty() &&
                input.SmtpPassword.isEmpty() && input.Pop.isEmpty() && input.PopUserID.isEmpty() &&
                input.PopUserPassword.isEmpty());
}

// Blanks surround the servers, the user ids and the passwords, so the checks below show field by
// field which ones lose them on the way into the setting.
TEST(ConfigSmtpInputTest, RoundTripTrimsWhatTheSettingTrims) {
    TConfigSmtpInput input = Good();
    input.Smtp = QStringLiteral("  smtp.example.jp ");
    input.SmtpUserId = QStringLiteral(" user ");
    input.SmtpPassword = QStringLiteral(" pass word ");
    input.Pop = QStringLiteral(" pop.example.jp\t");
    input.PopUserID = QStringLiteral(" popuser ");
    input.PopUserPassword = QStringLiteral(" pop-pass ");
    // Differs from the default 3, so a method that is not carried over would be noticed.
    input.SmtpSSLMethod = 1;
    TNamedMailServerConfig config;
    input.ToConfig(config);
    EXPECT_EQ(config.GetName(), QStringLiteral("本社"));
    EXPECT_EQ(config.GetSmtpServer(), "smtp.example.jp");
    EXPECT_EQ(config.GetSmtpServerPort(), 587);
    // The input knows only checked or not, the setting holds a number: checked gives 1, and the
    // next test shows that unchecked gives 0.
    EXPECT_EQ(config.GetSmtpAuthType(), 1);
    EXPECT_EQ(config.GetSmtpUserID(), " user ");  // SMTP credentials stay as typed
    EXPECT_EQ(config.GetSmtpPassword(), " pass word ");
    EXPECT_EQ(config.GetSmtpSSLMethod(), 1);
    EXPECT_TRUE(config.GetUsePopBeforeSmtp());
    EXPECT_EQ(config.GetPopServer(), "pop.example.jp");
    EXPECT_EQ(config.GetPopUserID(), "popuser");
    EXPECT_EQ(config.GetPopUserPassword(), "pop-pass");
    EXPECT_EQ(config.GetPopBeforeSmtpTime(), 300);

    // The second trip starts from the setting, not from the typed input, because the blanks are
    // gone by then. From here nothing may change: 587 becomes "587" and reads as 587 again, and
    // the SMTP password keeps its blanks.
    const TConfigSmtpInput back = TConfigSmtpInput::FromConfig(config);
    TNamedMailServerConfig again;
    back.ToConfig(again);
    EXPECT_TRUE(again.Equals(config));
}

// ToConfig does not refuse bad input. Each number that cannot be read falls back on its own
// default, whether the text is letters or a null string.
TEST(ConfigSmtpInputTest, NumbersThatDoNotReadTakeTheDefaults) {
    TConfigSmtpInput input = Good();
    input.SmtpPort = QStringLiteral("abc");
    input.PopPort = QString();
    input.PopBeforeSmtpTime = QStringLiteral("x");
    // The user id and password from Good() stay filled in, so the type 0 expected below depends on
    // the box and not on empty fields.
    input.SmtpAuth = false;
    TNamedMailServerConfig config;
    input.ToConfig(config);
    EXPECT_EQ(config.GetSmtpServerPort(), 25);
    EXPECT_EQ(config.GetPopServerPort(), 110);
    EXPECT_EQ(config.GetPopBeforeSmtpTime(), 300);
    EXPECT_EQ(config.GetSmtpAuthType(), 0);
}

// Each row names a change to Good() and the complete list of texts that Validate must then return.
// The "new server" row replaces the input with a bare TConfigSmtpInput, whose port is empty. That
// is not the same as FromConfig of a new setting, which has "25" there.
TEST(ConfigSmtpInputTest, EveryBrokenRuleIsTold) {
    struct {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing. A
        // lambda with a capture would not convert to it.
        void (*change)(TConfigSmtpInput&);
        // An empty list means the input passes. The comparison covers the order and number of the
        // texts too.
        QStringList texts;
    } const cases[] = {
        {"good", [](TConfigSmtpInput&) {}, {}},
        {"new server",
         [](TConfigSmtpInput& i) { i = TConfigSmtpInput(); },
         {"設定名が入力されていません。", "SMTPサーバーが入力されていません。",
          "SMTPサーバーのポート番号が入力されていません。"}},
        {"blanks are input",
         [](TConfigSmtpInput& i) {
             // Validate looks at the text untrimmed, so a single blank counts as entered.
             i.Name = " ";
             i.Smtp = " ";
         },
         {}},
        {"port abc",
         [](TConfigSmtpInput& i) { i.SmtpPort = "abc"; },
         {"SMTPサーバーのポート番号に間違いがあります。"}},
        {"port 0",
         [](TConfigSmtpInput& i) { i.SmtpPort = "0"; },
         {"SMTPサーバーのポート番号に間違いがあります。"}},
        {"port 70000 and -1 are the sender's to refuse",
         [](TConfigSmtpInput& i) {
             // Both texts read as whole numbers and neither is 0, so no message comes. The port
             // check is not a range check.
             i.SmtpPort = "70000";
             i.PopPort = "-1";
         },
         {}},
        {"POP off: its fields do not matter",
         [](TConfigSmtpInput& i) {
             i.PopBeforeSmtp = false;
             // Four null strings at once, the same ones that give four messages in the next case,
             // where the box stays checked.
             i.Pop = i.PopPort = i.PopUserID = i.PopBeforeSmtpTime = QString();
         },
         {}},
        {"POP on and empty",
         [](TConfigSmtpInput& i) { i.Pop = i.PopPort = i.PopUserID = i.PopBeforeSmtpTime = QString(); },
         {"POPサーバーが入力されていません。", "POPサーバーのポート番号が入力されていません。",
          "POPサーバーのユーザーIDが入力されていません。", "認証後待ち時間に間違いがあります。"}},
        {"POP port and wait that do not read",
         [](TConfigSmtpInput& i) {
             // Text that does not read gets the "wrong" message, while an empty port gets the "not
             // entered" one.
             i.PopPort = "x";
             // This reads as a number but is refused, unlike the port -1 above. The lowest wait
             // that passes is 0, as the next case shows.
             i.PopBeforeSmtpTime = "-5";
         },
         {"POPサーバーのポート番号に間違いがあります。", "認証後待ち時間に間違いがあります。"}},
        {"wait 0 and no POP password pass",
         [](TConfigSmtpInput& i) {
             i.PopBeforeSmtpTime = "0";
             i.PopUserPassword = QString();
         },
         {}},
        {"authentication on and empty",
         [](TConfigSmtpInput& i) { i.SmtpUserId = i.SmtpPassword = QString(); },
         {"SMTP認証のユーザーIDが入力されていません。", "SMTP認証のパスワードが入力されていません。"}},
        {"authentication off: its fields do not matter",
         [](TConfigSmtpInput& i) {
             // Only the box changes the outcome: the same two empty fields give two messages in
             // the case before.
             i.SmtpAuth = false;
             i.SmtpUserId = i.SmtpPassword = QString();
         },
         {}},
        {"all that can fail together, in order",
         [](TConfigSmtpInput& i) {
             // Seven fields are empty, and the port and the wait are wrong, which makes nine
             // messages. A field gives one message at most, so the port's "not entered" and
             // "wrong" texts cannot appear together.
             i.Name = i.Smtp = i.Pop = i.PopPort = i.PopUserID = i.SmtpUserId = i.SmtpPassword = QString();
             i.SmtpPort = "0";
             // An empty wait and an unreadable one give the same text, unlike the ports.
             i.PopBeforeSmtpTime = "x";
         },
         {"設定名が入力されていません。", "SMTPサーバーが入力されていません。",
          "SMTPサーバーのポート番号に間違いがあります。", "POPサーバーが入力されていません。",
          "POPサーバーのポート番号が入力されていません。", "POPサーバーのユーザーIDが入力されていません。",
          "認証後待ち時間に間違いがあります。", "SMTP認証のユーザーIDが入力されていません。",
          "SMTP認証のパスワードが入力されていません。"}},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, so no change leaks into the next case.
        TConfigSmtpInput input = Good();
        c.change(input);
        EXPECT_EQ(input.Validate(), c.texts) << c.what;
    }
}

}  // namespace
