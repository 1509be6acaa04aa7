#include "mail/project/LogThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/file.h>
#include <unistd.h>

#include "mail/model/MailData.h"
#include "platform/Exception.h"
#include "text/encoding/StringUtils.h"

namespace {

// The first separator of a locale format, or the fallback when it has none that is not a blank
// (the C locale writes dates as "d MMM yyyy").
QString SeparatorOf(const QString& format, const QString& fallback) {
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && !c.isLetter()) {
            return c.isSpace() ? fallback : QString(c);
        }
    }
    return fallback;
}

// A line break in a field is CR LF, as the records end: a cell's bare LF (the CSV reader drops
// the CR) and a template's CR LF would otherwise mix in one file.
void AppendCsvField(QString& out, const QString& field) {
    const QChar* const begin = field.constData();
    const QChar* const end = begin + field.size();
    const bool quote = std::any_of(begin, end, [](QChar c) {
        return c == u'"' || c == u',' || (c.unicode() >= 0x01 && c.unicode() <= 0x20);
    });
    if (!quote) {
        out += field;
        return;
    }
    out += QLatin1Char('"');
    const QChar* span = begin;
    for (const QChar* p = begin; p < end; ++p) {
        if (*p != u'"' && *p != u'\r' && *p != u'\n') {
            continue;
        }
        out.append(span, p - span);
        if (*p == u'"') {
            out += QLatin1String("\"\"");
        } else {
            out += QLatin1String("\r\n");
            if (*p == u'\r' && p + 1 < end && p[1] == u'\n') {
                ++p;
            }
        }
        span = p + 1;
    }
    out.append(span, end - span);
    out += QLatin1Char('"');
}

// "yyyy/MM/dd HH:mm:ss" with the locale's date and time separators.
const QString& DatePattern() {
    static const QString pattern = [] {
        const QLocale locale = QLocale::system();
        const QString d = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
        const QString t = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
        return QStringLiteral("yyyy'%1'MM'%1'dd HH'%2'mm'%2'ss").arg(d, t);
    }();
    return pattern;
}

// The lines of records [first, last) with their CR LF, converted as one text: a conversion is
// the same for a text as for its lines one by one, each ending in CR LF.
QByteArray LinesBytes(const std::vector<TLogData>& records, size_t first, size_t last) {
    QString text;
    for (size_t i = first; i < last; ++i) {
        records[i].AppendCommaText(text);
        text += QLatin1String("\r\n");
    }
    return TStringUtils::UnicodeToAnsi(text, 0);
}

// How one attempt ended: written whole, or failed with the file as it was before it (a retry may
// follow), or failed with a part of the bytes that could not be cut off (Kept of them stayed; no
// retry may follow).
struct TAppendResult {
    bool Written = false;
    bool Retry = true;
    QString Reason;
    qint64 Kept = 0;
};

QString ErrorText(int error, const QFile& file) {
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
}

// The writers of this process take turns at any log file; a lock on the file holds off other
// processes, so the length before a record stays the place to cut back to.
std::mutex& AppendMutex() {
    static std::mutex mutex;
    return mutex;
}

bool IsQuoteEnd(char c) {
    return c == '"' || c == ',' || c == '\r' || c == '\n';
}

// A log read back from its end, as far as the start of its last record. A record starts at the
// file's start, or after a CR LF with the date's opening quote and a character that no quote inside
// a field (doubled) or closing one (a comma or a line end after it) can have after it: such a start
// is certain, whatever the bodies hold. From a start, a CR LF ends a record when the quotes before
// it are even; the last such end is where the whole records end.
class TRecordTail {
public:
    // Takes the bytes [0, n) of a block at blockStart, the bytes before those taken so far; the
    // block holds the first bytes after it up to known (three, or fewer at the file's end). True
    // at the last record's start.
    bool Back(const char* block, qint64 n, qint64 known, qint64 blockStart) {
        // Only CRs and quotes count: the bytes between them are skipped a span at a time.
        for (qint64 end = n; end > 0;) {
            const void* found = memrchr(block, '\r', size_t(end));
            const qint64 cr = found ? static_cast<const char*>(found) - block : -1;
            FQuotes += std::count(block + cr + 1, block + end, '"');
            if (cr < 0)
                break;
            if (cr + 1 < known && block[cr + 1] == '\n') {
                if (cr + 3 < known && block[cr + 2] == '"' && !IsQuoteEnd(block[cr + 3])) {
                    FStart = blockStart + cr + 2;
                    return true;
                }
                if (FEnds[FQuotes % 2] < 0)
                    FEnds[FQuotes % 2] = blockStart + cr + 2;
            }
            end = cr;
        }
        return false;
    }
    // Where the whole records end, once read back to the last start (or to the file's start).
    qint64 WholeEnd() const {
        const qint64 end = FEnds[FQuotes % 2];
        return end >= 0 ? end : FStart;
    }

private:
    qint64 FQuotes = 0;          // in the bytes taken
    qint64 FEnds[2] = {-1, -1};  // the last record end with an even and with an odd count after it
    qint64 FStart = 0;
};

