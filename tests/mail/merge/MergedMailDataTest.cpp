// The mails of a build as they are held, compactly: each reads, compares, clones, fills a message and
// reaches the real SMTP peer exactly as the mail of the ordinary kind holding the texts that mail
// building gives; it keeps them when the template changes afterwards, and the send-log writer reads
// it on its own thread while the run reads it on its.
#include "mail/merge/MergedMailData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <thread>

#include "mail/merge/CsvMailMaker.h"
#include "mail/mime/IdMessage.h"
#include "mail/model/MailUtils.h"
#include "mail/net/SendMailerIndy10.h"
#include "mail/project/LogThread.h"
#include "support/FileTest.h"
#include "support/Peers.h"
#include "support/QtPrinters.h"
#include "text/ini/IniFile.h"

namespace {

// Every text of the template holds merge tags: the second To entry and the Cc take column D, an
// invalid address in the second row; a later header line of the same name replaces the first, and
// removes it when its value is empty.
IMailDataPtr RichTemplate() {
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(EMail::CreateMailAddressPair("<#p col=A option=HanToZen> 事務局", "<#p col=B>"));
    mail->AddRecipients("<#p col=A option=\"HanToZen,Trim\"> 様", "<#p col=C option=Trim>");
    mail->AddRecipients("代理 <#p col=A>", "<#p col=D>");
    mail->AddCc("", "<#p col=D>");
    mail->AddBcc("監査", "audit@example.jp");
    mail->AddAttached(EMail::CreateMailDataAttached("<#p col=E>", "<#p col=F>", "application/pdf"));
    mail->SetHeader({"X-Member=固定", "Reply-To=<#p col=B>", "x-member=<#p col=G>",
                     "X-Note=<#p col=H option=DeleteLinefeed>"});
    mail->SetSubject("【<#p col=A option=HanToZen>】<#p col=H>のお知らせ");
    mail->SetBody(
        "<#p col=A option=\"HanToZen,Trim\"> 様\r\n\r\n<#p col=H>\r\n備考：<#p col=I option=HtmlEscape>\r\n"
        "https://example.jp/?q=<#p col=I option=UrlEncode=UTF-8>\r\n");
    return mail;
}

class MergedMailData : public TFileTest {
protected:
    void SetUp() override {
        TFileTest::SetUp();
        FAttachment = Path("案内.pdf");
        WriteTestFile(FAttachment, "%PDF-1.4 案内");
        FRows.append({7,
                      {" ﾔﾏﾀﾞ ﾀﾛｳ ", "office@example.jp", " yamada@example.jp\r\n", "dairi@example.jp",
                       FAttachment, "案内:第1回.pdf", "M-001", "一行目\r\n二行目", "<b>\"至急\" & ｶﾅ</b>"}});
        FRows.append({9,
                      {"ｽｽﾞｷ", "office@example.jp", "suzuki@example.jp", "not an address", Path("ない.pdf"),
                       "x.pdf", "", "", ""}});
    }

    // The mail of each row as mail building makes it, in the ordinary kind, without Message-Id.
    IMailDataPtr Expected(int row) const {
        IMailDataPtr mail = EMail::CreateMailData();
        mail->SetBcc({EMail::CreateMailAddressPair("監査", "audit@example.jp")});
        if (row == 0) {
            mail->SetFrom(EMail::CreateMailAddressPair(" ヤマダ タロウ  事務局", "office@example.jp"));
            mail->AddRecipients("ヤマダ タロウ 様", "yamada@example.jp");
            mail->AddRecipients("代理  ﾔﾏﾀﾞ ﾀﾛｳ ", "dairi@example.jp");
            mail->AddCc("", "dairi@example.jp");
            mail->AddAttached(EMail::CreateMailDataAttached(FAttachment, "案内：第1回.pdf"));
            mail->SetHeader({"x-member=M-001", "Reply-To=office@example.jp", "X-Note=一行目二行目"});
            mail->SetSubject("【 ヤマダ タロウ 】一行目二行目のお知らせ");
            mail->SetBody(
                "ヤマダ タロウ 様\r\n\r\n一行目\r\n二行目\r\n備考：&lt;b&gt;&quot;至急&quot; &amp; "
                "ｶﾅ&lt;/b&gt;\r\nhttps://example.jp/"
                "?q=%3Cb%3E%22%E8%87%B3%E6%80%A5%22%20%26%20%EF%BD%B6%EF%BE%85%3C%2Fb%3E");
        } else {
            mail->SetFrom(EMail::CreateMailAddressPair("スズキ 事務局", "office@example.jp"));
            mail->AddRecipients("スズキ 様", "suzuki@example.jp");
            mail->SetHeader({"Reply-To=office@example.jp"});
            mail->SetSubject("【スズキ】のお知らせ");
            mail->SetBody("スズキ 様\r\n\r\n\r\n備考：\r\nhttps://example.jp/?q=");
        }
        return mail;
    }

