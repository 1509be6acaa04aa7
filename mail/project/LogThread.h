#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class IMailData;
using IMailDataPtr = std::shared_ptr<IMailData>;

// One send-log record.
struct TLogData {
    QDateTime Date;
    QString From;
    QString Recipient;
    QString Cc;
    QString Bcc;
    QString Subject;
    QString Body;

    static TLogData Create(const QDateTime& date, const QString& from, const QString& recipient,
                           const QString& cc, const QString& bcc, const QString& subject,
                           const QString& body);
    // The sender's mailbox text, the To, Cc and Bcc list texts, subject and body of the mail.
    static TLogData Create(const QDateTime& date, const IMailData& mail);
    // "yyyy/MM/dd HH:mm:ss" with the locale's date and time separators.
    static QString FormatDate(const QDateTime& date);

    // The CSV line without its line end: date "yyyy/MM/dd HH:mm:ss" (the locale's date and time
    // separators), From, Recipient, Cc, Bcc, Subject, Body; a field holding '"', ',' or a character
    // from U+0001 to U+0020 is quoted with inner quotes doubled.
    QString CommaText() const;
    void AppendCommaText(QString& out) const;
};

// Appends records to one log file in the system ANSI code page, without byte-order mark.
class TLog {
public:
    static constexpr int Attempts = 3;
    static constexpr int RetryDelayMs = 100;

    // Waits between attempts; the default sleeps.
    using TPause = std::function<void(int ms)>;
    // Told what the writer had to mend in the file, as a line for the protocol log.
    using TNotice = std::function<void(const QString& note)>;

    explicit TLog(QString fileName, TPause pause = {}, TNotice notice = {});
    // Creates missing folders and appends the line with CR LF in one write, up to three attempts
    // 100 ms apart; appends to a file take turns under a lock on it, and a file another program
    // holds locked fails the attempt. The line reaches the file whole or not at all: an attempt that
    // writes only a part cuts the file back to its length before it, and a torn record that a writer
    // killed part-way left at the end is cut off first (reading back only over the last record),
    // with a notice. Raises EInOutError with the last reason when every attempt fails.
    void Write(const TLogData& logData) const;
    // The records in order, as many in one write as it takes; each record that cannot be written
    // fails as it would alone. Returns the messages of those, in order.
    QStringList Write(const std::vector<TLogData>& records) const;

private:
    QString Failure(const QString& reason) const;
    // Up to three attempts; the last reason when every one failed.
    bool WriteOne(const QByteArray& bytes, QString& reason) const;

    QString FFileName;
    TPause FPause;
    TNotice FNotice;
};

// The messages of log records that could not be written, shared between the writers that report
// into it and the window that shows them, and apart from them the notes of what the writers
// mended in a file (no failure: the protocol log shows them). Thread-safe.
class TLogFailureList {
public:
    void Add(const QString& message);
    bool IsEmpty() const;
    // The messages so far, in order; the list is empty afterwards.
    QStringList Take();
    void AddNote(const QString& note);
    QStringList TakeNotes();

private:
    mutable std::mutex FMutex;
    QStringList FMessages;
    QStringList FNotes;
};

// A writer thread that appends queued records to one log file, in order. It starts with the
// constructor and sleeps on a condition variable while the queue is empty. Once the finish flag is
// set (or the handle is destroyed) it writes whatever is queued and ends. A record that cannot be
// written is reported to the failure list, never dropped in silence.
class TLogThread {
public:
    explicit TLogThread(const QString& fileName, std::shared_ptr<TLogFailureList> failures = {});
    // Sets the finish flag; the writer goes on with the queued records (WaitForAll waits for them).
    ~TLogThread();
    TLogThread(const TLogThread&) = delete;
    TLogThread& operator=(const TLogThread&) = delete;

    void AddLogData(const TLogData& logData);
    // The record of the mail (TLogData::Create), its texts taken on the writer's thread: the mail
    // must not change while it waits there (its getters are only read). The writer is woken by
    // the next Flush (or by finishing), so that the records of many mails reach it together.
    void AddMail(const QDateTime& date, IMailDataPtr mail);
    // Wakes the writer for what was queued.
    void Flush();
    // True: no more records will come.
    void SetFinishAddingLogData(bool value);
    bool GetFinishAddingLogData() const;
    const std::shared_ptr<TLogFailureList>& GetFailures() const { return FFailures; }

    // Sets the finish flag and waits until this writer has written its queue.
    void WaitFor();
    // Sets the finish flag of every writer still running, handles gone included, and waits until
    // all of them have written their queues. For closing the send window and the program's exit.
    static void WaitForAll();

private:
    struct TState;
    void Enqueue(TLogData logData, IMailDataPtr mail, bool wake);

    std::shared_ptr<TLogFailureList> FFailures;
    std::shared_ptr<TState> FState;
};