// Where the whole records of the log end, reading back only over its last record. Nothing is cut
// when the file cannot be read, or when what follows the last end is no start of a record (a file
// this writer did not write).
qint64 WholeRecordsEnd(int fd, qint64 size) {
    constexpr qint64 BlockBytes = 64 << 10;
    constexpr qint64 Lookahead = 3;
    // Not cleared: only what pread filled is read. Each block is followed by the first bytes of
    // the one after it.
    const std::unique_ptr<char[]> block(new char[size_t(std::min(size, BlockBytes) + Lookahead)]);
    char after[Lookahead] = {};
    qint64 afterCount = 0;
    TRecordTail tail;
    for (qint64 blockEnd = size; blockEnd > 0;) {
        const qint64 blockStart = std::max<qint64>(blockEnd - BlockBytes, 0);
        const qint64 n = blockEnd - blockStart;
        if (::pread(fd, block.get(), size_t(n), blockStart) != n)
            return size;
        std::copy(after, after + afterCount, block.get() + n);
        if (tail.Back(block.get(), n, n + afterCount, blockStart))
            break;
        afterCount = std::min(n + afterCount, Lookahead);
        std::copy(block.get(), block.get() + afterCount, after);
        blockEnd = blockStart;
    }
    const qint64 end = tail.WholeEnd();
    char head[2] = {};
    const ssize_t n = end < size ? ::pread(fd, head, 2, end) : 0;
    const bool recordStart = n >= 1 && head[0] == '"' && (n == 1 || !IsQuoteEnd(head[1]));
    return recordStart ? end : size;
}

TAppendResult AppendOnce(const QString& fileName, const QByteArray& bytes, const TLog::TNotice& notice) {
    const std::lock_guard turn(AppendMutex());
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        return {false, true, QStringLiteral("フォルダ「%1」を作成できません。").arg(folder)};
    }
    QFile file(fileName);
    // Unbuffered: the line goes out in one write at the end of the file. Read too, for its end.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
        return {false, true, file.errorString()};
    }
    // A program that holds the file locks out this attempt, not the writer for good. Closing the
    // file releases the lock.
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        return {false, true, ErrorText(errno, file)};
    }
    // A writer killed part-way through a record left it torn: the next record would be glued to it
    // and lost to any CSV reader, so the fragment goes first.
    const qint64 size = file.size();
    const qint64 whole = WholeRecordsEnd(file.handle(), size);
    if (whole < size) {
        if (!file.resize(whole)) {
            return {false, true, file.errorString()};
        }
        notice(QStringLiteral("送信ログ「%1」の末尾にあった書きかけの記録(%2バイト)を切り取りました。")
                   .arg(fileName)
                   .arg(size - whole));
    }
    const qint64 before = file.size();
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written == bytes.size()) {
        return {true, false, QString()};
    }
    const QString reason = ErrorText(errno, file);
    // A part of the record would glue the next record to it: the file goes back to its length.
    if (!file.resize(before)) {
        return {false, false, reason + QStringLiteral(" / ") + file.errorString(),
                std::max<qint64>(written, 0)};
    }
    return {false, true, reason};
}

}  // namespace

TLogData TLogData::Create(const QDateTime& date, const QString& from, const QString& recipient,
                          const QString& cc, const QString& bcc, const QString& subject,
                          const QString& body) {
    return TLogData{date, from, recipient, cc, bcc, subject, body};
}

TLogData TLogData::Create(const QDateTime& date, const IMailData& mail) {
    const auto from = mail.GetFrom();
    return Create(date, from ? from->GetText() : QString(), mail.GetRecipientsText(), mail.GetCcText(),
                  mail.GetBccText(), mail.GetSubject(), mail.GetBody());
}