    // The message the sender writes for the mail, its date fixed and its part boundary named.
    static QByteArray Written(const IMailData& mail, int codePage) {
        std::unique_ptr<TIdMessage> message = TSendMailerIndy10().CreateSendMessage(mail, codePage);
        message->Date = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        return Masked(message->SaveToBytes(true));
    }
    // The part boundary and the date, the two things two sends of one mail differ in, replaced.
    static QByteArray Masked(QByteArray bytes) {
        const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
        if (const QRegularExpressionMatch match = boundary.match(QString::fromLatin1(bytes));
            match.hasMatch())
            bytes.replace(match.captured(1).toLatin1(), "BOUNDARY");
        const qsizetype date = bytes.indexOf("\r\nDate: ");
        if (date >= 0)
            bytes.replace(date, bytes.indexOf("\r\n", date + 2) - date, "\r\nDate: -");
        return bytes;
    }
    static void ExpectSame(const IMailData& built, const IMailData& expected, int row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(built.GetFrom()->GetText(), expected.GetFrom()->GetText());
        EXPECT_EQ(built.GetRecipientsText(), expected.GetRecipientsText());
        EXPECT_EQ(built.GetCcText(), expected.GetCcText());
        EXPECT_EQ(built.GetBccText(), expected.GetBccText());
        EXPECT_TRUE(EMail::Equal(built.GetAttached(), expected.GetAttached()));
        EXPECT_EQ(built.GetHeader(), expected.GetHeader());
        EXPECT_EQ(built.GetHeaderValue("X-MEMBER"), expected.GetHeaderValue("X-MEMBER"));
        EXPECT_EQ(built.GetSubject(), expected.GetSubject());
        EXPECT_EQ(built.GetBody(), expected.GetBody());
        EXPECT_EQ(built.GetMessageId(), expected.GetMessageId());
        EXPECT_EQ(built.GetLineBreakErrors(), expected.GetLineBreakErrors());
        EXPECT_TRUE(built.Equal(expected));
        EXPECT_TRUE(expected.Equal(built));
        EXPECT_FALSE(built.NotEqual(expected));
        EXPECT_TRUE(built.Clone()->Equal(expected));
        TMemIniFile builtIni, expectedIni;
        built.SaveToIni(builtIni, "MailData");
        expected.SaveToIni(expectedIni, "MailData");
        EXPECT_EQ(builtIni.GetText(), expectedIni.GetText());
        for (const int codePage : {50220, 65001})
            EXPECT_EQ(Written(built, codePage), Written(expected, codePage)) << codePage;
    }

