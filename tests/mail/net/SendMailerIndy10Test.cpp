// Protocol dialogues of the sender against a scripted server: each case is a table of S: server
// lines and C: exact client lines, and after it nothing more may have been written.
#include "mail/net/SendMailerIndy10.h"

#include <gtest/gtest.h>

#include <QSysInfo>
#include <functional>

#include "mail/mime/IdException.h"
#include "mail/mime/IdMessage.h"
#include "mail/net/FormSendMailEvent.h"
#include "support/FakeByteStream.h"
#include "support/ProtocolLog.h"
#include "support/QtPrinters.h"
#include "support/SimpleMessage.h"

namespace {

// User and password belong to the CRAM-MD5 example of RFC 2195, so the digest expected further
// down holds only for this pair.
const QString User = QStringLiteral("tim");
const QString Password = QStringLiteral("tanstaaftanstaaf");

QString Base64(const QString& s) {
    return QString::fromLatin1(s.toUtf8().toBase64());
}

// The client line of AUTH PLAIN with the test's credentials.
QString PlainAuth() {
    return "AUTH PLAIN " + QString::fromLatin1((QByteArray("tim\0tim\0", 8) + Password.toUtf8()).toBase64());
}

// The sender names the machine in EHLO and HELO, so the expected lines can only be completed at
// run time. The rows are taken by value, which leaves the shared constants as they are.
QStringList Expand(QStringList rows) {
    for (QString& row : rows)
        row.replace(QLatin1String("%H"), QSysInfo::machineHostName());
    return rows;
}

const QStringList Greeting = {"S: 220 mail.example.jp ESMTP", "C: EHLO %H"};
// Ends with the content and leaves out the reply to it, so each script adds its own ending: an
// acceptance, a refusal or a broken connection. The first six rows are the replies and commands up
// to the last recipient; some tests take just those.
const QStringList Envelope = {"C: MAIL FROM:<from@example.jp>",
                              "S: 250 ok",
                              "C: RCPT TO:<to@example.jp>",
                              "S: 250 ok",
                              "C: RCPT TO:<bcc@example.jp>",
                              "S: 250 ok",
                              "C: DATA",
                              "S: 354 go on",
                              "C: <DATA>"};

// One connected sender over its own script, for the table cases.
struct TScripted {
    // Held jointly with the stream factory, so the test can still read errors and payloads after
    // the sender has dropped its connection.
    std::shared_ptr<TFakeScript> Script;
    TSendMailerIndy10 Sender;
    // With connect set to false the test calls Connect itself. That is needed where Connect should
    // fail, since an exception from the constructor would leave no object to examine.
    TScripted(const QStringList& rows, int authType, bool connect = true)
        : Script(std::make_shared<TFakeScript>(Expand(rows))) {
        Sender.SetSmtp(QStringLiteral("mail.example.jp"), 25, authType, User, Password);
        Sender.SetStreamFactory(TFakeByteStream::Factory(Script));
        if (connect)
            Sender.Connect();
    }
    // An empty result means that the dialogue went as scripted; tests with TScripted must ask for
    // it themselves, as the fixture's TearDown sees only its own script.
    std::string Errors() const { return Script->Errors().join(u'\n').toStdString(); }
};

class SenderDialogue : public ::testing::Test {
protected:
    // Prepares the script, the sender and the log but does not connect, so a test can check
    // Connect and sending apart. The password is kept because TearDown searches the log for it.
    void Start(const QStringList& rows, int authType, const QString& password = Password) {
        FScript = std::make_shared<TFakeScript>(Expand(rows));
        FPassword = password;
        FSender.SetSmtp(QStringLiteral("mail.example.jp"), 25, authType, User, password);
        FSender.SetStreamFactory(TFakeByteStream::Factory(FScript));
        FSender.AddListener(&FListener);
    }
    // Builds a new message for each call because SendMessage takes a reference that it may change.
    void SendSimple() {
        TIdMessage m = SimpleMessage();
        FSender.SendMessage(m);
    }
    // The script was played whole and the log never shows a credential.
    void TearDown() override {
        // Tests that work with TScripted alone do not call Start and have no script here.
        if (FScript) {
            EXPECT_EQ(FScript->Errors().join(u'\n').toStdString(), "");
        }
        const QString all = FLog.Lines.join(u'\n');
        // The secrets are searched for in the forms in which they go over the wire: the password
        // as it is, password and user in Base64, and the whole AUTH PLAIN response. That response
        // contains zero bytes, so its literal needs the explicit length: 3 + 1 + 3 + 1 makes 8.
        for (const QString& secret :
             {FPassword, Base64(FPassword), Base64(User),
              QString::fromLatin1((QByteArray("tim\0tim\0", 8) + FPassword.toUtf8()).toBase64())})
            EXPECT_FALSE(all.contains(secret)) << all.toStdString();
    }