QString TLogData::FormatDate(const QDateTime& date) {
    // The records of one second share their text: formatting by a pattern costs more than the
    // rest of a record. The text is that of the date and time of day alone.
    thread_local struct {
        QDate Day;
        int Second = -1;
        QString Text;
    } last;
    const QTime time = date.time();
    const int second = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
    if (second < 0 || second != last.Second || date.date() != last.Day) {
        last = {date.date(), second, date.toString(DatePattern())};
    }
    return last.Text;
}

void TLogData::AppendCommaText(QString& out) const {
    AppendCsvField(out, FormatDate(Date));
    for (const QString* field : {&From, &Recipient, &Cc, &Bcc, &Subject, &Body}) {
        out += QLatin1Char(',');
        AppendCsvField(out, *field);
    }
}

QString TLogData::CommaText() const {
    QString text;
    AppendCommaText(text);
    return text;
}

TLog::TLog(QString fileName, TPause pause, TNotice notice)
    : FFileName(std::move(fileName)), FPause(std::move(pause)), FNotice(std::move(notice)) {
    if (!FPause) {
        FPause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    }
    if (!FNotice) {
        FNotice = [](const QString&) {};
    }
}

QString TLog::Failure(const QString& reason) const {
    return QStringLiteral("送信ログ「%1」に書き込めませんでした。(%2)").arg(FFileName, reason);
}

bool TLog::WriteOne(const QByteArray& bytes, QString& reason) const {
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        if (attempt > 1) {
            FPause(RetryDelayMs);
        }
        const TAppendResult result = AppendOnce(FFileName, bytes, FNotice);
        if (result.Written) {
            return true;
        }
        reason = result.Reason;
        if (!result.Retry) {
            break;
        }
    }
    return false;
}

// One write for all: appending costs more than the records. When that fails, the records go one
// at a time as a record alone does, the failed write counting against none of them.
QStringList TLog::Write(const std::vector<TLogData>& records) const {
    QStringList lost;
    size_t next = 0;
    if (records.size() > 1) {
        const TAppendResult result = AppendOnce(FFileName, LinesBytes(records, 0, records.size()), FNotice);
        if (result.Written) {
            return lost;
        }
        if (!result.Retry) {
            // What could not be cut off stays: the records whole in it are written, and a record torn
            // by its end has failed, as it would have alone (the next append cuts it off).
            qint64 kept = 0;
            for (; next < records.size() && kept < result.Kept; ++next) {
                kept += LinesBytes(records, next, next + 1).size();
                if (kept > result.Kept) {
                    lost << Failure(result.Reason);
                }
            }
        }
    }
    for (; next < records.size(); ++next) {
        QString reason;
        if (!WriteOne(LinesBytes(records, next, next + 1), reason)) {
            lost << Failure(reason);
        }
    }
    return lost;
}

void TLog::Write(const TLogData& logData) const {
    const QStringList lost = Write(std::vector<TLogData>{logData});
    if (!lost.isEmpty()) {
        throw EInOutError(lost.first());
    }
}

void TLogFailureList::Add(const QString& message) {
    std::lock_guard lock(FMutex);
    FMessages.append(message);
}

bool TLogFailureList::IsEmpty() const {
    std::lock_guard lock(FMutex);
    return FMessages.isEmpty();
}

QStringList TLogFailureList::Take() {
    std::lock_guard lock(FMutex);
    return std::exchange(FMessages, {});
}

void TLogFailureList::AddNote(const QString& note) {
    std::lock_guard lock(FMutex);
    FNotes.append(note);
}

QStringList TLogFailureList::TakeNotes() {
    std::lock_guard lock(FMutex);
    return std::exchange(FNotes, {});
}

// Lives as long as the writer thread, which may outlast the handle.
struct TLogThread::TState {
    // Records of one append at most: a bound on the text converted at once.
    static constexpr size_t MaxBatch = 1024;

    QString FFileName;
    std::shared_ptr<TLogFailureList> FFailures;
    std::mutex FMutex;
    std::condition_variable FWake;
    // A record queued from a mail takes the mail's texts as it is written.
    struct TQueued {
        TLogData Data;
        IMailDataPtr Mail;
    };
    std::deque<TQueued> FQueue;
    std::atomic<bool> FFinish{false};
    std::atomic<bool> FEnded{false};
    std::thread FThread;

    // Every writer started and not yet waited for; at the program's exit it waits for them all.
    struct TRegistry {
        std::mutex FMutex;
        std::list<std::shared_ptr<TState>> FWriters;
        ~TRegistry() { WaitForAll(); }

