#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/file.h>

#include "mail/model/MailData.h"
#include "mail/project/LogThread.h"
#include "platform/Exception.h"
#include "support/FileTest.h"
#include "support/ProcessLimits.h"
#include "support/QtPrinters.h"

namespace {

// The date and time separators come from the C locale: "/" and ":".
const bool LocaleSet = [] {
    setenv("LC_ALL", "C", 1);
    return true;
}();

const QDateTime When(QDate(2024, 5, 6), QTime(7, 8, 9));

// Keeps the date and addresses fixed, so that lines differ only in the subject and body a test
// passes.
TLogData Record(const QString& subject, const QString& body = QStringLiteral("body")) {
    return TLogData::Create(When, "from@example.jp", "to@example.jp", "", "", subject, body);
}

// Waits for a condition that another thread makes true; fails after a generous time-out.
bool Eventually(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes to the system time, so the time-out keeps its
    // length.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(LogData, CsvLine) {
    const struct {
        TLogData data;
        QString line;
    } cases[] = {
        {TLogData::Create(When, "a@example.jp", "b@example.jp", "", "", "Hello", "Body"),
         "\"2024/05/06 07:08:09\",a@example.jp,b@example.jp,,,Hello,Body"},
        {TLogData::Create(When, "\"Yamada, Taro\" <t@example.jp>", "x@example.jp, y@example.jp",
                          "c@example.jp", "", "a,b", "say \"hi\""),
         "\"2024/05/06 07:08:09\",\"\"\"Yamada, Taro\"\" <t@example.jp>\",\"x@example.jp, y@example.jp\","
         "c@example.jp,,\"a,b\",\"say \"\"hi\"\"\""},
        {TLogData::Create(When, "", "", "", "", "tab\there", "line 1\r\nline 2"),
         "\"2024/05/06 07:08:09\",,,,,\"tab\there\",\"line 1\r\nline 2\""},
        {TLogData::Create(When, "", "", "", "", "件名", "\u0001"),
         "\"2024/05/06 07:08:09\",,,,,件名,\"\u0001\""},
        // A cell's bare LF and a lone CR take the file's own line break.
        {TLogData::Create(When, "", "", "", "", "a\rb", "cell\nline\r\ntemplate\n\nend\r"),
         "\"2024/05/06 07:08:09\",,,,,\"a\r\nb\",\"cell\r\nline\r\ntemplate\r\n\r\nend\r\n\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.data.CommaText(), c.line);
    }
}

TEST(LogData, FromMail) {
    const IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(EMail::CreateMailAddressPair("Sender", "s@example.jp"));
    mail->AddRecipients("To One", "one@example.jp");
    mail->AddRecipients("", "two@example.jp");
    mail->AddCc("", "cc@example.jp");
    mail->AddBcc("", "bcc@example.jp");
    mail->SetSubject("Subject");
    mail->SetBody("Body");
    const TLogData data = TLogData::Create(When, *mail);
    EXPECT_EQ(data.Date, When);
    // Compares with the mail's own text, so the test does not fix how a name and address are
    // joined. The check for the address after it makes sure that the two sides are not merely both
    // empty.
    EXPECT_EQ(data.From, mail->GetFrom()->GetText());
    EXPECT_TRUE(data.From.contains("s@example.jp"));
    EXPECT_EQ(data.Recipient, mail->GetRecipientsText());
    EXPECT_TRUE(data.Recipient.contains("two@example.jp"));
    EXPECT_EQ(data.Cc, QStringLiteral("cc@example.jp"));
    EXPECT_EQ(data.Bcc, QStringLiteral("bcc@example.jp"));
    EXPECT_EQ(data.Subject, QStringLiteral("Subject"));
    EXPECT_EQ(data.Body, QStringLiteral("Body"));
}

using LogFileTest = TFileTest;

TEST_F(LogFileTest, WriteCreatesFoldersAndAppendsLines) {
    const QString file = Path("logs/2024/success.csv");
    const TLog log(file);
    log.Write(Record("first"));
    log.Write(Record("二", "a\r\nb"));
    // The C locale's code page is UTF-8; "二" is E4 BA 8C.
    EXPECT_EQ(ReadTestFile(file),
              QByteArray("\"2024/05/06 07:08:09\",from@example.jp,to@example.jp,,,first,body\r\n"
                         "\"2024/05/06 07:08:09\",from@example.jp,to@example.jp,,,\xE4\xBA\x8C,"
                         "\"a\r\nb\"\r\n"));
}

TEST_F(LogFileTest, WriteRaisesAfterThreeFailedAttempts) {
    // A plain file stands where the path needs a folder, so neither the folder nor the log can be
    // created. Unlike missing permissions, this also works when the tests run as root.
    WriteTestFile(Path("blocker"), "not a folder");
    const QString file = Path("blocker/log.csv");
    try {
        TLog(file).Write(Record("lost"));
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("送信ログ「%1」に書き込めませんでした。").arg(file)))
            << e.what();
    }
}

