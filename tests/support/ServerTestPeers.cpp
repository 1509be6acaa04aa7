/*
 * Provides a local SMTP and a POP3 server for tests of the mail connection, with settings that fit
 * them and checks for the resulting log. A suite starts the servers once and its tests share them.
 * The expected log lines are built as patterns, and a separate check looks for passwords in the
 * log.
 */
#include "support/ServerTestPeers.h"

#include <QSysInfo>

const QString TServerTestPeers::SmtpUser = QStringLiteral("sender@example.jp");
const QString TServerTestPeers::SmtpPassword = QStringLiteral("smtp-秘密 pass");
const QString TServerTestPeers::PopUser = QStringLiteral("popuser");
const QString TServerTestPeers::PopPassword = QStringLiteral("pop-秘密");

TServerTestPeers::TServerTestPeers() {
    // The certificates come first because the SMTP server needs their files on its command line.
    // The call also sets the variables that make the test CA trusted.
    const TTestCerts& certs = TTestCerts::Get();
    FSmtp = std::make_unique<TPeer>(QStringList{PeerScript("smtp_peer.py"), "--spool", FSpool.path(),
                                                "--user", SmtpUser, "--password", SmtpPassword, "--cert",
                                                certs.ServerCert, "--key", certs.ServerKey});
    FPop = std::make_unique<TPeer>(QStringList{PeerScript("pop3_peer.py"), "--dir", FPopDir.path(), "--user",
                                               PopUser, "--password", PopPassword});
}

TServerTestPeers::~TServerTestPeers() = default;

// The POP password is a parameter, so a test can pass one that the server refuses while the other
// values stay right.
TNamedMailServerConfig TServerTestPeers::Setting(bool pop, const QString& popPassword) const {
    TNamedMailServerConfig setting(QStringLiteral("テスト用サーバー"));
    setting.SetSmtpServer(QStringLiteral("localhost"));
    setting.SetSmtpServerPort(SmtpPort());
    setting.SetSmtpAuthType(1);
    setting.SetSmtpUserID(SmtpUser);
    setting.SetSmtpPassword(SmtpPassword);
    setting.SetUsePopBeforeSmtp(pop);
    setting.SetPopServer(QStringLiteral("127.0.0.1"));
    setting.SetPopServerPort(PopPort());
    setting.SetPopUserID(PopUser);
    setting.SetPopUserPassword(popPassword);
    setting.SetPopBeforeSmtpTime(50);
    return setting;
}

QStringList TServerTestPeers::Secrets() {
    QStringList secrets;
    // SMTP and POP3 logins can carry a password in Base64, so a log could reveal it in that form
    // too. Both spellings are listed.
    for (const QString& secret : {SmtpPassword, PopPassword})
        secrets << secret << QString::fromLatin1(secret.toUtf8().toBase64());
    return secrets;
}

std::unique_ptr<TServerTestPeers> TServerPeersSuite::FPeers;

// Starting two Python processes is slow, so it happens once per suite. Tests must therefore cope
// with what earlier ones left on the servers.
void TServerPeersSuite::SetUpTestSuite() {
    FPeers = std::make_unique<TServerTestPeers>();
}

void TServerPeersSuite::TearDownTestSuite() {
    // Destroying the object closes the servers' input and waits for them to end, so they do not
    // run on into the next suite.
    FPeers.reset();
}

::testing::AssertionResult LogMatches(const QStringList& lines, const QStringList& patterns) {
    // Comparing the sizes first keeps patterns[i] in range, and the loop stops at the first
    // difference. A pattern ending in * matches by its beginning: "220 *" accepts "220 localhost
    // ready" but not "250 ok".
    bool same = lines.size() == patterns.size();
    for (qsizetype i = 0; same && i < lines.size(); ++i) {
        const QString& pattern = patterns[i];
        same = pattern.endsWith(u'*') ? lines[i].startsWith(pattern.chopped(1)) : lines[i] == pattern;
    }
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "log:\n"
                                         << lines.join(u'\n').toStdString() << "\nexpected:\n"
                                         << patterns.join(u'\n').toStdString();
}

QStringList SmtpSuccessLines() {
    // The server's own wording is left open with *, while the client's lines must match exactly.
    // The EHLO line depends on the machine, so its name is looked up at run time.
    return {QStringLiteral("SMTPサーバに接続します。"),
            QStringLiteral("220 *"),
            QStringLiteral("> EHLO ") + QSysInfo::machineHostName(),
            QStringLiteral("250-*"),
            QStringLiteral("SMTPサーバに接続しました。"),
            QStringLiteral("> QUIT"),
            QStringLiteral("221 *"),
            QString(32, u'-'),
            QStringLiteral("SMTPサーバの接続に成功しました。")};
}

QStringList FailureLines(const QString& failure, const QString& error) {
    // The failure text and the error form one log entry joined by CR LF, so the list has two
    // entries, not three.
    return {QString(32, u'-'), failure + QStringLiteral("\r\n") + error};
}

::testing::AssertionResult HoldsNoSecret(const QStringList& lines) {
    const QString all = lines.join(u'\n');
    // Searches the joined text, so a secret is also found in the middle of a longer line.
    for (const QString& secret : TServerTestPeers::Secrets())
        if (all.contains(secret))
            return ::testing::AssertionFailure() << "the log shows a secret:\n" << all.toStdString();
    return ::testing::AssertionSuccess();
}