    QString FAttachment;
    TCsv::TRowMapDynArray FRows;
};

TEST_F(MergedMailData, ReadsAsTheOrdinaryMailWithTheTextsBuildingGives) {
    TCsvMailMaker maker(FRows, RichTemplate(), true);
    const QDateTime before = QDateTime::currentDateTime();
    std::vector<TRowMailData> built{maker.At(0)};
    EXPECT_EQ(maker.GetLog(), "");
    built.push_back(maker.At(1));
    EXPECT_EQ(maker.GetLog(),
              "2行目：宛先(TO)「not an address」は不正なメールアドレスです。\r\n"
              "2行目：CC「not an address」は不正なメールアドレスです。\r\n"
              "2行目：添付するファイルが見つかりません。(" +
                  Path("ない.pdf") + ")\r\n");
    const QDateTime after = QDateTime::currentDateTime();
    // Read later, the Message-Id still holds the time of its building.
    while (QDateTime::currentDateTime() <= after.addMSecs(2)) {
    }
    for (int row = 0; row < 2; ++row) {
        const IMailData& mail = *built[size_t(row)].second;
        EXPECT_EQ(built[size_t(row)].first, FRows[row].Key);
        const QString id = mail.GetMessageId();
        const QDateTime time = QDateTime::fromString(id.mid(1, 17), "yyyyMMddHHmmsszzz");
        EXPECT_TRUE(time >= before.addMSecs(-1) && time <= after) << id.toStdString();
        EXPECT_EQ(id, TMailUtils::GenerateMessageId("office@example.jp", row, time));
        const IMailDataPtr expected = Expected(row);
        expected->SetMessageId(id);
        ExpectSame(mail, *expected, row);
    }
}

// A mail built before the template changed keeps the texts of the template it was built from; the
// next one follows the change. The template's objects are changed in place, as the window does.
TEST_F(MergedMailData, KeepsItsTextsWhenTheTemplateChangesAfterTheBuild) {
    const IMailDataPtr mailTemplate = RichTemplate();
    TCsvMailMaker maker(FRows, mailTemplate, false);
    const IMailDataPtr before = maker.At(0).second;
    mailTemplate->GetFrom()->SetName("変更 <#p col=G>");
    mailTemplate->GetTo()[0]->SetAddress("changed@example.jp");
    mailTemplate->AddCc("", "new-cc@example.jp");
    mailTemplate->GetAttached()[0]->SetName("別名.pdf");
    mailTemplate->GetHeader().append("X-Added=追加");
    mailTemplate->AddHeader("Reply-To", "");
    mailTemplate->SetSubject("新しい件名 <#p col=G>");
    mailTemplate->SetBody("新しい本文");
    ExpectSame(*before, *Expected(0), 0);

    const IMailDataPtr after = maker.At(0).second;
    EXPECT_EQ(after->GetFrom()->GetText(), "\"変更 M-001\" <office@example.jp>");
    EXPECT_EQ(after->GetTo()[0]->GetAddress(), "changed@example.jp");
    EXPECT_EQ(after->GetCcText(), "dairi@example.jp, new-cc@example.jp");
    EXPECT_EQ(after->GetAttached()[0]->GetName(), "別名.pdf");
    EXPECT_EQ(after->GetHeader(), (QStringList{"x-member=M-001", "X-Note=一行目二行目", "X-Added=追加"}));
    EXPECT_EQ(after->GetSubject(), "新しい件名 M-001");
    EXPECT_EQ(after->GetBody(), "新しい本文");
    ExpectSame(*before, *Expected(0), 0);
}

// Changed through a setter, a built mail holds its texts in the ordinary kind from then on.
TEST_F(MergedMailData, ASetterMakesItAnOrdinaryMailWithTheChange) {
    TCsvMailMaker maker(FRows, RichTemplate(), false);
    const IMailDataPtr mail = maker.At(0).second;
    const IMailDataPtr expected = Expected(0);
    mail->SetSubject("件名だけ変更");
    expected->SetSubject("件名だけ変更");
    mail->GetHeader().append("X-Added=追加");
    expected->GetHeader().append("X-Added=追加");
    ExpectSame(*mail, *expected, 0);
}

// The bytes at the peer: each built mail arrives as the ordinary mail with its texts does, in both
// code pages; the reader finds the merged texts in them.
TEST_F(MergedMailData, ReachesTheRealPeerAsTheOrdinaryMailDoes) {
    QTemporaryDir spool;
    ASSERT_TRUE(spool.isValid());
    TPeer peer({PeerScript("smtp_peer.py"), "--spool", spool.path()});
    TSendMailerIndy10 sender;
    sender.SetSmtp(QStringLiteral("localhost"), peer.Port(), 0, QString(), QString());
    sender.SetXMailer(QStringLiteral("Pelmora test"));
    sender.SetTimeouts(TMailTimeouts::Uniform(20000));
    TCsvMailMaker maker(FRows, RichTemplate(), true);
    const std::vector<TRowMailData> built{maker.At(0), maker.At(1)};
    sender.Connect();
    int n = 0;
    for (const int codePage : {50220, 65001}) {
        for (int row = 0; row < 2; ++row) {
            const IMailData& mail = *built[size_t(row)].second;
            const IMailDataPtr expected = Expected(row);
            expected->SetMessageId(mail.GetMessageId());
            // As the run sends: the next mail is built while the server answers this one.
            sender.Send(mail, codePage, row == 0 ? built[1].second.get() : nullptr);
            sender.Send(*expected, codePage);
            n += 2;
            const auto eml = [&](int i) { return spool.filePath(QString::number(i) + ".eml"); };
            EXPECT_EQ(Masked(ReadTestFile(eml(n - 1))), Masked(ReadTestFile(eml(n))))
                << codePage << " " << row;
            QJsonObject read = ParseMail(eml(n - 1));
            QJsonObject readExpected = ParseMail(eml(n));
            read.remove("date");
            readExpected.remove("date");
            EXPECT_EQ(read, readExpected);
            EXPECT_EQ(read["subject"].toString(), expected->GetSubject());
            EXPECT_TRUE(read["body"].toString().startsWith(row == 0 ? "ヤマダ タロウ 様\n\n一行目\n二行目\n"
                                                                    : "スズキ 様\n"));
            EXPECT_EQ(read["attachments"].toArray().size(), row == 0 ? 1 : 0);
            EXPECT_EQ(read["headers"].toObject()["x-member"].toString(), row == 0 ? "M-001" : "");
            EXPECT_EQ(read["defects"].toArray().size(), 0);
        }
    }
}

// The send-log writer takes each record's texts from its mail on its own thread, while the run goes
// on reading the mails after it on its: every record is the one of the mail's texts.
TEST_F(MergedMailData, TheLogWriterReadsTheMailsOnItsThreadWhileTheRunReadsThem) {
    constexpr int count = 3000;
    TCsv::TRowMapDynArray rows;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        rows.append({i, {" ﾊﾝｶｸ " + n, "m" + n + "@example.jp", "一行目 " + n + "\r\n二行目", "c" + n}});
    }
    IMailDataPtr mailTemplate = EMail::CreateMailData();
    mailTemplate->SetFrom(EMail::CreateMailAddressPair("事務局", "office@example.jp"));
    mailTemplate->AddRecipients("<#p col=A option=\"HanToZen,Trim\">", "<#p col=B>");
    mailTemplate->AddCc("", "<#p col=D>@example.jp");
    mailTemplate->SetSubject("件名 <#p col=A option=HanToZen>");
    mailTemplate->SetBody("<#p col=A option=\"HanToZen,Trim\"> 様\r\n<#p col=C>\r\n" + QString(300, u'本'));
    TCsvMailMaker maker(rows, mailTemplate, true);
    std::vector<IMailDataPtr> mails;
    for (int i = 0; i < count; ++i)
        mails.push_back(maker.At(i).second);

    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    const QString file = Path("success.csv");
    QByteArray expected;
    {
        TLogThread writer(file);
        qint64 bytes = 0;
        for (int i = 0; i < count; ++i) {
            writer.AddMail(when, mails[size_t(i)]);
            // The run builds the next mail's message meanwhile, and the list of sent mails shows the
            // mails the writer is reading.
            bytes += TSendMailerIndy10()
                         .CreateSendMessage(*mails[size_t(std::min(i + 1, count - 1))], 50220)
                         ->SaveToBytes(false)
                         .size();
            if (i % 50 == 49) {
                writer.Flush();
                for (int shown = i - 49; shown <= i; ++shown)
                    bytes += TLogData::Create(when, *mails[size_t(shown)]).CommaText().size();
            }
            const QString n = QString::number(i);
            const QString name = "ハンカク " + n;
            expected +=
                (TLogData::Create(when, "\"事務局\" <office@example.jp>",
                                  "\"" + name + "\" <m" + n + "@example.jp>", "c" + n + "@example.jp", "",
                                  "件名  " + name,
                                  name + " 様\r\n一行目 " + n + "\r\n二行目\r\n" + QString(300, u'本'))
                     .CommaText() +
                 "\r\n")
                    .toUtf8();
        }
        EXPECT_GT(bytes, 0);
        writer.WaitFor();
    }
    const QByteArray written = ReadTestFile(file);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

}  // namespace