TEST_F(LogFileTest, ARecordWrittenOnlyInPartIsCutOffBeforeTheNextAttempt) {
    const QString file = Path("log.csv");
    const auto line = [](const QString& subject) { return Record(subject).CommaText() + "\r\n"; };
    const auto content = [&] { return QString::fromUtf8(ReadTestFile(file)); };
    TLog(file).Write(Record("first"));
    const auto size = static_cast<rlim_t>(QFileInfo(file).size());
    {
        // Every attempt stops part-way: the record is reported and nothing of it stays.
        TFileSizeLimit limit(size + 20);
        // The limit leaves room for 20 bytes, and the quoted date alone takes 21, so the write
        // stops inside the first field. The partial text has to be cut off again, or the next
        // record would be glued to it.
        EXPECT_THROW(TLog(file, [](int) {}).Write(Record("lost")), EInOutError);
        EXPECT_EQ(content(), line("first"));
    }
    TLog(file).Write(Record("second"));
    EXPECT_EQ(content(), line("first") + line("second"));
    {
        // The first attempt stops part-way, the retry has room: the record is there once, whole.
        TFileSizeLimit limit(size * 2 + 20);
        // The function passed to TLog is called between a failed attempt and the next, and lifts
        // the limit there. "second" is one letter longer than "first", so the file holds size * 2
        // + 1 bytes and the first attempt has 19 bytes left.
        TLog(file, [&](int) { limit.Lift(); }).Write(Record("retried"));
    }
    EXPECT_EQ(content(), line("first") + line("second") + line("retried"));
}

// Records queued together go in one append; when it fails they go one at a time as each would
// alone: a write stopped part-way leaves nothing of the group, the records that fit are written
// whole, once, and each of the others fails after its own attempts.
TEST_F(LogFileTest, RecordsWrittenTogetherFailOnlyAsEachWouldAlone) {
    const QString file = Path("log.csv");
    const auto line = [](const QString& subject) { return Record(subject).CommaText() + "\r\n"; };
    const auto content = [&] { return QString::fromUtf8(ReadTestFile(file)); };
    const std::vector<TLogData> records = {Record("one"), Record("two"), Record("three")};
    TLog(file).Write(Record("first"));
    const auto size = static_cast<rlim_t>(QFileInfo(file).size());
    {
        // Room for one record more.
        TFileSizeLimit limit(size + line("one").toUtf8().size() + 10);
        int pauses = 0;
        const QStringList lost = TLog(file, [&](int) { ++pauses; }).Write(records);
        EXPECT_EQ(lost.size(), 2);
        EXPECT_EQ(pauses, 2 * (TLog::Attempts - 1));
        EXPECT_EQ(content(), line("first") + line("one"));
    }
    {
        // The group's write stops part-way; once the room is there, every record goes whole.
        TFileSizeLimit limit(QFileInfo(file).size() + line("two").toUtf8().size() + 10);
        EXPECT_EQ(TLog(file, [&](int) { limit.Lift(); }).Write(records), QStringList());
    }
    EXPECT_EQ(content(), line("first") + line("one") + line("one") + line("two") + line("three"));
}

// A last record longer than a block of the read-back is found across the blocks, wherever its
// start falls against their edges.
TEST_F(LogFileTest, ALongLastRecordIsReadBackAcrossBlocks) {
    const QString file = Path("log.csv");
    const QByteArray first = (Record("first").CommaText() + "\r\n").toUtf8();
    const QByteArray next = (Record("next").CommaText() + "\r\n").toUtf8();
    const QByteArray head = (Record("long", "").CommaText()).toUtf8();
    for (const qsizetype edge : {-3, -2, -1, 0, 1, 2, 3}) {
        // The torn record's start (after first's CR LF) lies edge bytes from the start of the
        // last 64 KiB, and a CR LF with a quote sits at the edge inside its body as well.
        const qsizetype tornSize = (64 << 10) - edge;
        QByteArray torn = head + "\"";
        while (torn.size() < tornSize)
            torn += "x\r\n\"\"";
        torn.truncate(tornSize);
        WriteTestFile(file, first + torn);
        TLog(file).Write(Record("next"));
        EXPECT_EQ(ReadTestFile(file), first + next) << edge;
    }
}

