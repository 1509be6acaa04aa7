/*
 * Exercises the settings of a single mail server, from values going in to a file coming back.
 * Values enter either through setters, which trim and correct them, or through the constructor,
 * which stores them raw; Check then reports the first rule broken. SaveToIni and LoadFromIni work
 * on an in-memory INI file, where the VERSION key decides how the password text is decoded.
 * Protected passwords are tied to the XDG home in force, so a save and its load must run under the
 * same one. The last test covers the variant that adds a name.
 */
#include "mail/project/MailServerConfig.h"

#include <gtest/gtest.h>

#include "support/ScopedXdgHome.h"

#include "mail/project/NamedMailServerConfig.h"
#include "support/QtPrinters.h"
#include "text/ini/IniFile.h"

namespace {

class MailServerConfigTest : public testing::Test {
protected:
    // The ports, SSL method and wait differ from the defaults 25, 110, 3 and 300, so a field
    // skipped by save or load cannot pass as equal. The blanks in " user " and " pass " show up
    // any trimming of the SMTP credentials.
    static TMailServerConfig Full() {
        return TMailServerConfig("smtp.example.jp", 587, 1, " user ", " pass ", 2, true, "pop.example.jp",
                                 995, "popuser", "ポップ", 1500);
    }

    ScopedXdgHome home;
};

TEST_F(MailServerConfigTest, SettersTrimAndClamp) {
    TMailServerConfig config;
    EXPECT_EQ(config.GetSmtpServerPort(), 25);
    EXPECT_EQ(config.GetSmtpSSLMethod(), 3);
    EXPECT_EQ(config.GetPopServerPort(), 110);
    EXPECT_EQ(config.GetPopBeforeSmtpTime(), 300);

    config.SetSmtpServer("  smtp.example.jp\t");
    config.SetSmtpUserID(" user ");
    config.SetSmtpPassword(" pass ");
    config.SetPopServer(" pop ");
    config.SetPopUserID(" id ");
    config.SetPopUserPassword(" pw ");
    EXPECT_EQ(config.GetSmtpServer(), "smtp.example.jp");
    EXPECT_EQ(config.GetSmtpUserID(), " user ");  // SMTP credentials keep their blanks
    EXPECT_EQ(config.GetSmtpPassword(), " pass ");
    EXPECT_EQ(config.GetPopServer(), "pop");
    EXPECT_EQ(config.GetPopUserID(), "id");
    EXPECT_EQ(config.GetPopUserPassword(), "pw");
    // Only blanks and control characters are trimmed: an ideographic or no-break space stays.
    config.SetPopUserPassword(QStringLiteral("\u3000パス\u3000\t"));
    EXPECT_EQ(config.GetPopUserPassword(), QStringLiteral("\u3000パス\u3000"));
    config.SetSmtpServer(QStringLiteral("\x01 smtp\u00A0\r\n"));
    EXPECT_EQ(config.GetSmtpServer(), QStringLiteral("smtp\u00A0"));
    // A value outside 0 to 3 becomes the default 3, not the nearest bound: -1 gives 3, not 0.
    for (const auto& [stored, kept] : {std::pair{0, 0}, {3, 3}, {4, 3}, {7, 3}, {-1, 3}}) {
        config.SetSmtpSSLMethod(stored);
        EXPECT_EQ(config.GetSmtpSSLMethod(), kept) << stored;
    }
    const TMailServerConfig direct(" s ", 1, 2, "", "", 9, false, " p ", 2, " u ", " w ", -1);
    EXPECT_EQ(direct.GetSmtpServer(), " s ");  // Init writes straight through
    EXPECT_EQ(direct.GetSmtpSSLMethod(), 9);
    EXPECT_EQ(direct.GetPopUserPassword(), " w ");
}

TEST_F(MailServerConfigTest, CheckReportsTheFirstBrokenRule) {
    // The rows follow the order of the rules: server, port, user ID, password, POP server, POP
    // port, wait. The first row breaks several at once and still reports just the server. Ports 0
    // and 65535 are the accepted limits; auth type 0 skips the credential rules, and with the POP
    // flag off even -5 passes for the POP port and wait. The constructor is used because it lets
    // such values through unchanged.
    const struct {
        QString server;
        int port, auth;
        QString user, password;
        bool pop;
        QString popServer;
        int popPort, wait;
        QString message;
    } cases[] = {
        {"", 65536, 1, "", "", true, "", -1, -1, "SMTPサーバーが設定されていません。"},
        {"s", 65536, 0, "", "", false, "", 0, 0, "SMTPサーバーのポート番号に間違いがあります。"},
        {"s", -1, 0, "", "", false, "", 0, 0, "SMTPサーバーのポート番号に間違いがあります。"},
        {"s", 0, 1, "", "", false, "", 0, 0, "SMTP認証のユーザーIDが設定されていません。"},
        {"s", 25, 2, "u", "", false, "", 0, 0, "SMTP認証のパスワードが設定されていません。"},
        {"s", 25, 0, "", "", true, "", 110, 0, "POPサーバーが設定されていません。"},
        {"s", 25, 0, "", "", true, "p", 65536, 0, "POPサーバーのポート番号に間違いがあります。"},
        {"s", 25, 0, "", "", true, "p", 110, -1, "認証後の待ち時間に間違いがあります。"},
        {"s", 65535, 1, "u", "p", false, "", -5, -5, ""},
        {"s", 25, 0, "", "", true, "p", 0, 0, ""},
    };
    for (const auto& c : cases) {
        TMailServerConfig config(c.server, c.port, c.auth, c.user, c.password, 3, c.pop, c.popServer,
                                 c.popPort, "", "", c.wait);
        EXPECT_EQ(config.Check(), c.message.isEmpty());
        EXPECT_EQ(config.GetErrorMessage(), c.message);
    }
}

TEST_F(MailServerConfigTest, SavedPasswordsAreProtectedAndReadBack) {
    TMemIniFile ini;
    const TMailServerConfig original = Full();
    original.SaveToIni(ini, "S");
    // The list is compared in order, so moving a key in SaveToIni fails here as well as dropping
    // one.
    EXPECT_EQ(ini.ReadSection("S"),
              (QStringList{"VERSION", "SmtpServer", "SmtpServerPort", "SmtpAuthType", "SmtpUserID",
                           "SmtpPassword", "SmtpSSLMethod", "UsePopBeforeSmtp", "PopServer", "PopServerPort",
                           "PopUserID", "PopUserPassword", "PopBeforeSmtpTime"}));
    EXPECT_EQ(ini.ReadString("S", "VERSION", ""), "2");
    EXPECT_EQ(ini.ReadString("S", "UsePopBeforeSmtp", ""), "1");
    const QString stored = ini.ReadString("S", "SmtpPassword", "");
    EXPECT_FALSE(stored.contains("pass"));
    // Plain Base64 is the version 1 form, which can be decoded without a key, so version 2 must
    // not produce it.
    EXPECT_NE(stored, TMailServerConfig::EncryptUtf8Base64(" pass "));
    EXPECT_NE(ini.ReadString("S", "PopUserPassword", ""), TMailServerConfig::EncryptUtf8Base64("ポップ"));

    TMailServerConfig loaded;
    loaded.LoadFromIni(ini, "S");
    EXPECT_EQ(loaded.GetSmtpPassword(), " pass ");
    EXPECT_EQ(loaded.GetPopUserPassword(), "ポップ");
    EXPECT_TRUE(loaded.Equals(original));

    TMemIniFile empty;
    TMailServerConfig blank;
    blank.SaveToIni(empty, "S");
    // The default "-" would come back if the key were missing, so an empty password is written as
    // an empty value.
    EXPECT_EQ(empty.ReadString("S", "SmtpPassword", "-"), "");
}

TEST_F(MailServerConfigTest, OlderPasswordForms) {
    TMemIniFile ini;
    // "パス" in UTF-8 is E3 83 91 E3 82 B9.
    ini.SetText(
        "[V1]\r\nVERSION=1\r\nSmtpPassword=44OR44K5\r\nPopUserPassword=IHBvcCA=\r\n"
        "[V0]\r\nSmtpPassword= plain \r\nPopUserPassword= pop \r\nSmtpSSLMethod=7\r\n");
    TMailServerConfig v1, v0;
    v1.LoadFromIni(ini, "V1");
    v0.LoadFromIni(ini, "V0");
    EXPECT_EQ(v1.GetSmtpPassword(), "パス");
    EXPECT_EQ(v1.GetPopUserPassword(), "pop");  // " pop " decoded, then trimmed
    EXPECT_EQ(v0.GetSmtpPassword(), " plain ");
    EXPECT_EQ(v0.GetPopUserPassword(), "pop");
    // The stored 7 is corrected while loading just as the setter would do it.
    EXPECT_EQ(v0.GetSmtpSSLMethod(), 3);
    EXPECT_EQ(TMailServerConfig::EncryptUtf8Base64("パス"), "44OR44K5");

    v1.SaveToIni(ini, "V1");  // saving moves it to the protected form
    EXPECT_EQ(ini.ReadString("V1", "VERSION", ""), "2");
    EXPECT_NE(ini.ReadString("V1", "SmtpPassword", ""), "44OR44K5");
    TMailServerConfig again;
    again.LoadFromIni(ini, "V1");
    EXPECT_EQ(again.GetSmtpPassword(), "パス");
}

TEST_F(MailServerConfigTest, ProtectedPasswordOfAnotherUserReadsEmpty) {
    TMemIniFile ini;
    TMailServerConfig config("smtp", 25, 1, "user", "secret", 3, false, "", 110, "", "", 300);
    config.SaveToIni(ini, "S");
    // Text that is no protected password at all; like one protected under another home, it must
    // load as empty rather than throw.
    ini.WriteString("S", "PopUserPassword", "!!not base64 of a blob!!");

    // Must come after the save: the password above is protected under the fixture's home, and this
    // one replaces it for the load.
    const ScopedXdgHome otherUser;
    TMailServerConfig loaded;
    loaded.LoadFromIni(ini, "S");
    EXPECT_EQ(loaded.GetSmtpPassword(), "");
    EXPECT_EQ(loaded.GetPopUserPassword(), "");
    // Auth type 1 needs a password, so one that could not be read surfaces as a missing password.
    EXPECT_FALSE(loaded.Check());
    EXPECT_EQ(loaded.GetErrorMessage(), "SMTP認証のパスワードが設定されていません。");
}

TEST_F(MailServerConfigTest, NamedSettings) {
    TMemIniFile ini;
    ini.SetText("[S]\r\nSmtpServer= mail.example.jp \r\n[T]\r\nSmtpServer=x\r\nName=社内\r\n");
    TNamedMailServerConfig unnamed, named;
    unnamed.LoadFromIni(ini, "S");
    named.LoadFromIni(ini, "T");
    EXPECT_EQ(unnamed.GetName(), "mail.example.jp");  // listed under its host
    EXPECT_EQ(named.GetName(), "社内");

    // Copying into the base type drops the name. Equals goes by the object on its left: a plain
    // setting compares the server values alone, a named one also needs a name on the other side.
    // Assign follows the same split, keeping "other" when the source has no name and taking the
    // name when it has one.
    const TMailServerConfig plain(named);
    EXPECT_TRUE(plain.Equals(named));   // a named one is a setting too
    EXPECT_FALSE(named.Equals(plain));  // but a plain setting has no name
    TNamedMailServerConfig copy("other");
    copy.Assign(plain);
    EXPECT_EQ(copy.GetName(), "other");
    copy.Assign(named);
    EXPECT_TRUE(copy.Equals(named));
    copy.SetName("社外");
    EXPECT_FALSE(copy.Equals(named));

    named.SaveToIni(ini, "U");
    EXPECT_EQ(ini.ReadSection("U").last(), "Name");
}

}  // namespace
