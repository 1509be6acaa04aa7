// The sender against real servers on 127.0.0.1: aiosmtpd with STARTTLS and AUTH, dovecot for POP
// before SMTP, certificates from a test CA. What arrives is read back by Python's email package.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <tuple>
#include <typeinfo>

#include "mail/mime/IdException.h"
#include "mail/model/MailData.h"
#include "mail/net/FormSendMailEvent.h"
#include "mail/net/SendMailerIndy10.h"
#include "platform/Exception.h"
#include "support/LocalAddress.h"
#include "support/LoopbackPort.h"
#include "support/Peers.h"
#include "support/ProtocolLog.h"
#include "support/QtPrinters.h"
#include "support/ScriptedSmtpServer.h"

namespace {

// The user name goes to the peer as the one account it accepts and to the sender as its log-in, so
// the two must stay equal.
const QString User = QStringLiteral("sender@example.jp");
// Holds a space, a Latin letter beyond ASCII and two kanji, so a log-in succeeds only if both ends
// turn the text into the same bytes. TearDown() searches the log for its UTF-8 form in Base64.
const QString Password = QStringLiteral("p@ss wörd-秘密");
// Quotes and a backslash in plain words beside a Japanese one.
const QString AwkwardName = QStringLiteral("報告 \"v2\" a\\b.txt");

class SmtpPeers : public ::testing::Test {
protected:
    void SetUp() override {
        TTestCerts::Get();
        ASSERT_TRUE(FSpool.isValid() && FFiles.isValid());
        FSpoolPath = FSpool.path();
        FAttachment = FFiles.filePath("source.bin");
        QFile f(FAttachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Since 7 is odd, each run of 256 bytes holds every byte value once (i = 256 gives 1792,
        // which is 0 again). NUL, CR and LF are among them, so an attachment that was treated as
        // text would come back changed.
        for (int i = 0; i < 5000; ++i)
            f.putChar(char(i * 7));
    }

    // A peer with the given options; the sender is set up for it.
    std::unique_ptr<TPeer> StartPeer(QStringList options, int authType, const QString& password = Password) {
        // The peer is told Password whatever the sender is given; passing another password here is
        // how a test makes the log-in fail. The extra options come last on the command line.
        auto peer = std::make_unique<TPeer>(QStringList{PeerScript("smtp_peer.py"), "--spool", FSpoolPath,
                                                        "--user", User, "--password", Password} +
                                            options);
        FSender.SetSmtp(QStringLiteral("localhost"), peer->Port(), authType, User, password);
        FSender.SetXMailer(QStringLiteral("Pelmora ver. 1.0.0"));
        FSender.SetTimeouts(TMailTimeouts::Uniform(20000));  // a test that hangs fails rather than waits
        // Tests that loop call this again with the same FListener. The check for exactly one ">
        // STARTTLS" line in later passes depends on a repeated registration not logging each line
        // twice.
        FSender.AddListener(&FListener);
        return peer;
    }
    // Options that make the peer offer STARTTLS. Any value but "server" selects the certificate
    // for another host name.
    QStringList Tls(const QString& which = "server") const {
        const TTestCerts& c = TTestCerts::Get();
        return {"--cert", which == "server" ? c.ServerCert : c.WrongCert, "--key",
                which == "server" ? c.ServerKey : c.WrongKey};
    }

    // A mail that touches the difficult spots of the format at once. It has two To, one Cc and one
    // Bcc address, so the envelope must list four recipients while the headers show three.
    IMailDataPtr JapaneseMail() const {
        IMailDataPtr mail = EMail::CreateMailData();
        mail->SetFrom(
            EMail::CreateMailAddressPair(QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp")));
        mail->AddRecipients(QStringLiteral("鈴木 花子"), QStringLiteral("suzuki@example.jp"));
        // The comma would split this name into two addresses if it were written without quotes.
        mail->AddRecipients(QStringLiteral("Sales, Tokyo"), QStringLiteral("sales@example.jp"));
        mail->AddCc(QString(), QStringLiteral("cc@example.jp"));
        mail->AddBcc(QStringLiteral("秘密"), QStringLiteral("bcc@example.jp"));
        mail->SetSubject(QStringLiteral("ご案内：第3回 説明会のお知らせ（東京会場）"));
        // The first line starts with a dot and the third is a lone dot, which would end the
        // content early in SMTP. Both must be doubled on the wire and reach the reader as single
        // dots.
        mail->SetBody(QStringLiteral(".先頭の行はドットで始まります\r\n本文です。\r\n.\r\n以上\r\n"));
        mail->AddAttached(EMail::CreateMailDataAttached(FAttachment, QStringLiteral("資料 2024.bin")));
        mail->AddAttached(EMail::CreateMailDataAttached(FAttachment, AwkwardName));
        // Overrides the X-Mailer that StartPeer() sets, in spite of the lower-case name: the
        // reader must find this value alone.
        mail->AddHeader(QStringLiteral("x-mailer"), QStringLiteral("Template Mailer 2"));
        mail->AddHeader(QStringLiteral("X-Note"), QStringLiteral("会員番号 12345"));
        // The name is in full-width letters, which a header name cannot contain. The header is
        // dropped and the mail still goes out.
        mail->AddHeader(QStringLiteral("Ｘ－Ｗｉｄｅ"), QStringLiteral("not sent"));
        mail->AddHeader(QStringLiteral("Reply-To"), QStringLiteral("事務局 <office@example.jp>"));
        mail->SetMessageId(QStringLiteral("<20240101.000A.eWFtYWRh@example.jp>"));
        return mail;
    }
    // Builds a new mail on each call, so two calls send equal content. 65001 is UTF-8, and 50220
    // is ISO-2022-JP.
    void Send(int codePage = 65001) { FSender.Send(*JapaneseMail(), codePage); }

    QJsonObject Envelope(int n) const {
        QFile f(FSpoolPath + "/" + QString::number(n) + ".json");
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    bool Received(int n) const { return QFile::exists(FSpoolPath + "/" + QString::number(n) + ".eml"); }
    // What the peer saw: "CONNECT" and "AUTH <mechanism>" lines.
    QStringList Events() const {
        QFile f(FSpoolPath + "/events.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

    // Runs after each test, also a failed one, on the log as the test left it. The password must
    // appear neither in plain text nor in the Base64 form that AUTH LOGIN sends.
    void TearDown() override {
        const QString all = FLog.Lines.join(u'\n');
        for (const QString& secret : {Password, QString::fromLatin1(Password.toUtf8().toBase64())})
            EXPECT_FALSE(all.contains(secret)) << all.toStdString();
    }

    QTemporaryDir FSpool;
    QTemporaryDir FFiles;
    // The current peer's spool, at first the root of FSpool. A test that receives mail from
    // several peers moves it to a subdirectory before each StartPeer(), as the numbering starts at
    // 1 again.
    QString FSpoolPath;
    QString FAttachment;
    TSendMailerIndy10 FSender;
    TProtocolLog FLog;
    // Keeps a pointer to FLog, so FLog has to be declared before it.
    TFormSendMailEvent FListener{&FLog};
};

TEST_F(SmtpPeers, StartTlsAndEachMechanismDeliverTheMailExactly) {
    for (const QString mechanism : {"PLAIN", "LOGIN", "CRAM-MD5"}) {
        FSpoolPath = FSpool.filePath(mechanism);  // each peer its own spool
        ASSERT_TRUE(QDir().mkpath(FSpoolPath));
        // Leaves only this pass's lines, so that the STARTTLS count below is not the sum of
        // several sessions.
        FLog.Lines.clear();
        const auto peer = StartPeer(Tls() + QStringList{"--mechanisms", mechanism}, 1);
        // Connect() gets as far as the greeting and EHLO. STARTTLS and AUTH follow with the first
        // Send().
        FSender.Connect();
        Send();
        Send();  // the second mail goes over the same, already secured connection
        const QJsonObject envelope = Envelope(1);
        EXPECT_TRUE(envelope["tls"].toBool()) << mechanism.toStdString();
        EXPECT_EQ(envelope["sni"].toString(), "localhost");
        EXPECT_TRUE(envelope["authenticated"].toBool());
        // Two To, one Cc and one Bcc.
        EXPECT_EQ(envelope["rcpt_tos"].toArray().size(), 4);
        EXPECT_TRUE(Received(2));
        EXPECT_EQ(FLog.Lines.count("> STARTTLS"), 1);
        // PLAIN carries the credentials on the command line itself, so the log shows them masked.
        // The other two send them in later lines, and their command is logged bare. The list must
        // contain the whole line, not a part of it.
        EXPECT_TRUE(FLog.Lines.contains("> AUTH " + mechanism + (mechanism == "PLAIN" ? " ****" : "")))
            << FLog.Lines.join("\n").toStdString();
    }
}

// Both mail code pages: the headers say 7bit and ISO-2022-JP, or 8bit and UTF-8, and every text
// reaches the reader unchanged.
TEST_F(SmtpPeers, PythonReadsSubjectNamesBodyAndAttachment) {
    const auto peer = StartPeer({}, 0);
    FSender.Connect();
    Send(50220);
    Send(65001);
    QFile source(FAttachment);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray content = source.readAll();
    const IMailDataPtr sent = JapaneseMail();
    for (const auto& [n, charset, encoding] :
         {std::tuple{1, "iso-2022-jp", "7bit"}, std::tuple{2, "utf-8", "8bit"}}) {
        SCOPED_TRACE(charset);
        const QJsonObject mail = ParseMail(FSpoolPath + "/" + QString::number(n) + ".eml");
        EXPECT_EQ(mail["subject"].toString(), sent->GetSubject());
        EXPECT_EQ(mail["from"].toArray(), Mailboxes({{"山田 太郎", "yamada@example.jp"}}));
        EXPECT_EQ(mail["to"].toArray(),
                  Mailboxes({{"鈴木 花子", "suzuki@example.jp"}, {"Sales, Tokyo", "sales@example.jp"}}));
        EXPECT_EQ(mail["cc"].toArray(), Mailboxes({{"", "cc@example.jp"}}));
        EXPECT_EQ(mail["reply_to"].toArray(), Mailboxes({{"事務局", "office@example.jp"}}));
        EXPECT_FALSE(mail["has_bcc"].toBool());
        EXPECT_EQ(mail["x_mailer"].toArray(), QJsonArray({"Template Mailer 2"}));
        EXPECT_EQ(mail["message_id"].toString(), "<20240101.000A.eWFtYWRh@example.jp>");
        EXPECT_LT(qAbs(QDateTime::fromString(mail["date"].toString(), Qt::ISODate)
                           .secsTo(QDateTime::currentDateTime())),
                  600);
        EXPECT_EQ(mail["content_type"].toString(), "multipart/mixed");
        EXPECT_EQ(mail["cte"].toString(), encoding);
        EXPECT_EQ(mail["charset"].toString(), charset);
        EXPECT_EQ(mail["text_cte"].toString(), encoding);
        EXPECT_EQ(mail["body"].toString(),
                  QStringLiteral(".先頭の行はドットで始まります\n本文です。\n.\n以上\n"));
        const QJsonObject headers = mail["headers"].toObject();
        EXPECT_EQ(headers["X-Note"].toString(), QStringLiteral("会員番号 12345"));
        EXPECT_EQ(headers.size(), 2) << QJsonDocument(headers).toJson().constData();  // X-Mailer, X-Note
        const QJsonArray attachments = mail["attachments"].toArray();
        ASSERT_EQ(attachments.size(), 2);
        EXPECT_EQ(attachments[0]["filename"].toString(), QStringLiteral("資料 2024.bin"));
        EXPECT_EQ(attachments[1]["filename"].toString(), AwkwardName);
        for (const QJsonValue& attachment : attachments)
            EXPECT_EQ(QByteArray::fromBase64(attachment["data"].toString().toLatin1()), content);
        EXPECT_EQ(mail["defects"].toArray(), QJsonArray());
    }
}

// Each received mail's bytes in order, the Date header and multipart boundaries (of the time and
// chance of writing) masked.
QByteArrayList ReceivedMails(const QString& spool) {
    QByteArrayList mails;
    for (int n = 1;; ++n) {
        QFile f(spool + "/" + QString::number(n) + ".eml");
        if (!f.open(QIODevice::ReadOnly))
            return mails;
        QByteArray raw = f.readAll();
        QFile envelope(spool + "/" + QString::number(n) + ".json");
        raw += envelope.open(QIODevice::ReadOnly) ? envelope.readAll() : QByteArray();
        const QRegularExpression date(QStringLiteral("\r\nDate: [^\r]*"));
        QString text = QString::fromLatin1(raw).replace(date, QStringLiteral("\r\nDate: -"));
        const QRegularExpressionMatch boundary =
            QRegularExpression(QStringLiteral("boundary=\"([^\"]+)\"")).match(text);
        if (boundary.hasMatch())
            text.replace(boundary.captured(1), QStringLiteral("BOUNDARY"));
        mails << text.toLatin1();
    }
}

// A mail built while the server answers the one before goes out as it would have alone: the same
// bytes, the same protocol log, and a mail that cannot be built fails alone, in its own Send,
// after the mail before was answered. A mail named next that does not go next, or goes in another
// code page, is built afresh.
TEST_F(SmtpPeers, AMailBuiltAheadGoesOutAsItWouldAlone) {
    const auto mail = [&](const QString& subject, const QString& to = QStringLiteral("suzuki@example.jp")) {
        IMailDataPtr m = EMail::CreateMailData();
        m->SetFrom(
            EMail::CreateMailAddressPair(QStringLiteral("山田 太郎"), QStringLiteral("yamada@example.jp")));
        m->AddRecipients(QStringLiteral("鈴木 花子"), to);
        m->SetSubject(subject);
        m->SetBody(QStringLiteral("%1\r\n.本文です。\r\n").arg(subject));
        return m;
    };
    std::vector<IMailDataPtr> mails = {JapaneseMail(),
                                       mail(QStringLiteral("改行\r\nBcc: x@example.jp")),
                                       mail(QStringLiteral("二通目")),
                                       mail(QStringLiteral("添付なし")),
                                       mail(QStringLiteral("宛先拒否"), QStringLiteral("refused@example.jp")),
                                       mail(QStringLiteral("五通目")),
                                       mail(QStringLiteral("六通目"))};
    mails[3]->AddAttached(
        EMail::CreateMailDataAttached(FFiles.filePath("missing.bin"), QStringLiteral("x.bin")));
    const struct {
        int FMail;
        int FCodePage;
        int FNext;  // -1: none
    } steps[] = {{0, 50220, 1}, {1, 50220, 2}, {2, 50220, 3},  {3, 50220, 4}, {4, 50220, 5},
                 {5, 50220, 6}, {6, 65001, 0}, {2, 65001, -1}, {0, 65001, -1}};
    // What one way of sending leaves: each Send's outcome, the protocol log, the mails received.
    struct TResult {
        QStringList Outcomes;
        QStringList Log;
        QByteArrayList Mails;
    };
    const auto run = [&](bool ahead) {
        FSpoolPath = FSpool.filePath(ahead ? "ahead" : "alone");
        EXPECT_TRUE(QDir().mkpath(FSpoolPath));
        const auto peer = StartPeer({"--refuse", "refused@example.jp"}, 0);
        TSendMailerIndy10 sender;
        TProtocolLog log;
        TFormSendMailEvent listener(&log);
        sender.SetSmtp(QStringLiteral("localhost"), peer->Port(), 0, QString(), QString());
        sender.SetXMailer(QStringLiteral("Pelmora ver. 1.0.0"));
        sender.AddListener(&listener);
        sender.Connect();
        QStringList outcomes;
        for (const auto& step : steps) {
            const IMailData* next = ahead && step.FNext >= 0 ? mails[size_t(step.FNext)].get() : nullptr;
            try {
                sender.Send(*mails[size_t(step.FMail)], step.FCodePage, next);
                outcomes << QStringLiteral("sent");
            } catch (const Exception& e) {
                outcomes << QString::fromLatin1(typeid(e).name()) + u' ' + e.Message();
            }
        }
        return TResult{outcomes, log.Lines, ReceivedMails(FSpoolPath)};
    };
    const TResult alone = run(false);
    EXPECT_EQ(alone.Outcomes.count(QStringLiteral("sent")), 6) << alone.Outcomes.join(u'\n').toStdString();
    ASSERT_EQ(alone.Mails.size(), 6);
    const TResult ahead = run(true);
    EXPECT_EQ(ahead.Outcomes, alone.Outcomes);
    EXPECT_EQ(ahead.Log, alone.Log);
    EXPECT_EQ(ahead.Mails, alone.Mails);
}

// What was built ahead goes only over the connection it was built for, after its mail was
// answered: after a cancel during the answer, a connection lost at the final dot or a new
// connection, the next mail is built afresh (here: with the subject it has by then) and goes once.
TEST_F(SmtpPeers, AMailBuiltAheadIsDroppedWithItsConnection) {
    const struct {
        const char* FName;
        QStringList FOptions;
        bool FFirstSent;
    } cases[] = {{"cancel", {"--slow-dot-ms", "400"}, false},
                 {"lost", {"--drop-at-dot", "1"}, false},
                 {"new connection", {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FName);
        FSpoolPath = FSpool.filePath(c.FName);
        ASSERT_TRUE(QDir().mkpath(FSpoolPath));
        const auto peer = StartPeer(c.FOptions, 0);
        // The user cancels while the server answers the first mail.
        bool armed = c.FOptions.contains("--slow-dot-ms");
        bool cancelled = false;
        FSender.GetAntiFreeze().SetPump([&] { cancelled = armed; });
        FSender.GetAntiFreeze().SetCancel([&] { return cancelled; });
        const IMailDataPtr first = JapaneseMail();
        const IMailDataPtr second = EMail::CreateMailData();
        second->SetFrom(EMail::CreateMailAddressPair(QString(), QStringLiteral("yamada@example.jp")));
        second->AddRecipients(QString(), QStringLiteral("suzuki@example.jp"));
        second->SetSubject(QStringLiteral("built ahead"));
        FSender.Connect();
        bool sent = true;
        try {
            FSender.Send(*first, 65001, second.get());
        } catch (const EIdException&) {
            sent = false;
        }
        EXPECT_EQ(sent, c.FFirstSent);
        second->SetSubject(QStringLiteral("built afresh"));
        armed = cancelled = false;
        FSender.Connect();
        FSender.Send(*second, 65001);
        const QByteArray all = ReceivedMails(FSpoolPath).join();
        EXPECT_EQ(all.count("\r\nSubject: built afresh\r\n"), 1) << all.constData();
        EXPECT_FALSE(all.contains("built ahead"));
    }
}

// Half-width katakana in ISO-2022-JP headers and bodies go out in their full-width forms (readers
// show the SO/SI form as ASCII garbage), a kana and its sound mark as the one composed character
// where there is one; a mark with nothing to compose with stays a spacing mark. A subject long
// enough to be split into several encoded words reads back the same.
TEST_F(SmtpPeers, HalfWidthKatakanaInIso2022JpMailsReadRight) {
    const auto peer = StartPeer({}, 0);
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(
        EMail::CreateMailAddressPair(QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"), QStringLiteral("yamada@example.jp")));
    mail->AddRecipients(QStringLiteral("ｽｽﾞｷ"), QStringLiteral("suzuki@example.jp"));
    const QString longSubject = QStringLiteral("ｶﾞｷﾞ ﾊﾟﾋﾟ ") + QString(u"ｱｶﾞ"_qs).repeated(200);
    mail->SetSubject(longSubject);
    mail->SetBody(QStringLiteral("ｶﾀｶﾅ ｶﾞｷﾞ ﾊﾟﾋﾟ ｳﾞｧｲｵﾘﾝ ｱﾞﾜﾞ ﾟ\r\n"));
    mail->AddAttached(EMail::CreateMailDataAttached(FAttachment, QStringLiteral("ｼﾘｮｳ.bin")));
    FSender.Connect();
    FSender.Send(*mail, 50220);
    // The subject as it came, folded lines and all: more than one encoded word.
    QFile eml(FSpoolPath + "/1.eml");
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    const QByteArray raw = eml.readAll();
    const qsizetype from = raw.indexOf("\r\nSubject:") + 2;
    qsizetype to = from;
    while ((to = raw.indexOf("\r\n", to)) >= 0 && (raw[to + 2] == ' ' || raw[to + 2] == '\t'))
        to += 2;
    EXPECT_GT(raw.mid(from, to - from).count("=?ISO-2022-JP?B?"), 1);
    const QJsonObject received = ParseMail(FSpoolPath + "/1.eml");
    EXPECT_EQ(received["subject"].toString(),
              QStringLiteral("ガギ パピ ") + QString(u"アガ"_qs).repeated(200));
    EXPECT_EQ(received["from"].toArray(), Mailboxes({{"ヤマダ タロウ", "yamada@example.jp"}}));
    EXPECT_EQ(received["to"].toArray(), Mailboxes({{"スズキ", "suzuki@example.jp"}}));
    EXPECT_EQ(received["body"].toString(), QStringLiteral("カタカナ ガギ パピ ヴァイオリン ア゛ワ゛ ゜\n"));
    EXPECT_EQ(received["attachments"].toArray().at(0)["filename"].toString(), QStringLiteral("シリョウ.bin"));
    EXPECT_EQ(received["defects"].toArray(), QJsonArray());
}

// Bodies that cannot go as 7bit or 8bit go in Base64, for that mail only: a line over 998 octets
// (servers refuse it as too long), or 8-bit text to a server without 8BITMIME (refused in
// strict ASCII mode). 8-bit text to a server that offers 8BITMIME is announced as BODY=8BITMIME.
TEST_F(SmtpPeers, BodiesReachTheReaderExactlyWhateverTheLineLengthAndServer) {
    const QString longUtf8 = QString(1000, u'あ') + "\r\nshort line\r\n";                // 3000 octets
    // Each kanji takes 2 octets, so 400 of them and 600 letters make 1400; the escape sequences
    // into and out of the kanji set add 3 each, giving 1406.
    const QString longJis = QString(400, u'日') + QString(600, u'x') + "\r\nshort\r\n";  // 1406 octets
    const QString dotted = "." + QString(998, u'y') + "\r\n.\r\n";  // 999 + the dot of transparency
    const QString shortText = QStringLiteral("本文です。\r\n");
    // One mail and what should become of it. FEightBitMime selects the server it is sent to, and
    // FBodyParameter says whether MAIL FROM must carry BODY=8BITMIME.
    struct TCase {
        bool FEightBitMime;
        int FCodePage;
        QString FBody;
        bool FAttachment;
        const char* FEncoding;  // of the text
        bool FBodyParameter;
    };
    // The parameter is expected only where 8-bit octets really travel: Base64 and ISO-2022-JP are
    // plain ASCII on the wire. In the last case the part is labelled 8bit but holds only ASCII, so
    // a server without 8BITMIME can take it as it is.
    const TCase cases[] = {
        {true, 65001, longUtf8, false, "base64", false},
        {true, 50220, longJis, false, "base64", false},
        {true, 65001, dotted, false, "base64", false},
        {true, 65001, shortText, false, "8bit", true},
        {true, 50220, shortText, false, "7bit", false},
        {false, 65001, shortText, false, "base64", false},
        {false, 65001, shortText, true, "base64", false},
        {false, 65001, longUtf8, true, "base64", false},
        {false, 50220, shortText, false, "7bit", false},
        {false, 65001, QStringLiteral("ASCII only\r\n"), false, "8bit", false},
    };
    for (const bool eightBitMime : {true, false}) {
        FSpoolPath = FSpool.filePath(eightBitMime ? "8bitmime" : "7bit");
        ASSERT_TRUE(QDir().mkpath(FSpoolPath));
        const auto peer = StartPeer(eightBitMime ? QStringList() : QStringList{"--no-8bitmime"}, 0);
        FSender.Connect();
        // Counts the mails this peer has accepted, not the cases. It advances only after a
        // successful Send(), so a refused mail does not shift the file names of those behind it.
        int n = 0;
        for (const TCase& c : cases) {
            if (c.FEightBitMime != eightBitMime)
                continue;
            // The index comes from the address of c, which works only while c is a reference into
            // the array.
            SCOPED_TRACE("case " + std::to_string(&c - cases));
            IMailDataPtr mail = EMail::CreateMailData();
            mail->SetFrom(EMail::CreateMailAddressPair(QString(), QStringLiteral("yamada@example.jp")));
            mail->AddRecipients(QString(), QStringLiteral("suzuki@example.jp"));
            mail->SetSubject(QStringLiteral("件名"));
            mail->SetBody(c.FBody);
            if (c.FAttachment)
                mail->AddAttached(EMail::CreateMailDataAttached(FAttachment, QStringLiteral("a.bin")));
            try {
                FSender.Send(*mail, c.FCodePage);
            } catch (const EIdException& e) {
                ADD_FAILURE() << e.what();
                continue;  // the refused mail leaves the connection usable (RSET)
            }
            const QJsonObject received = ParseMail(FSpoolPath + "/" + QString::number(++n) + ".eml");
            EXPECT_EQ(received["body"].toString(), QString(c.FBody).replace("\r\n", "\n"));
            EXPECT_EQ(received["text_cte"].toString(), c.FEncoding);
            if (c.FAttachment) {
                // A multipart container may not itself be Base64. Once the text part is encoded,
                // all its parts are ASCII and 7bit is the right label.
                EXPECT_EQ(received["cte"].toString(), "7bit");
            }
            EXPECT_EQ(received["defects"].toArray(), QJsonArray());
            EXPECT_EQ(Envelope(n)["mail_options"].toArray().contains("BODY=8BITMIME"), c.FBodyParameter);
        }
    }
}

// The peer offers STARTTLS here, yet the sender leaves it unused: it secures the connection only
// when it has to log in.
TEST_F(SmtpPeers, WithoutAuthenticationNoTlsAndNoLogIn) {
    const auto peer = StartPeer(Tls(), 0);
    FSender.Connect();
    Send();
    EXPECT_FALSE(Envelope(1)["tls"].toBool());
    EXPECT_FALSE(Envelope(1)["authenticated"].toBool());
    EXPECT_FALSE(FLog.Lines.contains("> STARTTLS"));
}

// The log breaks lines only where the dialogue does: the server's own text "<CR><LF>" stays.
TEST_F(SmtpPeers, ProtocolLogShowsTheServerTextAsItCame) {
    const auto peer = StartPeer({}, 0);
    FSender.Connect();
    Send();
    const qsizetype data = FLog.Lines.indexOf("> DATA");
    ASSERT_GE(data, 0) << FLog.Lines.join(u'\n').toStdString();
    EXPECT_EQ(FLog.Lines.mid(data + 1, 2), (QStringList{"354 End data with <CR><LF>.<CR><LF>", "> ."}));
}

// With no STARTTLS on offer the log-in goes ahead over the plain connection.
TEST_F(SmtpPeers, AuthenticationWithoutStartTlsOnOffer) {
    const auto peer = StartPeer({}, 1);
    FSender.Connect();
    Send();
    EXPECT_FALSE(Envelope(1)["tls"].toBool());
    EXPECT_TRUE(Envelope(1)["authenticated"].toBool());
}

TEST_F(SmtpPeers, CertificateForAnotherNameIsRefused) {
    const auto peer = StartPeer(Tls("wrong"), 1);
    FSender.Connect();  // the greeting and EHLO need no TLS
    // Written out instead of EXPECT_THROW because the message is checked as well: another TLS
    // error must not pass for the name mismatch.
    try {
        Send();
        FAIL() << "the certificate should not be accepted";
    } catch (const EIdTLSError& e) {
        EXPECT_TRUE(e.Message().contains("hostname mismatch")) << e.what();
    }
    EXPECT_FALSE(FSender.IsConnected());
    EXPECT_FALSE(Received(1));
}

// If the clear text that follows the STARTTLS reply stayed in the input buffer, it would be taken
// for the answer to the first command inside TLS. A completed log-in shows that the replies still
// match their commands.
TEST_F(SmtpPeers, ClearTextReplyBehindStartTlsIsDiscarded) {
    const auto peer = StartPeer(Tls() + QStringList{"--inject"}, 1);
    FSender.Connect();
    Send();
    EXPECT_TRUE(Envelope(1)["authenticated"].toBool());
}

// A server that closes the connection while the content is written, inside TLS or not: the
// mail fails and the program goes on (no SIGPIPE from a write into the closed socket).
TEST_F(SmtpPeers, ServerGoneDuringContentFailsTheMail) {
    // Replaces the 5000-byte file with one of 8 MiB. The mail attaches it twice, about 21 MiB in
    // Base64, so the sender is still writing when the server closes.
    QFile big(FAttachment);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_EQ(big.write(QByteArray(8 << 20, 'x')), 8 << 20);
    big.close();
    for (const bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        // The TLS pass has to ask for authentication too, since without it the sender would not
        // start TLS.
        const auto peer =
            StartPeer((tls ? Tls() : QStringList()) + QStringList{"--drop-at-data"}, tls ? 1 : 0);
        FSender.Connect();
        EXPECT_THROW(Send(), EIdSocketError);
        EXPECT_FALSE(FSender.IsConnected());
        EXPECT_FALSE(Received(1));
    }
}

// An attachment that has become a FIFO or a link to a device since the mail was built fails that
// mail at once, with the file's kind, before anything is sent; the connection takes the next mail.
TEST_F(SmtpPeers, AttachmentThatIsNoLongerARegularFileFailsTheMailAtOnce) {
    const auto peer = StartPeer({}, 0);
    FSender.Connect();
    const QString path = FFiles.filePath("report.pdf");
    const QByteArray local = QFile::encodeName(path);
    const struct {
        const char* kind;
        std::function<bool()> make;
    } cases[] = {
        {"名前付きパイプです。", [&] { return ::mkfifo(local.constData(), 0600) == 0; }},
        {"デバイスです。", [&] { return QFile::link("/dev/zero", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QFile regular(path);
        ASSERT_TRUE(regular.open(QIODevice::WriteOnly) && regular.write("%PDF-1.4\n") > 0);
        regular.close();
        IMailDataPtr mail = JapaneseMail();
        mail->SetAttached({EMail::CreateMailDataAttached(path, QStringLiteral("report.pdf"))});
        ASSERT_TRUE(QFile::remove(path) && c.make());
        // Should the open block after all, a writer lets it go on, so the test fails, not hangs.
        std::promise<void> sent;
        std::thread unblock([&, done = sent.get_future()] {
            if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
                ::close(::open(local.constData(), O_WRONLY));
        });
        QElapsedTimer timer;
        timer.start();
        try {
            FSender.Send(*mail, 65001);
            ADD_FAILURE() << "the mail should fail";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("ファイル \"%1\" を開けません。%2").arg(path, c.kind));
        }
        sent.set_value();
        unblock.join();
        EXPECT_LT(timer.elapsed(), 2000);
        ASSERT_TRUE(QFile::remove(path));
    }
    EXPECT_TRUE(FSender.IsConnected());
    Send();
    EXPECT_TRUE(Received(1));
    EXPECT_FALSE(Received(2));
}

// A wrong password is tried once per connection, whatever mechanisms the server offers: a 535
// is not tried again with the next one. Nothing is sent and the connection ends.
TEST_F(SmtpPeers, WrongPasswordIsTriedOnceWhateverTheMechanisms) {
    for (const QString mechanisms : {"PLAIN", "LOGIN", "CRAM-MD5", "PLAIN LOGIN CRAM-MD5"}) {
        SCOPED_TRACE(mechanisms.toStdString());
        FSpoolPath = FSpool.filePath(QString(mechanisms).replace(' ', '-'));
        ASSERT_TRUE(QDir().mkpath(FSpoolPath));
        const auto peer =
            StartPeer(Tls() + QStringList{"--mechanisms", mechanisms}, 1, QStringLiteral("wrong"));
        FSender.Connect();
        try {
            Send();
            ADD_FAILURE() << "the log-in should be refused";
        } catch (const EIdReplyError& e) {
            EXPECT_EQ(e.Code(), 535) << e.what();
        }
        EXPECT_FALSE(FSender.IsConnected());
        EXPECT_FALSE(Received(1));
        EXPECT_EQ(Events().filter("AUTH ").size(), 1) << Events().join(' ').toStdString();
    }
}

// The server reached at an address of this machine that is no loopback address stands for a
// remote one: without STARTTLS the password itself (PLAIN, LOGIN) is never sent, CRAM-MD5 still
// logs in.
TEST_F(SmtpPeers, NoPasswordInClearTextToARemoteServer) {
    const QString address = NonLoopbackAddress();
    if (address.isEmpty())
        GTEST_SKIP() << "this machine has no address but loopback";
    for (const QString mechanisms : {"PLAIN LOGIN", "PLAIN LOGIN CRAM-MD5"}) {
        SCOPED_TRACE(mechanisms.toStdString());
        FSpoolPath = FSpool.filePath(QString(mechanisms).replace(' ', '-'));
        ASSERT_TRUE(QDir().mkpath(FSpoolPath));
        const auto peer = StartPeer({"--host", address, "--mechanisms", mechanisms}, 1);
        FSender.SetSmtp(address, peer->Port(), 1, User, Password);
        FSender.Connect();
        if (mechanisms.contains("CRAM-MD5")) {
            Send();
            EXPECT_TRUE(Envelope(1)["authenticated"].toBool());
            EXPECT_EQ(Events().filter("AUTH ").join(' '), "AUTH CRAM-MD5");
        } else {
            EXPECT_THROW(Send(), EIdSASLNotSupported);
            EXPECT_FALSE(Received(1));
            EXPECT_TRUE(Events().filter("AUTH ").isEmpty()) << Events().join(' ').toStdString();
        }
    }
}

TEST_F(SmtpPeers, PopBeforeSmtpLogsInAndRefusesAWrongPassword) {
    QTemporaryDir dir;
    TPeer pop(
        {PeerScript("pop3_peer.py"), "--dir", dir.path(), "--user", "popuser", "--password", "pop-秘密"});
    // A sender of its own, not FSender, so nothing of this session reaches FLog.
    TSendMailer sender;
    int pumped = 0;
    sender.GetAntiFreeze().SetPump([&] { ++pumped; });
    sender.ConnectPop("127.0.0.1", pop.Port(), "popuser", "pop-秘密", 120);
    EXPECT_GT(pumped, 1);
    EXPECT_THROW(sender.ConnectPop("127.0.0.1", pop.Port(), "popuser", "wrong", 0), EIdReplyError);
}

// A server that accepts the connection and never answers: the greeting wait ends at the
// time-out, with the pump running meanwhile.
TEST_F(SmtpPeers, SilentServerTimesOutWhilePumping) {
    const TLoopbackPort port(TLoopbackPort::Silent);
    ASSERT_NE(port.Port(), 0);
    int pumped = 0;
    FSender.GetAntiFreeze().SetPump([&] { ++pumped; });
    FSender.SetTimeouts(TMailTimeouts::Uniform(300));
    FSender.SetSmtp(QStringLiteral("127.0.0.1"), port.Port(), 0, QString(), QString());
    EXPECT_THROW(FSender.Connect(), EIdReadTimeout);
    EXPECT_GT(pumped, 2);
    EXPECT_FALSE(FSender.IsConnected());
}

// A cancel ends a socket wait at once, whatever its time-out (here the minutes of RFC 5321): the
// connection is dropped and the wait counts as timed out. Silent at the greeting, or after the
// final dot of a mail that the server took.
TEST_F(SmtpPeers, CancelEndsASocketWaitAtOnce) {
    for (const auto fault :
         {TScriptedSmtpServer::TFault::SilentGreeting, TScriptedSmtpServer::TFault::SilentAfterDot}) {
        SCOPED_TRACE(int(fault));
        TScriptedSmtpServer server(fault);
        ASSERT_NE(server.Port(), 0);
        QElapsedTimer timer;
        FSender.SetTimeouts(TMailTimeouts());
        FSender.SetSmtp(QStringLiteral("127.0.0.1"), server.Port(), 0, QString(), QString());
        FSender.GetAntiFreeze().SetPump([] {});
        FSender.GetAntiFreeze().SetCancel([&] { return timer.elapsed() > 300; });
        timer.start();
        if (fault == TScriptedSmtpServer::TFault::SilentGreeting) {
            EXPECT_THROW(FSender.Connect(), EIdCancelled);
        } else {
            FSender.Connect();
            EXPECT_THROW(Send(), EIdCancelled);
            EXPECT_EQ(server.Mails(), 1);
        }
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_FALSE(FSender.IsConnected());
    }
}

// A server that drips its greeting one piece at a time, each piece well within the time-out, and
// then answers EHLO and QUIT; the client's stream stays open until the server has written all.
class TDripServer {
public:
    TDripServer(QByteArrayList pieces, int intervalMs) {
        FThread = std::thread([this, pieces, intervalMs] {
            const int client = ::accept(FListening.Fd(), nullptr, nullptr);
            bool open = client >= 0;
            for (qsizetype i = 0; open && i < pieces.size(); ++i) {
                open = ::send(client, pieces[i].constData(), size_t(pieces[i].size()), MSG_NOSIGNAL) > 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
            }
            char buffer[512];
            for (const char* answer : {"250 peer.test\r\n", "221 bye\r\n", "+OK\r\n", "+OK\r\n", "+OK\r\n"})
                open = open && ::recv(client, buffer, sizeof buffer, 0) > 0 &&
                       ::send(client, answer, strlen(answer), MSG_NOSIGNAL) > 0;
            if (client >= 0)
                ::close(client);
        });
    }
    ~TDripServer() {
        ::shutdown(FListening.Fd(), SHUT_RDWR);
        FThread.join();
    }
    quint16 Port() const { return FListening.Port(); }

private:
    TLoopbackPort FListening{TLoopbackPort::Silent};
    std::thread FThread;
};

// The reply time-out bounds the whole reply, not each line or piece of it: a 60-line greeting
// that takes 1.5 s fails after the 300 ms time-out, in SMTP and in POP3.
TEST_F(SmtpPeers, DrippedReplyTimesOutAsAWhole) {
    // Lines with "220-" announce a further line, and "220 " ends the reply. That makes 61 pieces
    // at 25 ms, about 1.5 s.
    QByteArrayList smtp;
    for (int i = 0; i < 60; ++i)
        smtp << "220-peer.test line " + QByteArray::number(i) + "\r\n";
    smtp << "220 peer.test ready\r\n";
    QByteArrayList pop;
    // One piece per byte: 66 pieces at 25 ms, about 1.65 s for a single line.
    for (const char c : QByteArray("+OK dripping greeting of the POP3 server, one byte at a time....\r\n"))
        pop << QByteArray(1, c);
    for (const bool isPop : {false, true}) {
        SCOPED_TRACE(isPop ? "POP3" : "SMTP");
        TDripServer server(isPop ? pop : smtp, 25);
        ASSERT_NE(server.Port(), 0);
        FSender.SetTimeouts(TMailTimeouts::Uniform(300));
        FSender.SetSmtp(QStringLiteral("127.0.0.1"), server.Port(), 0, QString(), QString());
        QElapsedTimer timer;
        timer.start();
        if (isPop)
            EXPECT_THROW(FSender.ConnectPop("127.0.0.1", server.Port(), "user", "password", 0),
                         EIdReadTimeout);
        else
            EXPECT_THROW(FSender.Connect(), EIdReadTimeout);
        // Lies between the 300 ms time-out and the 1.5 s of the full greeting. A time-out
        // restarted by each piece would never expire, as the pieces are only 25 ms apart.
        EXPECT_LT(timer.elapsed(), 1200);
        // Closes the client's end before the server object is destroyed at the end of the pass, so
        // that its thread gets out of recv() and can be joined.
        FSender.Disconnect();
    }
}

// A server that takes DATA and then reads no more: once the socket buffers are full, the content
// write ends at the time-out with the pump running, and the mail fails.
TEST_F(SmtpPeers, ServerThatStopsReadingTimesOutTheContent) {
    const TLoopbackPort port(TLoopbackPort::Silent);
    ASSERT_NE(port.Port(), 0);
    // Before any client comes: the connection accepted takes the listening socket's buffer size.
    const int small = 4096;
    ::setsockopt(port.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const int fd = port.Fd();
    std::promise<void> done;
    std::thread server([fd, finished = done.get_future()] {
        const int client = ::accept(fd, nullptr, nullptr);
        std::string input;
        bool open = client >= 0 && ::send(client, "220 x\r\n", 7, MSG_NOSIGNAL) == 7;
        for (const char* answer : {"250 x\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n"}) {
            char buffer[512];
            while (open && input.find('\n') == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                open = n > 0;
                input.append(buffer, size_t(std::max<ssize_t>(n, 0)));
            }
            input.erase(0, input.find('\n') + 1);
            open = open && ::send(client, answer, strlen(answer), MSG_NOSIGNAL) > 0;
        }
        finished.wait();
        if (client >= 0)
            ::close(client);
    });
    QString body;
    const QString line = QString(70, u'a') + QStringLiteral("\r\n");
    for (int i = 0; i < 16 * 1024 * 1024 / 72; ++i)
        body += line;
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(EMail::CreateMailAddressPair(QString(), QStringLiteral("from@example.jp")));
    mail->AddRecipients(QString(), QStringLiteral("to@example.jp"));
    mail->SetBody(body);
    int pumped = 0;
    FSender.GetAntiFreeze().SetPump([&] { ++pumped; });
    FSender.SetTimeouts(TMailTimeouts::Uniform(300));
    FSender.SetSmtp(QStringLiteral("127.0.0.1"), port.Port(), 0, QString(), QString());
    FSender.Connect();
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(FSender.Send(*mail, 65001), EIdReadTimeout);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_GT(pumped, 2);
    EXPECT_FALSE(FSender.IsConnected());
    done.set_value();
    server.join();
}

TEST_F(SmtpPeers, RefusedConnectionRaises) {
    const TLoopbackPort port(TLoopbackPort::Refusing);
    ASSERT_NE(port.Port(), 0);
    FSender.SetSmtp(QStringLiteral("127.0.0.1"), port.Port(), 0, QString(), QString());
    EXPECT_THROW(FSender.Connect(), EIdSocketError);
}

}  // namespace