// Records of mails take the mails' texts, as TLogData::Create does, and reach the file once the
// writer is woken.
TEST_F(LogFileTest, RecordsOfMailsAreWrittenOnceFlushed) {
    const QString file = Path("log.csv");
    QByteArray expected = (Record("first").CommaText() + "\r\n").toUtf8();
    TLogThread writer(file);
    // Once the writer has written this, it sleeps until it is woken.
    writer.AddLogData(Record("first"));
    ASSERT_TRUE(Eventually([&] { return ReadTestFile(file) == expected; }));
    for (int i = 0; i < 3; ++i) {
        IMailDataPtr mail = EMail::CreateMailData();
        mail->SetFrom(EMail::CreateMailAddressPair("事務局", "office@example.jp"));
        mail->AddRecipients(QString("会員 %1").arg(i), QString("m%1@example.jp").arg(i));
        mail->SetSubject(QString("件名, %1").arg(i));
        mail->SetBody("本文\r\n\"二行目\"");
        writer.AddMail(When.addSecs(i), mail);
        expected += (TLogData::Create(When.addSecs(i), *mail).CommaText() + "\r\n").toUtf8();
    }
    writer.Flush();
    EXPECT_TRUE(Eventually([&] { return ReadTestFile(file) == expected; }));
    writer.WaitFor();
    EXPECT_EQ(ReadTestFile(file), expected);
}

// A writer killed part-way through a record (kill -9 during a large body) leaves a torn record
// at the end: the next write cuts it off, with a notice, so that no record is glued to it. Every
// cut of a record whose body holds quotes, commas, line breaks, a line that looks like a record's
// start and a line break at its end is found; a whole file is never cut.
TEST_F(LogFileTest, ATornRecordAtTheEndIsCutOffBeforeTheNextOne) {
    const QString file = Path("log.csv");
    const auto line = [](const TLogData& data) { return (data.CommaText() + "\r\n").toUtf8(); };
    const QByteArray first = line(Record("first", "plain"));
    const QByteArray torn =
        line(Record("torn, \"quoted\"", "line 1\r\n\"2024/05/06 07:08:09\",x,y\r\n\"\r\n,\"\"\r\n本文\r\n"));
    const QByteArray next = line(Record("next"));
    for (qsizetype cut = 0; cut <= torn.size(); ++cut) {
        for (const QByteArray& before : {QByteArray(), first}) {
            WriteTestFile(file, before + torn.left(cut));
            QStringList notices;
            TLog(file, {}, [&](const QString& notice) { notices << notice; }).Write(Record("next"));
            const bool whole = cut == 0 || cut == torn.size();
            ASSERT_EQ(ReadTestFile(file), before + (whole ? torn.left(cut) : QByteArray()) + next)
                << cut << " bytes of the torn record after " << before.size();
            const QString notice =
                u"送信ログ「%1」の末尾にあった書きかけの記録(%2バイト)を切り取りました。"_qs.arg(file).arg(
                    cut);
            EXPECT_EQ(notices, whole ? QStringList() : QStringList{notice}) << cut;
        }
    }
}

// Only the last record is read: a fragment that an older version glued into the middle of the file
// does not make the whole end look torn. A file this writer did not write is left as it is.
TEST_F(LogFileTest, OnlyTheLastRecordDecidesAndForeignFilesAreLeftAlone) {
    const QString file = Path("log.csv");
    const QByteArray glued = "\"2024/05/06 07:08:09\",a,b,,,s,\"open \"\"quote\r\nand" +
                             (Record("glued").CommaText() + "\r\n").toUtf8();
    for (const QByteArray& content : {glued + (Record("last").CommaText() + "\r\n").toUtf8(),
                                      QByteArray("kept\nwithout CR"), QByteArray("x,\"y")}) {
        WriteTestFile(file, content);
        TLog(file, {}, [](const QString& notice) {
            ADD_FAILURE() << notice.toStdString();
        }).Write(Record("next"));
        EXPECT_EQ(ReadTestFile(file), content + (Record("next").CommaText() + "\r\n").toUtf8());
    }
}