    std::shared_ptr<TFakeScript> FScript;
    QString FPassword = Password;
    TSendMailerIndy10 FSender;
    TProtocolLog FLog;
    // Writes what the sender reports into FLog, the lines that the tests compare.
    TFormSendMailEvent FListener{&FLog};
};

// With authentication type 0 the server's offers of STARTTLS and AUTH are both passed over, and
// MAIL FROM follows the EHLO reply directly.
TEST_F(SenderDialogue, PlainSendWithoutAuthenticationIgnoresStartTls) {
    Start(Greeting + QStringList{"S: 250-mail.example.jp", "S: 250-STARTTLS", "S: 250 AUTH PLAIN LOGIN"} +
              Envelope + QStringList{"S: 250 queued as 1"},
          0);
    FSender.Connect();
    SendSimple();
    ASSERT_EQ(FScript->Payloads().size(), 1);
    const QByteArray payload = FScript->Payloads()[0];
    // Searching from the blank line onwards proves that the doubled dot opens the body, and that
    // the lone dot ends the content right after the last line.
    EXPECT_TRUE(payload.contains("\r\n\r\n..first line\r\nsecond\r\n.\r\n")) << payload.constData();
    EXPECT_FALSE(payload.contains("bcc@example.jp"));
    // Client lines are logged with "> " and server lines without it. A reply of several lines is
    // one entry, and the content is shown only as its closing dot.
    EXPECT_EQ(FLog.Lines, (QStringList{"220 mail.example.jp ESMTP", "> EHLO " + QSysInfo::machineHostName(),
                                       "250-mail.example.jp\r\n250-STARTTLS\r\n250 AUTH PLAIN LOGIN",
                                       "> MAIL FROM:<from@example.jp>", "250 ok", "> RCPT TO:<to@example.jp>",
                                       "250 ok", "> RCPT TO:<bcc@example.jp>", "250 ok", "> DATA",
                                       "354 go on", "> .", "250 queued as 1"}));
}

TEST_F(SenderDialogue, HeloWhenEhloIsRefused) {
    // Type 1 asks for authentication, but a server that knows only HELO is still accepted by
    // Connect, since the log-in is not attempted until a mail is sent.
    Start(Greeting + QStringList{"S: 502 5.5.2 no EHLO", "C: HELO %H", "S: 250 hi"}, 1);
    FSender.Connect();
    EXPECT_TRUE(FSender.IsConnected());
}

// A refused greeting, or EHLO and HELO both refused: Connect fails and leaves no connection, so
// Disconnect sends nothing.
TEST_F(SenderDialogue, FailedConnectLeavesNoConnection) {
    for (const QStringList& rows :
         {QStringList{"S: 554 5.3.2 busy"},
          Greeting + QStringList{"S: 502 5.5.2 no EHLO", "C: HELO %H", "S: 501 5.5.4 bad name"}}) {
        TScripted s(rows, 0, false);
        EXPECT_THROW(s.Sender.Connect(), EIdReplyError) << rows.join(u'|').toStdString();
        EXPECT_FALSE(s.Sender.IsConnected());
        s.Sender.Disconnect();
        EXPECT_EQ(s.Errors(), "");
    }
}

TEST_F(SenderDialogue, ConnectionTestExchangesOnlyGreetingEhloAndQuit) {
    // STARTTLS and AUTH are offered and wanted here, yet Connect uses neither: both wait for the
    // first SendMessage. A connection test therefore checks neither TLS nor the password.
    Start(Greeting + QStringList{"S: 250-x", "S: 250-STARTTLS", "S: 250 AUTH PLAIN", "C: QUIT", "S: 221 bye"},
          1);
    FSender.Connect();
    FSender.Disconnect();
    FSender.Disconnect();  // without a connection: nothing
}

// A password itself goes in clear only to this machine: to a remote server without STARTTLS,
// PLAIN and LOGIN are left out, a challenge mechanism still runs, and with none left nothing is
// sent and the connection ends.
TEST_F(SenderDialogue, PasswordsGoInClearOnlyToThisMachine) {
    const QString challenge = Base64("<1896.697170952@postoffice.reston.mci.net>");
    const QStringList cram = {"C: AUTH CRAM-MD5", "S: 334 " + challenge,
                              "C: " + Base64("tim b913a602c7eda7a495b4e6e7334d3890"), "S: 235 ok"};
    const struct {
        const char* name;
        QStringList rows;
        bool sent;
    } cases[] = {
        {"loopback",
         QStringList{"LOOPBACK"} + Greeting +
             QStringList{"S: 250-x", "S: 250 AUTH LOGIN PLAIN", "C: " + PlainAuth(), "S: 235 ok"} + Envelope +
             QStringList{"S: 250 ok"},
         true},
        {"remote, challenge",
         Greeting + QStringList{"S: 250-x", "S: 250 AUTH CRAM-MD5 LOGIN PLAIN"} + cram + Envelope +
             QStringList{"S: 250 ok"},
         true},
        {"remote, passwords only", Greeting + QStringList{"S: 250-x", "S: 250 AUTH LOGIN PLAIN"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScripted s(c.rows, 1);
        TIdMessage m = SimpleMessage();
        if (c.sent) {
            s.Sender.SendMessage(m);
        } else {
            try {
                s.Sender.SendMessage(m);
                ADD_FAILURE() << "the log-in should be refused";
            } catch (const EIdSASLNotSupported& e) {
                EXPECT_EQ(e.Message(),
                          QStringLiteral("SMTPサーバが暗号化された接続(STARTTLS)に対応していないため、"
                                         "パスワードを送信しませんでした。"));
            }
            EXPECT_FALSE(s.Sender.IsConnected());
        }
        EXPECT_EQ(s.Errors(), "");
    }
}

TEST_F(SenderDialogue, StartTlsThenEhloAgainThenLoginOncePerConnection) {
    // What the server announced in clear text is dropped once TLS is up, hence the second EHLO,
    // and only there does AUTH LOGIN appear. The second mail starts straight with MAIL FROM: TLS
    // and log-in are done once for each connection, not for each mail.
    Start(
        Greeting +
            QStringList{"S: 250-x", "S: 250 STARTTLS", "C: STARTTLS", "S: 220 go ahead", "TLS", "C: EHLO %H",
                        "S: 250-x", "S: 250 AUTH LOGIN", "C: AUTH LOGIN", "S: 334 VXNlcm5hbWU6",
                        "C: " + Base64(User), "S: 334 UGFzc3dvcmQ6", "C: " + Base64(Password), "S: 235 ok"} +
            Envelope + QStringList{"S: 250 ok"} + Envelope + QStringList{"S: 250 ok"},
        1);
    FSender.Connect();
    SendSimple();
    SendSimple();
    const QStringList expected = {"> STARTTLS",
                                  "220 go ahead",
                                  "> EHLO " + QSysInfo::machineHostName(),
                                  "250-x\r\n250 AUTH LOGIN",
                                  "> AUTH LOGIN",
                                  "334 VXNlcm5hbWU6",
                                  "> ****",
                                  "334 UGFzc3dvcmQ6",
                                  "> ****",
                                  "235 ok",
                                  "> MAIL FROM:<from@example.jp>"};
    // The first three entries are the greeting, the EHLO and its reply. User name and password are
    // sent as lines of their own and both have to be masked, while the server's prompts stay
    // readable.
    EXPECT_EQ(FLog.Lines.mid(3, expected.size()), expected);
}

// PLAIN first, then LOGIN, then CRAM-MD5; only a 504 (mechanism not supported) moves on. Any other
// refusal ends the log-in there: 535 says the credentials are wrong, and trying them again with
// the next mechanism only counts against the account.
TEST_F(SenderDialogue, OnlyAnUnsupportedMechanismMovesOn) {
    const QString challenge = Base64("<1896.697170952@postoffice.reston.mci.net>");
    const QStringList login = {"C: AUTH LOGIN", "S: 334 VXNlcm5hbWU6", "C: " + Base64(User),
                               "S: 334 UGFzc3dvcmQ6", "C: " + Base64(Password)};
    const QStringList cram = {
        "C: AUTH CRAM-MD5", "S: 334 " + challenge,
        "C: " + Base64("tim b913a602c7eda7a495b4e6e7334d3890")};  // RFC 2195's own example
    const struct {
        const char* name;
        QStringList exchange;
        const char* failure;  // what the refusal names; none: logged in
    } cases[] = {
        {"504, 504, 235",
         QStringList{"C: " + PlainAuth(), "S: 504 5.5.4 no PLAIN"} + login +
             QStringList{"S: 504 5.5.4 no LOGIN"} + cram + QStringList{"S: 235 ok"},
         nullptr},
        {"535", {"C: " + PlainAuth(), "S: 535 5.7.8 plain refused"}, "535 5.7.8 plain refused"},
        {"504, 535",
         QStringList{"C: " + PlainAuth(), "S: 504 5.5.4 no PLAIN"} + login +
             QStringList{"S: 535 5.7.8 login refused"},
         "535 5.7.8 login refused"},
        {"534", {"C: " + PlainAuth(), "S: 534 5.7.9 too weak"}, "534 5.7.9 too weak"},
        {"504 every one",
         QStringList{"C: " + PlainAuth(), "S: 504 5.5.4 no PLAIN"} + login +
             QStringList{"S: 504 5.5.4 no LOGIN"} + cram + QStringList{"S: 504 5.5.4 no CRAM"},
         "504 5.5.4 no PLAIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList rows = QStringList{"LOOPBACK"} + Greeting +
                           QStringList{"S: 250-x", "S: 250 AUTH CRAM-MD5 LOGIN PLAIN"} + c.exchange;
        if (!c.failure)
            rows += Envelope + QStringList{"S: 250 ok"};
        TScripted s(rows, 1);
        TIdMessage m = SimpleMessage();
        if (!c.failure) {
            s.Sender.SendMessage(m);
        } else {
            try {
                s.Sender.SendMessage(m);
                ADD_FAILURE() << "the log-in should fail";
            } catch (const EIdReplyError& e) {
                EXPECT_TRUE(e.Message().endsWith(QString::fromLatin1(c.failure))) << e.what();
            }
            EXPECT_FALSE(s.Sender.IsConnected());
            EXPECT_THROW(s.Sender.SendMessage(m), EIdSocketError);  // nothing goes out unauthenticated
        }
        EXPECT_EQ(s.Errors(), "");
    }
}

TEST_F(SenderDialogue, CramMd5SucceedsWhenOnlyOffered) {
    // The offer is written with an equals sign after AUTH, a form that must be understood like the
    // one with a blank.
    Start(Greeting +
              QStringList{"S: 250-x", "S: 250 AUTH=CRAM-MD5", "C: AUTH CRAM-MD5",
                          "S: 334 " + Base64("<1896.697170952@postoffice.reston.mci.net>"),
                          "C: " + Base64("tim b913a602c7eda7a495b4e6e7334d3890"), "S: 235 ok"} +
              Envelope + QStringList{"S: 250 ok"},
          1);
    FSender.Connect();
    SendSimple();
}

// OTP before SKEY, each answering with the one-time password of RFC 2289's examples: OTP with
// SHA-1 as "hex:", SKEY with MD4 as the 64 bits themselves.
TEST_F(SenderDialogue, OneTimePasswordMechanisms) {
    Start(Greeting +
              QStringList{"S: 250-x", "S: 250 AUTH CRAM-MD5 SKEY OTP",
                          "C: AUTH OTP " + QString::fromLatin1(QByteArray("\0tim", 4).toBase64()),
                          "S: 334 " + Base64("otp-sha1 99 TeSt ext"), "C: " + Base64("hex:87fec7768b73ccf9"),
                          "S: 504 5.5.4 no OTP", "C: AUTH SKEY " + Base64(User), "S: 334 " + Base64("0 TeSt"),
                          "C: " + QString::fromLatin1(QByteArray::fromHex("D1854218EBBB0B51").toBase64()),
                          "S: 235 ok"} +
              Envelope + QStringList{"S: 250 ok"},
          1, QStringLiteral("This is a test."));
    FSender.Connect();
    SendSimple();
    EXPECT_EQ(FLog.Lines.mid(3, 8), (QStringList{"> AUTH OTP ****", "334 " + Base64("otp-sha1 99 TeSt ext"),
                                                 "> ****", "504 5.5.4 no OTP", "> AUTH SKEY ****",
                                                 "334 " + Base64("0 TeSt"), "> ****", "235 ok"}));
}

TEST_F(SenderDialogue, NoCommonMechanismIsNotSupported) {
    // The server does offer authentication, but nothing the sender can do. Connect succeeds all
    // the same, and the error comes with the first mail, before any further command.
    Start(Greeting + QStringList{"S: 250-x", "S: 250 AUTH GSSAPI NTLM"}, 1);
    FSender.Connect();
    EXPECT_THROW(SendSimple(), EIdSASLNotSupported);
}

// A refused or broken STARTTLS, or a refused EHLO inside TLS, ends the connection: no clear-text
// fall-back and no mail without the log-in, nothing more sent.
TEST_F(SenderDialogue, FailedStartTlsEndsTheConnection) {
    // The three tails fail at successive points: the command is refused, the TLS handshake breaks,
    // and EHLO is refused after TLS is up.
    for (const QStringList& tail :
         {QStringList{"S: 454 4.7.0 TLS not available"}, QStringList{"S: 220 go", "TLS FAIL"},
          QStringList{"S: 220 go", "TLS", "C: EHLO %H", "S: 554 5.7.0 not now"}}) {
        TScripted s(
            Greeting + QStringList{"S: 250-x", "S: 250-STARTTLS", "S: 250 AUTH PLAIN", "C: STARTTLS"} + tail,
            1);
        TIdMessage m = SimpleMessage();
        // The failures are of different types, a reply, a handshake and again a reply, so only the
        // common base class is expected.
        EXPECT_THROW(s.Sender.SendMessage(m), EIdException);
        EXPECT_FALSE(s.Sender.IsConnected());
        // A second attempt must not open a new connection by itself; the caller has to call
        // Connect first.
        EXPECT_THROW(s.Sender.SendMessage(m), EIdSocketError);
        EXPECT_EQ(s.Errors(), "");
    }
}

// One case for the table below: the rows lead up to the refusal, and resets tells both what the
// script must contain afterwards and what state the sender must be in.
struct TStepFailure {
    const char* name;
    QStringList rows;  // after the greeting and EHLO
    bool resets;       // RSET follows and the connection stays usable
};

// 4xx and 5xx at each step of a transaction: the mail fails, RSET follows, and the next mail goes
// over the same connection; a 421 closes it.
TEST_F(SenderDialogue, RefusalAtEachStep) {
    const QStringList mailFrom = {"C: MAIL FROM:<from@example.jp>"};
    const QStringList rcpt = mailFrom + QStringList{"S: 250 ok", "C: RCPT TO:<to@example.jp>"};
    const QStringList data =
        rcpt + QStringList{"S: 250 ok", "C: RCPT TO:<bcc@example.jp>", "S: 250 ok", "C: DATA"};
    const QStringList dot = data + QStringList{"S: 354 go", "C: <DATA>"};
    const TStepFailure cases[] = {
        {"MAIL 451", mailFrom + QStringList{"S: 451 4.3.0 try later"}, true},
        {"MAIL 553", mailFrom + QStringList{"S: 553 5.1.8 bad sender"}, true},
        {"RCPT 450", rcpt + QStringList{"S: 450 4.2.1 mailbox busy"}, true},
        {"RCPT 550", rcpt + QStringList{"S: 550 5.1.1 no such user"}, true},
        {"DATA 451", data + QStringList{"S: 451 4.3.0 no"}, true},
        {"DATA 554", data + QStringList{"S: 554 5.5.1 no valid recipients"}, true},
        {"dot 452", dot + QStringList{"S: 452 4.3.1 disk full"}, true},
        {"dot 552", dot + QStringList{"S: 552 5.3.4 too big"}, true},
        {"dot 421", dot + QStringList{"S: 421 4.3.2 shutting down"}, false},
    };
    for (const TStepFailure& c : cases) {
        QStringList rows = Greeting + QStringList{"S: 250 x"} + c.rows;
        if (c.resets)
            rows += QStringList{"C: RSET", "S: 250 reset"} + Envelope + QStringList{"S: 250 ok"};
        TScripted s(rows, 0);
        TIdMessage m = SimpleMessage();
        EXPECT_THROW(s.Sender.SendMessage(m), EIdReplyError) << c.name;
        EXPECT_EQ(s.Sender.IsConnected(), c.resets) << c.name;
        if (c.resets)
            s.Sender.SendMessage(m);
        EXPECT_EQ(s.Errors(), "") << c.name;
    }
}

// When the first command of a mail finds the connection closed, or the server closing it (421),
// nothing of the mail reached the server: EIdConnectionGone says it may go again. A silence there,
// or a break after the server answered, is a failure like any other.
TEST_F(SenderDialogue, FirstCommandFindingTheConnectionGone) {
    const QStringList pipelined = Greeting + QStringList{"S: 250-x", "S: 250 PIPELINING"};
    const QStringList plain = Greeting + QStringList{"S: 250 x"};
    const QStringList mailFrom = {"C: MAIL FROM:<from@example.jp>"};
    const struct {
        const char* name;
        QStringList rows;
        bool gone;
    } cases[] = {
        {"closed", plain + mailFrom + QStringList{"DROP"}, true},
        {"421", plain + mailFrom + QStringList{"S: 421 4.4.2 idle too long"}, true},
        {"pipelined 421",
         pipelined + mailFrom +
             QStringList{"C: RCPT TO:<to@example.jp>", "C: RCPT TO:<bcc@example.jp>",
                         "S: 421 4.4.2 idle too long"},
         true},
        {"silent", plain + mailFrom + QStringList{"HANG"}, false},
        {"closed after MAIL", plain + Envelope.mid(0, 3) + QStringList{"DROP"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TScripted s(c.rows, 0);
        TIdMessage m = SimpleMessage();
        try {
            s.Sender.SendMessage(m);
            ADD_FAILURE() << "the mail should fail";
        } catch (const EIdSocketError& e) {
            EXPECT_EQ(dynamic_cast<const EIdConnectionGone*>(&e) != nullptr, c.gone) << e.what();
        }
        EXPECT_FALSE(s.Sender.IsConnected());
        EXPECT_THROW(s.Sender.SendMessage(m), EIdConnectionGone);
        EXPECT_EQ(s.Errors(), "");
    }
}

// A connection that breaks or a server that stops answering fails the mail and ends the
// connection, so a late reply can never be taken for the next mail's.
TEST_F(SenderDialogue, DroppedOrSilentServerFailsTheMail) {
    const struct {
        QStringList tail;
        bool timeout;
    } cases[] = {
        {{"C: DATA", "S: 354 go", "DROP"}, false},
        {{"C: DATA", "S: 354 go", "C: <DATA>", "DROP"}, false},
        {{"C: DATA", "S: 354 go", "C: <DATA>", "HANG"}, true},
        {{"C: DATA", "HANG"}, true},
    };
    for (const auto& c : cases) {
        // Rows 0 to 5 of Envelope run up to the reply for the second recipient; the tail takes
        // over from DATA.
        const QStringList rows = Greeting + QStringList{"S: 250 x"} + Envelope.mid(0, 6) + c.tail;
        TScripted s(rows, 0);
        TIdMessage m = SimpleMessage();
        // A dropped connection and a silent one are told apart by the exception, but both end in
        // the same state: not connected, and no reconnect on the next mail.
        if (c.timeout)
            EXPECT_THROW(s.Sender.SendMessage(m), EIdReadTimeout);
        else
            EXPECT_THROW(s.Sender.SendMessage(m), EIdSocketError);
        EXPECT_FALSE(s.Sender.IsConnected());
        EXPECT_THROW(s.Sender.SendMessage(m), EIdSocketError);
        EXPECT_EQ(s.Errors(), "");
    }
}

// A new Connect replaces the connection without QUIT; the log carries over, so the second
// greeting (following a reply) is not logged but the EHLO after it is.
TEST_F(SenderDialogue, NextConnectReplacesTheConnectionWithoutQuit) {
    // The "--" row marks where the first connection ends and the second begins. A QUIT before it
    // would not match the script.
    Start(Greeting + QStringList{"S: 250 x", "--"} + Greeting + QStringList{"S: 250 y"}, 0);
    FSender.Connect();
    FSender.Connect();
    EXPECT_EQ(FScript->Connects(), 2);
    EXPECT_EQ(FLog.Lines, (QStringList{"220 mail.example.jp ESMTP", "> EHLO " + QSysInfo::machineHostName(),
                                       "250 x", "> EHLO " + QSysInfo::machineHostName(), "250 y"}));
}

// Header injection (line breaks, a header name that would continue the header before it), a header
// line that cannot be folded to 998 octets and line breaks in envelope addresses stop the mail
// before anything is sent.
TEST_F(SenderDialogue, UnsafeHeadersOrAddressesFailTheMailUnsent) {
    // The script ends with the EHLO reply, so any command sent for one of the faulty mails would
    // be reported by TearDown.
    Start(Greeting + QStringList{"S: 250 x"}, 0);
    FSender.Connect();
    // Each entry spoils one place of an otherwise good message. The lone CR and lone LF cases
    // matter as much as the pairs, since each can be taken for a line end. In the last entry 1200
    // characters stand without a blank, so there is no place to fold within the limit of 998.
    const std::function<void(TIdMessage&)> faults[] = {
        [](TIdMessage& m) { m.Subject = "Hi\r\nBcc: victim@example.com"; },
        [](TIdMessage& m) { m.Subject = "Hi\nthere"; },
        [](TIdMessage& m) { m.Recipients[0].Name = "Ann\rX-Evil: 1"; },
        [](TIdMessage& m) { m.Recipients[0].Address = "to@example.jp>\r\nRCPT TO:<x@example.com"; },
        [](TIdMessage& m) { m.BccList[0].Address = "bcc@example.jp\r\nDATA"; },
        [](TIdMessage& m) { m.From.Address = "from@example.jp\n"; },
        [](TIdMessage& m) { m.SetExtraHeader("X-Note", "a\r\nBcc: b@example.com"); },
        [](TIdMessage& m) { m.SetExtraHeader("X-A\r\nBcc", "b@example.com"); },
        [](TIdMessage& m) { m.SetExtraHeader(" Reply-To", "b@example.com"); },  // would extend X-Mailer
        [](TIdMessage& m) { m.SetExtraHeader("X-Long", QString(1200, u'x') + " y"); },
    };
    for (const auto& fault : faults) {
        TIdMessage m = SimpleMessage();
        // Produces an X-Mailer line ahead of the extra headers, the one that a name starting with
        // a blank would be read as continuing.
        m.MailAgent = "Pelmora";
        fault(m);
        EXPECT_THROW(FSender.SendMessage(m), EIdMessageError);
    }
    // The faults are found before the first write, so the connection is unharmed and other mails
    // may follow over it.
    EXPECT_TRUE(FSender.IsConnected());
    TIdMessage folded = SimpleMessage();
    folded.SetExtraHeader("X-Note", "a\r\n b");  // folding is no line break of its own
    EXPECT_TRUE(folded.SaveToBytes().contains("X-Note: a\r\n b\r\n"));
}

// 8-bit content goes with BODY=8BITMIME where the server offers 8BITMIME; what counts is what the
// server announces inside TLS.
TEST_F(SenderDialogue, EightBitMimeAsAnnouncedInsideTls) {
    QStringList envelope = Envelope;
    envelope[0] = "C: MAIL FROM:<from@example.jp> BODY=8BITMIME";
    Start(Greeting +
              QStringList{"S: 250-x", "S: 250-STARTTLS", "S: 250 AUTH PLAIN", "C: STARTTLS",
                          "S: 220 go ahead", "TLS", "C: EHLO %H", "S: 250-x", "S: 250-8BITMIME",
                          "S: 250 AUTH PLAIN", "C: " + PlainAuth(), "S: 235 ok"} +
              envelope + QStringList{"S: 250 ok"},
          1);
    FSender.Connect();
    TIdMessage m = SimpleMessage();
    m.Body = QStringLiteral("本文\r\n");
    FSender.SendMessage(m);
    ASSERT_EQ(FScript->Payloads().size(), 1);
    EXPECT_TRUE(FScript->Payloads()[0].contains("\r\nContent-Transfer-Encoding: 8bit\r\n"));
    EXPECT_TRUE(FScript->Payloads()[0].contains("本文"));
}

// With PIPELINING the envelope goes out in one write (DATA with it for a single recipient); the
// log still reads as one command, one reply. A refused recipient never gets the content sent.
TEST_F(SenderDialogue, PipelinedEnvelope) {
    const QStringList ehlo = Greeting + QStringList{"S: 250-x", "S: 250 PIPELINING"};
    // All three commands stand before any reply, since nothing has to be waited for when there is
    // one recipient. With two, as in the first part of the script, DATA waits until every address
    // has been answered.
    const QStringList single = {"C: MAIL FROM:<from@example.jp>", "C: RCPT TO:<to@example.jp>", "C: DATA"};
    // The third part refuses the recipient and then DATA as well, so the transaction can be reset.
    // In the fourth the server answers DATA with 354 despite the refusal and is now waiting for
    // content: an RSET would be read as part of the mail, so the only way out is to end the
    // connection.
    Start(ehlo +
              QStringList{"C: MAIL FROM:<from@example.jp>", "C: RCPT TO:<to@example.jp>",
                          "C: RCPT TO:<bcc@example.jp>", "S: 250 ok", "S: 250 ok", "S: 250 ok", "C: DATA",
                          "S: 354 go", "C: <DATA>", "S: 250 sent"} +
              single + QStringList{"S: 250 ok", "S: 250 ok", "S: 354 go", "C: <DATA>", "S: 250 sent"} +
              single +
              QStringList{"S: 250 ok", "S: 550 5.1.1 no such user", "S: 554 5.5.1 no valid recipients",
                          "C: RSET", "S: 250 reset"} +
              single + QStringList{"S: 250 ok", "S: 550 5.1.1 no such user", "S: 354 go anyway"},
          0);
    FSender.Connect();
    SendSimple();
    TIdMessage m = SimpleMessage();
    // Leaves a single recipient, which brings DATA into the same write as the envelope.
    m.BccList.clear();
    FSender.SendMessage(m);
    EXPECT_THROW(FSender.SendMessage(m), EIdReplyError);
    EXPECT_TRUE(FSender.IsConnected());
    EXPECT_THROW(FSender.SendMessage(m), EIdReplyError);
    EXPECT_FALSE(FSender.IsConnected());
    // Four mails were tried, but only the two accepted ones sent content.
    EXPECT_EQ(FScript->Payloads().size(), 2);
    // The replies came in after all the commands, but the log pairs each with its own command, as
    // without pipelining.
    EXPECT_EQ(FLog.Lines.mid(3, 10),
              (QStringList{"> MAIL FROM:<from@example.jp>", "250 ok", "> RCPT TO:<to@example.jp>", "250 ok",
                           "> RCPT TO:<bcc@example.jp>", "250 ok", "> DATA", "354 go", "> .", "250 sent"}));
}

// The one X-Mailer header: the first template line of that name (any case) with a value, else
// the sender's default, else none.
TEST_F(SenderDialogue, XMailerFromTemplateOrDefault) {
    // The second case has two template lines: the first wins and the later one must not produce
    // another header. In the third the line exists but is empty, which counts as not given. With
    // neither a value nor a default no header is written at all.
    const struct {
        QString defaultText;
        QStringList header;
        QByteArray expected;  // the X-Mailer lines of the message
    } cases[] = {
        {"Pelmora ver. 1.0", {}, "X-Mailer: Pelmora ver. 1.0\r\n"},
        {"Pelmora ver. 1.0", {"x-mailer=Mine", "X-MAILER=Later"}, "X-Mailer: Mine\r\n"},
        {"Pelmora ver. 1.0", {"X-Mailer="}, "X-Mailer: Pelmora ver. 1.0\r\n"},
        {"", {"X-Note=1"}, ""},
    };
    for (const auto& c : cases) {
        TScripted s(Greeting + QStringList{"S: 250 x", "C: MAIL FROM:<from@example.jp>", "S: 250 ok",
                                           "C: RCPT TO:<to@example.jp>", "S: 250 ok", "C: DATA", "S: 354 go",
                                           "C: <DATA>", "S: 250 ok"},
                    0);
        s.Sender.SetXMailer(c.defaultText);
        const IMailDataPtr mail = EMail::CreateMailData();
        mail->SetFrom(EMail::CreateMailAddressPair(QString(), QStringLiteral("from@example.jp")));
        mail->AddRecipients(QString(), QStringLiteral("to@example.jp"));
        mail->SetHeader(c.header);
        // Goes through the mail data interface instead of a ready TIdMessage, because the
        // template's header lines are given there.
        s.Sender.Send(*mail, 65001);
        ASSERT_EQ(s.Script->Payloads().size(), 1);
        QByteArray lines;
        // Splitting at LF leaves the CR on each line, so adding LF restores the line as sent.
        // Collecting every match, in any case of letters, makes a second X-Mailer line fail the
        // comparison.
        for (const QByteArray& line : s.Script->Payloads()[0].split('\n'))
            if (line.toLower().startsWith("x-mailer:"))
                lines += line + '\n';
        EXPECT_EQ(lines, c.expected) << c.header.join(u'|').toStdString();
        EXPECT_EQ(s.Errors(), "");
    }
}

}  // namespace