        void Add(std::shared_ptr<TState> state) {
            std::list<std::shared_ptr<TState>> done;
            {
                std::lock_guard lock(FMutex);
                // Writers that have ended are joined here, so the list does not grow with every batch.
                for (auto it = FWriters.begin(); it != FWriters.end();) {
                    auto next = std::next(it);
                    if ((*it)->FEnded) {
                        done.splice(done.end(), FWriters, it);
                    }
                    it = next;
                }
                FWriters.push_back(std::move(state));
            }
            for (const auto& writer : done) {
                writer->Join();
            }
        }
        void WaitForAll() {
            std::list<std::shared_ptr<TState>> all;
            {
                std::lock_guard lock(FMutex);
                all.swap(FWriters);
            }
            for (const auto& writer : all) {
                writer->Finish();
                writer->Join();
            }
        }
    };
    static TRegistry& Writers() {
        static TRegistry registry;
        return registry;
    }

    void Execute();
    void Finish() {
        {
            std::lock_guard lock(FMutex);
            FFinish = true;
        }
        FWake.notify_all();
    }
    void Join() {
        std::lock_guard lock(FJoinMutex);
        if (FThread.joinable()) {
            FThread.join();
        }
    }

private:
    std::mutex FJoinMutex;  // WaitFor and WaitForAll may join from two threads
};

void TLogThread::TState::Execute() {
    const TLog log(FFileName, {}, [this](const QString& note) { FFailures->AddNote(note); });
    std::unique_lock lock(FMutex);
    std::vector<TLogData> batch;
    for (;;) {
        FWake.wait(lock, [this] { return !FQueue.empty() || FFinish; });
        if (FQueue.empty()) {
            break;
        }
        // What has queued up meanwhile goes in one append.
        std::vector<TQueued> queued;
        const auto end = FQueue.begin() + std::ptrdiff_t(std::min(FQueue.size(), MaxBatch));
        queued.assign(std::make_move_iterator(FQueue.begin()), std::make_move_iterator(end));
        FQueue.erase(FQueue.begin(), end);
        // Made and written outside the lock, so queuing on the user-interface thread never waits
        // for the disk.
        lock.unlock();
        for (TQueued& record : queued) {
            batch.push_back(record.Mail ? TLogData::Create(record.Data.Date, *record.Mail)
                                        : std::move(record.Data));
        }
        queued.clear();
        for (const QString& message : log.Write(batch)) {
            FFailures->Add(message);
        }
        batch.clear();
        lock.lock();
    }
    FEnded = true;
}

TLogThread::TLogThread(const QString& fileName, std::shared_ptr<TLogFailureList> failures)
    : FFailures(failures ? std::move(failures) : std::make_shared<TLogFailureList>()),
      FState(std::make_shared<TState>()) {
    FState->FFileName = fileName;
    FState->FFailures = FFailures;
    FState->FThread = std::thread([state = FState] { state->Execute(); });
    TState::Writers().Add(FState);
}

TLogThread::~TLogThread() {
    FState->Finish();
}

void TLogThread::Enqueue(TLogData logData, IMailDataPtr mail, bool wake) {
    {
        std::lock_guard lock(FState->FMutex);
        if (!FState->FEnded) {
            // The writer waits only on an empty queue: a wake for each record would cost the
            // queuing thread a system call per mail.
            const bool idle = FState->FQueue.empty();
            FState->FQueue.push_back({std::move(logData), std::move(mail)});
            if (idle && wake)
                FState->FWake.notify_one();
            return;
        }
    }
    // The writer has already ended: the record is not lost in silence.
    FFailures->Add(QStringLiteral("送信ログ「%1」の書き込みは終了しています。").arg(FState->FFileName));
}

void TLogThread::AddLogData(const TLogData& logData) {
    Enqueue(logData, nullptr, true);
}

void TLogThread::AddMail(const QDateTime& date, IMailDataPtr mail) {
    Enqueue(TLogData{date, {}, {}, {}, {}, {}, {}}, std::move(mail), false);
}

void TLogThread::Flush() {
    {
        std::lock_guard lock(FState->FMutex);
        if (FState->FQueue.empty())
            return;
    }
    FState->FWake.notify_one();
}

void TLogThread::SetFinishAddingLogData(bool value) {
    if (value) {
        FState->Finish();
    } else {
        FState->FFinish = false;
    }
}

bool TLogThread::GetFinishAddingLogData() const {
    return FState->FFinish;
}

void TLogThread::WaitFor() {
    FState->Finish();
    FState->Join();
}

void TLogThread::WaitForAll() {
    TState::Writers().WaitForAll();
}