TEST_F(LogFileTest, AFileLockedByAnotherProgramFailsTheAttemptsInsteadOfWaiting) {
    const QString file = Path("log.csv");
    WriteTestFile(file, "kept\r\n");
    QFile holder(file);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    // A flock lock belongs to the open file, not to the process, so this handle blocks the one
    // TLog opens itself just as another program would.
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX), 0);
    EXPECT_THROW(TLog(file, [](int) {}).Write(Record("lost")), EInOutError);
    // Closing the file releases the lock, and the next record goes in after the untouched content.
    holder.close();
    TLog(file).Write(Record("next"));
    EXPECT_EQ(QString::fromUtf8(ReadTestFile(file)), "kept\r\n" + Record("next").CommaText() + "\r\n");
}

TEST_F(LogFileTest, WriterWritesEveryQueuedRecordInOrder) {
    const QString file = Path("log.csv");
    QByteArray expected;
    {
        TLogThread writer(file);
        for (int i = 0; i < 300; ++i) {
            const TLogData data = Record(QString::number(i));
            writer.AddLogData(data);
            // Builds the expected file from the same lines in the order they were queued, so a
            // lost, doubled or swapped record shows up in the comparison.
            expected += data.CommaText().toUtf8() + "\r\n";
        }
        writer.SetFinishAddingLogData(true);
        EXPECT_TRUE(writer.GetFinishAddingLogData());
        writer.WaitFor();
        EXPECT_TRUE(writer.GetFailures()->IsEmpty());
    }
    EXPECT_EQ(ReadTestFile(file), expected);
}

// What the writer mended reaches its list as a note for the protocol log, not as a failure.
TEST_F(LogFileTest, AWriterReportsACutAsANote) {
    const QString file = Path("log.csv");
    WriteTestFile(file, "\"2024/05/06 07:08:09\",from@example.jp,to@example.jp,,,s,\"half a bo");
    TLogThread writer(file);
    writer.AddLogData(Record("next"));
    writer.WaitFor();
    EXPECT_EQ(ReadTestFile(file), (Record("next").CommaText() + "\r\n").toUtf8());
    EXPECT_TRUE(writer.GetFailures()->IsEmpty());
    const QStringList notes = writer.GetFailures()->TakeNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(file));
}

TEST_F(LogFileTest, FinishingAnEmptyQueueEndsTheWriter) {
    TLogThread writer(Path("never.csv"));
    writer.SetFinishAddingLogData(true);
    writer.WaitFor();
    // The file is created by the first write, not when the writer starts.
    EXPECT_FALSE(QFile::exists(Path("never.csv")));
    // A record after the end is reported, not lost in silence.
    writer.AddLogData(Record("late"));
    EXPECT_EQ(writer.GetFailures()->Take().size(), 1);
}

TEST_F(LogFileTest, ForgottenWritersStillWriteTheirQueues) {
    // The list is shared with both writers and outlives their handles, so errors can still be read
    // after the handles are gone.
    const auto failures = std::make_shared<TLogFailureList>();
    for (const QString name : {"success.csv", "failure.csv"}) {
        auto writer = std::make_unique<TLogThread>(Path(name), failures);
        writer->AddLogData(Record(name));
        writer->SetFinishAddingLogData(true);
    }  // the handles are gone, as the send window forgets them
    // The handles were destroyed right after queueing, so there is nothing left to call WaitFor
    // on. Without this wait the files could be read before the threads have written them.
    TLogThread::WaitForAll();
    EXPECT_TRUE(ReadTestFile(Path("success.csv")).contains(",success.csv,"));
    EXPECT_TRUE(ReadTestFile(Path("failure.csv")).contains(",failure.csv,"));
    EXPECT_TRUE(failures->IsEmpty());
}

TEST_F(LogFileTest, AFailedRecordIsReportedAndTheNextIsTriedAfresh) {
    WriteTestFile(Path("blocker"), "not a folder");
    const QString file = Path("blocker/log.csv");
    TLogThread writer(file);
    writer.AddLogData(Record("lost"));
    // Waits until the first record has been given up before the obstacle goes away; otherwise a
    // later attempt could still succeed and write it.
    ASSERT_TRUE(Eventually([&] { return !writer.GetFailures()->IsEmpty(); }));
    ASSERT_TRUE(QFile::remove(Path("blocker")));
    writer.AddLogData(Record("kept"));
    // The end was not announced with SetFinishAddingLogData here, so WaitFor itself has to let the
    // thread finish the queue and stop.
    writer.WaitFor();
    const QStringList failures = writer.GetFailures()->Take();
    // One entry stands for the lost record, however many attempts were made, and it names the log
    // file.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(file));
    const QByteArray content = ReadTestFile(file);
    EXPECT_TRUE(content.contains(",kept,"));
    EXPECT_FALSE(content.contains(",lost,"));
}

}  // namespace
