// The send run without a window: a scripted sender, a recording host and a fake clock whose timers
// fire in time order, so every scenario runs at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

#include "mail/mime/IdException.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/LogThread.h"
#include "mail/project/Project.h"
#include "support/QtPrinters.h"
#include "support/ui/TestUiServices.h"
#include "ui/sendrun/SendMailRun.h"
#include "ui/sendrun/SendRunSender.h"

namespace {

// Base of the fake local time. LocalNow takes an hour off it for each reading and Tick computes
// the same values for the expected log, so both must start from this one constant.
const QDateTime Local(QDate(2026, 1, 2), QTime(3, 4, 5));

// How one call of the scripted sender goes.
enum class TFault {
    None,
    Refused,
    RecipientRefused,
    TemporaryAfterData,
    PermanentAfterData,
    Dropped,
    InvalidReply,  // the sender closes the connection itself
    GoneOnce,      // the first command finds the connection gone, the first time
    Gone,          // ... every time
    Cancelled,     // the wait on the server ends with the cancel pressed meanwhile
    StdError,      // anything but the project's exceptions
    OutOfMemory,
};

const QString RefusedText = QStringLiteral("Connection refused.");
const QString RecipientText = QStringLiteral("RCPT TO:<b@example.jp> 550 5.1.1 No such user");
const QString TemporaryText = QStringLiteral("DATA 451 4.3.0 Try again later");
const QString PermanentText = QStringLiteral("DATA 554 5.6.0 Message rejected");
const QString DroppedText = QStringLiteral("Connection closed by peer.");
const QString InvalidText = QStringLiteral("Invalid SMTP reply: 2x0");
const QString GoneText = QStringLiteral("recv: Connection reset by peer");
const QString CancelledText = QStringLiteral("Cancelled: the connection was dropped.");
const QString StdErrorText = QStringLiteral("disk on fire");

// The sender as a script: connection and POP attempts fail in the order given, mails by their
// index; every call is recorded with the time it was made at.
struct TScriptedSender : ISendRunSender {
    // Keeps a reference to the clock, not its value, so each recorded call carries the time the
    // scheduler has reached by then.
    explicit TScriptedSender(const qint64& now) : FNow(now) {}

    // Consumed from the front, one entry per attempt. Once it is empty the attempts succeed, so a
    // script needs to list the failures only.
    std::deque<TFault> FPopScript;
    std::deque<TFault> FConnectScript;
    // Keyed by the number in the mail's subject, not by the count of calls, and never used up: a
    // mail that is sent a second time meets the same fault again, except for GoneOnce.
    std::map<int, TFault> FSendFaults;
    std::function<void(int)> FOnSend;             // runs while a mail goes out, as the user's clicks would
    std::function<void(const QString&)> FOnCall;  // runs with each call recorded
    // Set by the run through SetCancel. Send asks it in the Cancelled case, to learn whether a
    // cancel was pressed.
    std::function<bool()> FCancelled;
    QStringList FCalls;
    QList<int> FNext;     // the next mail each Send named, -1 for none
    std::set<int> FGone;  // mails that found the connection gone once
    bool FConnected = false;

    // An empty script means success: {Refused, Refused} fails the first two attempts and lets the
    // third through.
    static TFault Next(std::deque<TFault>& script) {
        if (script.empty())
            return TFault::None;
        const TFault fault = script.front();
        script.pop_front();
        return fault;
    }
    // Builds the entries that FCalls is compared with, such as "2500 CONNECT". The hook receives
    // the finished entry and runs before the caller looks at its script, so a cancel made from it
    // arrives while that attempt is still under way.
    void Record(const QString& call) {
        FCalls << QString::number(FNow) + " " + call;
        if (FOnCall)
            FOnCall(FCalls.last());
    }

    void SetCancel(std::function<bool()> cancelled) override { FCancelled = std::move(cancelled); }
    void ConnectPop(const QString&, int, const QString&, const QString&, int) override {
        Record("POP");
        // The message text comes back in the expected log and error list when the last POP attempt
        // fails, so the two must be changed together.
        if (Next(FPopScript) != TFault::None)
            throw EIdReplyError("-ERR authentication failed", 0, "-ERR");
    }
    void Connect() override {
        Record("CONNECT");
        // Cleared before the script is read, so that a failed attempt leaves no connection from an
        // earlier one behind.
        FConnected = false;
        switch (Next(FConnectScript)) {
            case TFault::None:
                break;
            case TFault::StdError:
                throw std::runtime_error(StdErrorText.toStdString());
            default:
                throw EIdSocketError(RefusedText);
        }
        FConnected = true;
    }
    // The order inside matters: the call and its next mail are recorded first, even for a mail
    // that then fails. The connection is checked next, the user's hook runs after that, and the
    // scripted fault comes last.
    void Send(const IMailData& mail, int codePage, const IMailData* next) override {
        // Mails() writes the index into the subject, which is how a mail is recognised here. A
        // mail with any other subject would count as number 0.
        const int index = mail.GetSubject().toInt();
        Record("SEND " + QString::number(index) + " " + QString::number(codePage));
        FNext << (next ? next->GetSubject().toInt() : -1);
        // A run that forgets to connect again after a drop lands here, and the mail fails with a
        // text that no scenario expects.
        if (!FConnected)
            throw EIdSocketError("Not connected.");
        // Runs ahead of the fault, so a cancel pressed in the hook is already known when the
        // Cancelled case asks for it.
        if (FOnSend)
            FOnSend(index);
        // The count test keeps operator[] from adding entries for mails without a fault.
        switch (FSendFaults.count(index) ? FSendFaults[index] : TFault::None) {
            case TFault::RecipientRefused:
                // The reply errors with codes 550, 451 and 554 leave FConnected alone: the server
                // has answered, and the scenarios expect the next mail over the same connection.
                throw EIdReplyError(RecipientText, 550, "550 5.1.1 No such user\r\n");
            case TFault::TemporaryAfterData:
                throw EIdReplyError(TemporaryText, 451, "451 4.3.0 Try again later\r\n");
            case TFault::PermanentAfterData:
                throw EIdReplyError(PermanentText, 554, "554 5.6.0 Message rejected\r\n");
            case TFault::Dropped:
                // Cleared before the throw, so IsConnected already says false when the run handles
                // the error.
                FConnected = false;
                throw EIdSocketError(DroppedText);
            case TFault::InvalidReply:
                FConnected = false;
                throw EIdReplyError(InvalidText, 0, "2x0\r\n");
            case TFault::GoneOnce:
            case TFault::Gone:
                // insert reports true only for an index not yet in the set. With GoneOnce on mail
                // 1 the first Send throws, and the second finds 1 in FGone and succeeds. Gone
                // skips the set and throws at every attempt.
                if (FSendFaults[index] == TFault::Gone || FGone.insert(index).second) {
                    FConnected = false;
                    throw EIdConnectionGone(GoneText);
                }
                break;
            case TFault::Cancelled:
                // Throws only if a cancel has really been pressed. Without one the mail goes out
                // as usual, so the fault needs FCancelInSend on the same index to show.
                if (FCancelled && FCancelled()) {
                    FConnected = false;
                    throw EIdCancelled(CancelledText);
                }
                break;
            case TFault::StdError:
                // The connection stays up here and for bad_alloc, so these faults must not lead to
                // a second CONNECT.
                throw std::runtime_error(StdErrorText.toStdString());
            case TFault::OutOfMemory:
                throw std::bad_alloc();
            // Takes None, and also Refused, which has a meaning for connections only. The mail
            // counts as sent.
            default:
                break;
        }
    }
    bool IsConnected() const override { return FConnected; }

private:
    const qint64& FNow;
};

// Stands in for the window: keeps what the run shows and answers its questions from a prepared
// queue, so that a test can compare both afterwards.
struct TRecordingHost : ISendRunHost {
    QStringList FLog;
    QStringList FErrors;
    QString FStatus;
    // Holds every position in order, the delay's milliseconds first and the later progress after
    // them in the same list.
    QList<int> FPositions;
    int FMaximum = 0;
    bool FPanel = false;
    QList<TAskedMessage> FMessages;
    // One answer for each dialog in the order they come, closing messages included. A test must
    // fill it before the dialog is reached.
    std::deque<TModalResult> FAnswers;
    bool FErrorsShown = false;
    bool FCloseRequested = false;
    bool FFailStatus = false;  // the next status raises
    // A count instead of a flag, so that a second report of the end shows up as 2.
    int FFinished = 0;
    std::function<void()> FOnFinished;

    void AddLog(const QString& line) override { FLog << line; }
    void AddErrorMessage(const QString& text) override { FErrors << text; }
    void SetStatus(const QString& text) override { FStatus = text; }
    void SetSendingStatus(int count, int handled) override {
        // exchange clears the flag as it reads it, so exactly one status raises and the run can
        // still finish afterwards.
        if (std::exchange(FFailStatus, false))
            throw std::runtime_error("status not shown");
        // The text comes from the run's own formatter.
        FStatus = TSendMailRun::SendingStatus(count, handled);
    }
    void SetProgressMaximum(int maximum) override { FMaximum = maximum; }
    void SetProgressPosition(int position) override { FPositions << position; }
    void ShowStatusPanel(bool visible) override { FPanel = visible; }
    void ListsChanged() override {}
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
        FMessages.append({text, type, buttons});
        // A dialog nobody planned fails the test but still gets an answer. Taking the front of an
        // empty deque would be undefined, and Cancel lets the run go on to its end.
        if (FAnswers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return TModalResult::Cancel;
        }
        const TModalResult answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    void ShowErrors() override { FErrorsShown = true; }
    void RequestClose() override { FCloseRequested = true; }
    void Finished() override {
        ++FFinished;
        // Called from inside the run, so a test can look at files or lists at the very moment the
        // end is reported.
        if (FOnFinished)
            FOnFinished();
    }
};

// Timers on a fake monotonic clock; the user's actions are events at given times. The local time
// runs backwards, as a clock set back would, and must not matter to any wait.
struct TFakeScheduler : ISendRunScheduler {
    struct TTimer {
        qint64 FDue;
        int FInterval;
    };
    // Moved only by Run. Sending and connecting take no fake time, which is why a whole batch
    // carries one time stamp.
    qint64 FNow = 0;
    // Counts the readings of the local time. It is mutable because LocalNow is const in the
    // interface.
    mutable int FLocalCalls = 0;
    // One entry per kind of timer: starting a timer that is already running replaces its due time.
    std::map<TSendRunTimer, TTimer> FTimers;
    // A multimap, so that several actions can share one time.
    std::multimap<qint64, std::function<void()>> FActions;
    // Keeps each interval asked for, also after the timer has fired or been stopped, so that tests
    // can check it at the end.
    std::map<TSendRunTimer, QList<int>> FStarted;

    qint64 MonotonicMs() const override { return FNow; }
    // The first reading gives 03:04:05, the second 02:04:05, the third 01:04:05. A wait measured
    // with this clock would come out negative.
    QDateTime LocalNow() const override { return Local.addSecs(-3600 * FLocalCalls++); }
    void StartTimer(TSendRunTimer timer, int ms) override {
        FTimers[timer] = {FNow + ms, ms};
        FStarted[timer] << ms;
    }
    void StopTimer(TSendRunTimer timer) override { FTimers.erase(timer); }

    // Fires timers and actions in time order until nothing is left; false when it never ends.
    bool Run(TSendMailRun& run) {
        // The bound turns a run that keeps starting timers for ever into a failed assertion
        // instead of a test that hangs.
        for (int turns = 0; turns < 100000; ++turns) {
            // Looks for the timer due first. With no timers it returns end(), which the conditions
            // below have to test before they use it.
            auto timer = std::min_element(FTimers.begin(), FTimers.end(), [](const auto& a, const auto& b) {
                return a.second.FDue < b.second.FDue;
            });
            // An action due at the same time as a timer goes first, so a user's click at 500 ms is
            // seen before a timer of 500 ms fires.
            const bool action = !FActions.empty() &&
                                (timer == FTimers.end() || FActions.begin()->first <= timer->second.FDue);
            if (action) {
                // max keeps the clock from going back when an action was added for a time already
                // past.
                FNow = std::max(FNow, FActions.begin()->first);
                // Copied out and erased before the call, so the action may itself add further
                // actions.
                const auto f = FActions.begin()->second;
                FActions.erase(FActions.begin());
                f();
            } else if (timer != FTimers.end()) {
                const TSendRunTimer which = timer->first;
                FNow = timer->second.FDue;
                // Progress repeats until it is stopped: at an interval of 200 it falls due at 200,
                // 400, 600. Every other timer fires once.
                if (which == TSendRunTimer::Progress)
                    timer->second.FDue += timer->second.FInterval;
                else
                    FTimers.erase(timer);
                run.OnTimer(which);
            } else {
                // Says only that nothing is left to fire. A run that stands without a timer gets
                // here too, so tests ask IsFinished as well.
                return true;
            }
        }
        return false;
    }
};

// The texts below are written out in full and not fetched from the run, so a changed wording there
// fails the tests. Done is both the last line of the log and the final status.
const QString Done = QStringLiteral("送信処理を終了しました。");
const QString Connecting = QStringLiteral("SMTPサーバに接続します。");
const QString Connected = QStringLiteral("SMTPサーバに接続しました。");
const QString Retrying = QStringLiteral("SMTPサーバの接続に失敗しました。再試行します。");
// Uses RefusedText while it is being initialised. Constants of one file are initialised in the
// order they stand, so RefusedText has to stay above this line.
const QString ConnectFailed = QStringLiteral("SMTPサーバの接続に失敗しました。\r\n") + RefusedText;
const QString Ask = QStringLiteral("SMTPサーバの接続に失敗しました。\r\n処理を継続しますか？");
const QString Cancelled = QStringLiteral("キャンセルされました。");

// The two lines that open each batch, a rule and the local time. Tick(1) expects 02:04:05, the
// second reading. A run cancelled during the delay has neither line.
QStringList Tick(int n) {
    // The local clock goes back an hour at each reading: the n-th batch reads it the n-th time.
    return {QStringLiteral("-------------------"), TLogData::FormatDate(Local.addSecs(-3600 * n))};
}
QStringList Connect() {
    return {Connecting, Connected};
}
// Counts from 1 as the log does, while the lists and the recorded calls count from 0: Mail(1)
// belongs to "SEND 0". A mail that is sent again logs the same number again.
QStringList Mail(int n) {
    return {QString::number(n) + QStringLiteral("通目のメールを送信します。")};
}
// Goes to the log only. It is not an error, and a run with nothing worse than this still counts as
// succeeded.
QString Resending() {
    return QStringLiteral("SMTPサーバとの接続が切れていました。新しい接続で送信し直します。\r\n") + GoneText;
}
// Expected twice for each failed mail, once in the log and once in the error list.
QString Failed(const QString& message) {
    return QStringLiteral("送信に失敗しました。\r\n") + message;
}

TAskedMessage Info() {
    return {Done, TMsgDlgType::Information, TMsgDlgButtons::Ok};
}
// The closing message when at least one mail failed. It replaces Info, so a run has one or the
// other.
TAskedMessage FailedWarning() {
    return {Done + QStringLiteral("\n送信に失敗したメールがあります。"), TMsgDlgType::Warning,
            TMsgDlgButtons::Ok};
}
// Asked when the last attempt has failed. Yes leads to a new round after the wait, No and Cancel
// both end the run with the mails still waiting.
TAskedMessage Question(const QString& text = Ask) {
    return {text, TMsgDlgType::Warning, TMsgDlgButtons::YesNoCancel};
}

// One row of the table: what goes into a run, then what must come out. The rows name their fields,
// and C++ wants these in the order of declaration, so a new field has to be named at the matching
// place in each row that uses it.
struct TScenario {
    const char* FName{};
    int FMails{};
    // The most mails to go over one connection before the run waits. The rows with 999 therefore
    // need one batch.
    int FBatch{};
    // Counts the attempts after the first: 1 allows connections at 2000 and 2500 ms, 0 allows a
    // single one.
    int FRetries = 3;
    bool FPop = false;
    std::deque<TFault> FPopScript{};
    std::deque<TFault> FConnectScript{};
    std::map<int, TFault> FSendFaults{};
    // Answers to the questions only. The test itself adds an Ok for each closing message.
    std::deque<TModalResult> FAnswers{};
    // Fake milliseconds since the start, where -1 means no cancel. With a delay of 2000, 500 falls
    // into the delay, 2200 between two connection attempts and 7000 into the wait after the first
    // batch.
    int FCancelAtMs = -1;     // the user presses Cancel at this time
    int FCancelInSend = -1;   // ... or while this mail goes out
    // Compared with the whole recorded entry, time included, as in "2500 CONNECT". This picks one
    // attempt out of several.
    QString FCancelInCall{};  // ... or while this call of the sender runs
    bool FUnattended = false;
    // What the run leaves.
    std::vector<int> FWaiting{};
    std::vector<int> FSuccess{};
    std::vector<int> FFailure{};
    QStringList FLog{};
    QStringList FErrors{};
    QStringList FCalls{};
    QList<TAskedMessage> FMessages{};
    // Stricter than "all mails went out": a connection that had to be retried makes it false
    // though both mails arrived, and so does a cancel. A POP log-in that succeeds at its second
    // attempt, or a mail sent again after a lost connection, leaves it true.
    bool FSucceeded{};
};

// Five mails need batches of 2, 2 and 1 with a wait of ten seconds after the first two; the
// delay is two seconds. Connection retries come 500 ms apart.
std::vector<TScenario> Scenarios() {
    const QStringList noErrors;
    return {
        {.FName = "EveryMailSentInThreeBatches",
         .FMails = 5,
         .FBatch = 2,
         .FSuccess = {0, 1, 2, 3, 4},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + Tick(1) + Connect() + Mail(3) + Mail(4) + Tick(2) +
                 Connect() + Mail(5) + QStringList{Done},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220", "12000 CONNECT",
                    "12000 SEND 2 50220", "12000 SEND 3 50220", "22000 CONNECT", "22000 SEND 4 50220"},
         .FMessages = {Info()},
         .FSucceeded = true},
        {.FName = "UnattendedRunClosesWithoutMessage",
         .FMails = 2,
         .FBatch = 999,
         .FUnattended = true,
         .FSuccess = {0, 1},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Done},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220"},
         .FSucceeded = true},
        {.FName = "RefusedRecipientFailsThatMailOnly",
         .FMails = 3,
         .FBatch = 999,
         .FSendFaults = {{1, TFault::RecipientRefused}},
         .FSuccess = {0, 2},
         .FFailure = {1},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Failed(RecipientText)} + Mail(3) +
                 QStringList{Done},
         .FErrors = {Failed(RecipientText)},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220", "2000 SEND 2 50220"},
         .FMessages = {FailedWarning()},
         .FSucceeded = false},
        {.FName = "TemporaryReplyAfterDataFailsTheMail",
         .FMails = 2,
         .FBatch = 999,
         .FSendFaults = {{0, TFault::TemporaryAfterData}},
         .FSuccess = {1},
         .FFailure = {0},
         .FLog =
             Tick(0) + Connect() + Mail(1) + QStringList{Failed(TemporaryText)} + Mail(2) + QStringList{Done},
         .FErrors = {Failed(TemporaryText)},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220"},
         .FMessages = {FailedWarning()},
         .FSucceeded = false},
        {.FName = "PermanentReplyAfterDataFailsTheMail",
         .FMails = 2,
         .FBatch = 999,
         .FSendFaults = {{1, TFault::PermanentAfterData}},
         .FSuccess = {0},
         .FFailure = {1},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Failed(PermanentText), Done},
         .FErrors = {Failed(PermanentText)},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220"},
         .FMessages = {FailedWarning()},
         .FSucceeded = false},
        // The dropped mail may have arrived, so it is failed, not sent again; the mails after it go
        // over a new connection instead of failing unsent.
        {.FName = "DroppedConnectionFailsOneMailAndReconnects",
         .FMails = 4,
         .FBatch = 999,
         .FSendFaults = {{1, TFault::Dropped}},
         .FSuccess = {0, 2, 3},
         .FFailure = {1},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Failed(DroppedText)} + Connect() +
                 Mail(3) + Mail(4) + QStringList{Done},
         .FErrors = {Failed(DroppedText)},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220", "2000 CONNECT",
                    "2000 SEND 2 50220", "2000 SEND 3 50220"},
         .FMessages = {FailedWarning()},
         .FSucceeded = false},
        {.FName = "ConnectionRetriedThenSucceeds",
         .FMails = 2,
         .FBatch = 999,
         .FConnectScript = {TFault::Refused, TFault::Refused},
         .FSuccess = {0, 1},
         .FLog = Tick(0) + QStringList{Connecting, Retrying, Retrying, Connected} + Mail(1) + Mail(2) +
                 QStringList{Done},
         .FErrors = {Retrying, Retrying},
         .FCalls = {"2000 CONNECT", "2500 CONNECT", "3000 CONNECT", "3000 SEND 0 50220", "3000 SEND 1 50220"},
         .FMessages = {Info()},
         .FSucceeded = false},
        {.FName = "RetriesUsedUpAndTheUserGoesOn",
         .FMails = 2,
         .FBatch = 999,
         .FRetries = 1,
         .FConnectScript = {TFault::Refused, TFault::Refused},
         .FAnswers = {TModalResult::Yes},
         .FSuccess = {0, 1},
         .FLog = Tick(0) + QStringList{Connecting, Retrying, ConnectFailed} + Tick(1) + Connect() + Mail(1) +
                 Mail(2) + QStringList{Done},
         .FErrors = {Retrying, ConnectFailed},
         .FCalls = {"2000 CONNECT", "2500 CONNECT", "12500 CONNECT", "12500 SEND 0 50220",
                    "12500 SEND 1 50220"},
         .FMessages = {Question(), Info()},
         .FSucceeded = false},
        {.FName = "RetriesUsedUpAndTheUserStops",
         .FMails = 2,
         .FBatch = 999,
         .FRetries = 1,
         .FConnectScript = {TFault::Refused, TFault::Refused},
         .FAnswers = {TModalResult::No},
         .FWaiting = {0, 1},
         .FLog = Tick(0) + QStringList{Connecting, Retrying, ConnectFailed, Done},
         .FErrors = {Retrying, ConnectFailed},
         .FCalls = {"2000 CONNECT", "2500 CONNECT"},
         .FMessages = {Question(), Info()},
         .FSucceeded = false},
        {.FName = "PopLogInRetriedBeforeEachBatch",
         .FMails = 2,
         .FBatch = 1,
         .FPop = true,
         .FPopScript = {TFault::Refused},
         .FSuccess = {0, 1},
         .FLog = Tick(0) +
                 QStringList{"Pop Before SMTPの認証中です。",
                             "Pop Before SMTPの認証に失敗しました。再試行します。",
                             "Pop Before SMTPの認証に成功しました。"} +
                 Connect() + Mail(1) + Tick(1) +
                 QStringList{"Pop Before SMTPの認証中です。", "Pop Before SMTPの認証に成功しました。"} +
                 Connect() + Mail(2) + QStringList{Done},
         .FCalls = {"2000 POP", "2500 POP", "2500 CONNECT", "2500 SEND 0 50220", "12500 POP", "12500 CONNECT",
                    "12500 SEND 1 50220"},
         .FMessages = {Info()},
         .FSucceeded = true},
        {.FName = "PopLogInFailsAndTheUserStops",
         .FMails = 1,
         .FBatch = 1,
         .FRetries = 0,
         .FPop = true,
         .FPopScript = {TFault::Refused},
         .FAnswers = {TModalResult::Cancel},
         .FWaiting = {0},
         .FLog = Tick(0) + QStringList{"Pop Before SMTPの認証中です。",
                                       "Pop Before SMTPの認証に失敗しました。\r\n-ERR authentication failed",
                                       Done},
         .FErrors = {"Pop Before SMTPの認証に失敗しました。\r\n-ERR authentication failed"},
         .FCalls = {"2000 POP"},
         .FMessages = {Question("Pop Before SMTPの認証に失敗しました。\r\n処理を継続しますか？"), Info()},
         .FSucceeded = false},
        {.FName = "NoMailsStillConnectsOnce",
         .FMails = 0,
         .FBatch = 999,
         .FLog = Tick(0) + Connect() + QStringList{Done},
         .FCalls = {"2000 CONNECT"},
         .FMessages = {Info()},
         .FSucceeded = true},
        // A connection that the sender closed after a failure takes no further mail: the next one
        // goes over a new connection instead of failing untried.
        {.FName = "ConnectionClosedAfterAFailureIsReplaced",
         .FMails = 4,
         .FBatch = 999,
         .FSendFaults = {{1, TFault::InvalidReply}},
         .FSuccess = {0, 2, 3},
         .FFailure = {1},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Failed(InvalidText)} + Connect() +
                 Mail(3) + Mail(4) + QStringList{Done},
         .FErrors = {Failed(InvalidText)},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220", "2000 CONNECT",
                    "2000 SEND 2 50220", "2000 SEND 3 50220"},
         .FMessages = {FailedWarning()},
         .FSucceeded = false},
        // A mail whose first command found the connection gone was never sent: it goes again over a
        // new connection, once.
        {.FName = "MailThatFoundTheConnectionGoneGoesAgain",
         .FMails = 3,
         .FBatch = 999,
         .FSendFaults = {{1, TFault::GoneOnce}},
         .FSuccess = {0, 1, 2},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Resending()} + Connect() + Mail(2) +
                 Mail(3) + QStringList{Done},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220", "2000 CONNECT",
                    "2000 SEND 1 50220", "2000 SEND 2 50220"},
         .FMessages = {Info()},
         .FSucceeded = true},
        {.FName = "MailThatFindsTheConnectionGoneTwiceFails",
         .FMails = 3,
         .FBatch = 999,
         .FSendFaults = {{1, TFault::Gone}},
         .FSuccess = {0, 2},
         .FFailure = {1},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Resending()} + Connect() + Mail(2) +
                 QStringList{Failed(GoneText)} + Connect() + Mail(3) + QStringList{Done},
         .FErrors = {Failed(GoneText)},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220", "2000 CONNECT",
                    "2000 SEND 1 50220", "2000 CONNECT", "2000 SEND 2 50220"},
         .FMessages = {FailedWarning()},
         .FSucceeded = false},
        // Whatever a step raises fails that step; the run goes on over the same connection.
        {.FName = "AnyFailureOfASendFailsThatMailOnly",
         .FMails = 3,
         .FBatch = 999,
         .FSendFaults = {{0, TFault::StdError}, {1, TFault::OutOfMemory}},
         .FSuccess = {2},
         .FFailure = {0, 1},
         .FLog = Tick(0) + Connect() + Mail(1) + QStringList{Failed(StdErrorText)} + Mail(2) +
                 QStringList{Failed(QStringLiteral("メモリが不足しています。"))} + Mail(3) +
                 QStringList{Done},
         .FErrors = {Failed(StdErrorText), Failed(QStringLiteral("メモリが不足しています。"))},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220", "2000 SEND 2 50220"},
         .FMessages = {FailedWarning()},
         .FSucceeded = false},
        {.FName = "AnyFailureOfAConnectionIsRetried",
         .FMails = 1,
         .FBatch = 999,
         .FConnectScript = {TFault::StdError},
         .FSuccess = {0},
         .FLog = Tick(0) + QStringList{Connecting, Retrying, Connected} + Mail(1) + QStringList{Done},
         .FErrors = {Retrying},
         .FCalls = {"2000 CONNECT", "2500 CONNECT", "2500 SEND 0 50220"},
         .FMessages = {Info()},
         .FSucceeded = false},
        // No question after a cancel, also when it comes during the last attempt.
        {.FName = "CancelDuringTheLastConnectionAttempt",
         .FMails = 1,
         .FBatch = 999,
         .FRetries = 1,
         .FConnectScript = {TFault::Refused, TFault::Refused},
         .FCancelInCall = "2500 CONNECT",
         .FWaiting = {0},
         .FLog = Tick(0) + QStringList{Connecting, Retrying, Cancelled, Done},
         .FErrors = {Retrying},
         .FCalls = {"2000 CONNECT", "2500 CONNECT"},
         .FMessages = {Info()},
         .FSucceeded = false},
        {.FName = "CancelDuringTheLastPopAttempt",
         .FMails = 1,
         .FBatch = 1,
         .FRetries = 0,
         .FPop = true,
         .FPopScript = {TFault::Refused},
         .FCancelInCall = "2000 POP",
         .FWaiting = {0},
         .FLog = Tick(0) + QStringList{"Pop Before SMTPの認証中です。", Cancelled, Done},
         .FCalls = {"2000 POP"},
         .FMessages = {Info()},
         .FSucceeded = false},
        // The cancel ends the wait on the server at once: the mail in flight fails as at a time-out.
        {.FName = "CancelDuringTheWaitForAReply",
         .FMails = 3,
         .FBatch = 999,
         .FSendFaults = {{1, TFault::Cancelled}},
         .FCancelInSend = 1,
         .FWaiting = {2},
         .FSuccess = {0},
         .FFailure = {1},
         .FLog =
             Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Cancelled, Failed(CancelledText), Done},
         .FErrors = {Failed(CancelledText)},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220"},
         .FMessages = {FailedWarning()},
         .FSucceeded = false},
        // A cancel ends the run in its finished state at once, whenever it comes.
        {.FName = "CancelDuringTheDelay",
         .FMails = 2,
         .FBatch = 999,
         .FCancelAtMs = 500,
         .FWaiting = {0, 1},
         .FLog = {Cancelled, Done},
         .FMessages = {Info()},
         .FSucceeded = false},
        {.FName = "CancelWhileAMailGoesOut",
         .FMails = 4,
         .FBatch = 999,
         .FCancelInSend = 1,
         .FWaiting = {2, 3},
         .FSuccess = {0, 1},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Cancelled, Done},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220"},
         .FMessages = {Info()},
         .FSucceeded = false},
        {.FName = "CancelDuringTheWait",
         .FMails = 4,
         .FBatch = 2,
         .FCancelAtMs = 7000,
         .FWaiting = {2, 3},
         .FSuccess = {0, 1},
         .FLog = Tick(0) + Connect() + Mail(1) + Mail(2) + QStringList{Cancelled, Done},
         .FCalls = {"2000 CONNECT", "2000 SEND 0 50220", "2000 SEND 1 50220"},
         .FMessages = {Info()},
         .FSucceeded = false},
        {.FName = "CancelBetweenConnectionAttempts",
         .FMails = 1,
         .FBatch = 999,
         .FConnectScript = {TFault::Refused, TFault::Refused},
         .FCancelAtMs = 2200,
         .FWaiting = {0},
         .FLog = Tick(0) + QStringList{Connecting, Retrying, Cancelled, Done},
         .FErrors = {Retrying},
         .FCalls = {"2000 CONNECT"},
         .FMessages = {Info()},
         .FSucceeded = false},
    };
}

// Gives each row of the table a test of its own, so one failing scenario neither hides nor stops
// the others.
class SendMailRunScenario : public ::testing::TestWithParam<TScenario> {};

// The smallest project that Setup accepts: one mail server, and that one selected.
std::unique_ptr<TProject> ProjectWithServer(bool pop, int retries) {
    auto project = std::make_unique<TProject>();
    auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("本社"));
    server->SetSmtpServer(QStringLiteral("smtp.example.jp"));
    server->SetUsePopBeforeSmtp(pop);
    // Set whether or not POP is used, so that the flag alone decides about the log-in.
    server->SetPopServer(QStringLiteral("pop.example.jp"));
    // The list takes over the server, and the pointer is null from here on. Anything more to set
    // on it has to come before this line.
    project->GetNamedMailServerConfigList().Add(std::move(server));
    // Adding is not enough: Setup raises for a project in which no server is selected.
    project->GetNamedMailServerConfigList().SetItemIndex(0);
    project->SetConnectionRetryCount(retries);
    return project;
}

// Makes mails that can be told apart everywhere: the index is in the subject for the scripted
// sender and in the recipient's address for the log file tests.
std::vector<TRowMailData> Mails(int count) {
    std::vector<TRowMailData> mails;
    for (int i = 0; i < count; ++i) {
        IMailDataPtr mail = EMail::CreateMailData();
        mail->SetFrom(
            EMail::CreateMailAddressPair(QStringLiteral("事務局"), QStringLiteral("office@example.jp")));
        mail->AddRecipients(QStringLiteral("会員 %1").arg(i), QStringLiteral("m%1@example.jp").arg(i));
        // TScriptedSender::Send turns this back into a number, so it must stay a plain index.
        mail->SetSubject(QString::number(i));
        // Kept to a single line, since the log tests split the CSV files at line ends and count
        // one line per record.
        mail->SetBody(QStringLiteral("本文 %1").arg(i));
        // The row number given with the mail counts from 1, while the run's lists count from 0.
        mails.emplace_back(i + 1, mail);
    }
    return mails;
}

// Copies any container of indices into a vector, so that the waiting list can be compared with the
// row's.
template <class C>
std::vector<int> Vector(const C& c) {
    return {c.begin(), c.end()};
}

// Plays one row to its end in fake time, then compares everything the run left behind: lists, log,
// errors, calls, dialogs and result.
TEST_P(SendMailRunScenario, EndsWithItsListsLogAndResult) {
    const TScenario& s = GetParam();
    TFakeScheduler scheduler;
    TScriptedSender sender(scheduler.FNow);
    TRecordingHost host;
    TConfigFile settings;
    // The delay of two seconds behind the "2000" of the first recorded call.
    settings.SetSendCancelSecond(2);
    const auto project = ProjectWithServer(s.FPop, s.FRetries);
    // Declared after the objects it works with, so it is destroyed before them.
    TSendMailRun run(sender, host, scheduler, settings, s.FUnattended);
    run.Setup(Mails(s.FMails), *project, 10, s.FBatch);
    // Copied, because the sender empties its scripts as it goes and the row itself is const.
    sender.FPopScript = s.FPopScript;
    sender.FConnectScript = s.FConnectScript;
    sender.FSendFaults = s.FSendFaults;
    if (s.FCancelInSend >= 0)
        sender.FOnSend = [&](int index) {
            // The cancel comes from inside Send, as a click handled during a blocking call would.
            // The mail in flight still ends by its own fault or success.
            if (index == s.FCancelInSend)
                run.Cancel();
        };
    sender.FOnCall = [&](const QString& call) {
        if (call == s.FCancelInCall)
            run.Cancel();
    };
    if (s.FCancelAtMs >= 0)
        scheduler.FActions.emplace(s.FCancelAtMs, [&] { run.Cancel(); });
    // The questions take the row's answers; the closing messages are confirmed.
    std::deque<TModalResult> answers = s.FAnswers;
    // Builds the queue in the order of the expected dialogs. For Question followed by Info with
    // the answer Yes it becomes Yes, Ok.
    for (const TAskedMessage& message : s.FMessages) {
        if (message.Buttons == TMsgDlgButtons::Ok) {
            host.FAnswers.push_back(TModalResult::Ok);
        } else if (!answers.empty()) {
            host.FAnswers.push_back(answers.front());
            answers.pop_front();
        }
    }

    run.Start();
    // Everything below describes a run that has come to rest, so the test stops here if the timers
    // never run out.
    ASSERT_TRUE(scheduler.Run(run));

    EXPECT_TRUE(run.IsFinished());
    EXPECT_EQ(host.FFinished, 1);
    EXPECT_EQ(Vector(run.GetWaiting()), s.FWaiting);
    EXPECT_EQ(run.GetSuccess(), s.FSuccess);
    EXPECT_EQ(run.GetFailure(), s.FFailure);
    EXPECT_EQ(host.FLog, s.FLog);
    EXPECT_EQ(host.FErrors, s.FErrors);
    // The run keeps its own copy of the errors, which has to match what the host was shown.
    EXPECT_EQ(run.GetErrorMessages(), s.FErrors);
    EXPECT_EQ(sender.FCalls, s.FCalls);
    // An assertion, because the loop below indexes both lists by the same number.
    ASSERT_EQ(host.FMessages.size(), s.FMessages.size());
    for (qsizetype i = 0; i < s.FMessages.size(); ++i) {
        EXPECT_EQ(host.FMessages[i].Text, s.FMessages[i].Text);
        EXPECT_EQ(host.FMessages[i].Type, s.FMessages[i].Type);
        EXPECT_EQ(host.FMessages[i].Buttons, s.FMessages[i].Buttons);
    }
    EXPECT_EQ(run.IsSendSucceeded(), s.FSucceeded);
    // An unattended run closes the window only when no mail failed. After a failure it stays open
    // for the user to see.
    EXPECT_EQ(host.FCloseRequested, s.FUnattended && s.FFailure.empty());
    // Errors alone do not bring up the error pane: rows with a retried connection have entries in
    // FErrors but no failed mail, and expect it hidden.
    EXPECT_EQ(host.FErrorsShown, !s.FFailure.empty());
    EXPECT_EQ(host.FStatus, Done);
    // An answer left over means that a dialog the row expects was never shown.
    EXPECT_TRUE(host.FAnswers.empty());

    // Nothing that was handled is ever sent again: no later cancel or timer starts another batch.
    const QStringList calls = sender.FCalls;
    run.Cancel();
    run.OnTimer(TSendRunTimer::Wait);
    run.OnTimer(TSendRunTimer::Delay);
    run.OnTimer(TSendRunTimer::Step);
    EXPECT_EQ(sender.FCalls, calls);
    EXPECT_EQ(host.FFinished, 1);
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, SendMailRunScenario, ::testing::ValuesIn(Scenarios()),
                         [](const auto& row) { return std::string(row.param.FName); });

// Parts for tests that need a run set up in their own way. Each test gets fresh ones and builds
// its run itself, since the settings often have to be made first.
struct SendMailRunTimers : ::testing::Test {
    TFakeScheduler FScheduler;
    // Holds a reference to the scheduler's clock, so FScheduler must stay declared above it.
    TScriptedSender FSender{FScheduler.FNow};
    TRecordingHost FHost;
    TConfigFile FSettings;
    std::unique_ptr<TProject> FProject = ProjectWithServer(false, 3);
};

TEST_F(SendMailRunTimers, WaitsLongerThanATimerHoldsTakeTheLongestInterval) {
    // A timer takes an int of milliseconds, at most 2147483647. 2147483 seconds make 2147483000
    // and still fit. One second more makes 2147484000, which is cut to the maximum. Negative waits
    // become 0.
    for (const auto& [seconds, ms] : std::vector<std::pair<qint64, int>>{{0, 0},
                                                                         {-5, 0},
                                                                         {60, 60000},
                                                                         {2147483, 2147483000},
                                                                         {2147484, 2147483647},
                                                                         {5000000, 2147483647}}) {
        EXPECT_EQ(TSendMailRun::SecondsToTimerMs(seconds), ms) << seconds;
    }
    TSendMailRun run(FSender, FHost, FScheduler, FSettings, false);
    // Batches of one mail with a wait of 5000000 seconds between them, far over the limit.
    run.Setup(Mails(2), *FProject, 5000000, 1);
    // Changed after Setup and still expected to count: the run reads the delay when it starts.
    FSettings.SetSendCancelSecond(0);
    run.Start();
    // Even a delay of zero goes through the timer, at 1 ms, so Start returns before anything is
    // sent.
    EXPECT_EQ(FScheduler.FStarted[TSendRunTimer::Delay], QList<int>{1});
    EXPECT_EQ(FHost.FStatus, QStringLiteral("送信キャンセル可能待ち時間中(0秒)"));
    // Without this cancel the fake clock would jump to the end of the long wait and send the
    // second mail as well. Stopping at 100000 ms leaves mail 0 as the only one sent.
    FScheduler.FActions.emplace(100000, [&] { run.Cancel(); });
    FHost.FAnswers = {TModalResult::Ok};
    ASSERT_TRUE(FScheduler.Run(run));
    // Exactly one wait was started, at the cut interval.
    EXPECT_EQ(FScheduler.FStarted[TSendRunTimer::Wait], QList<int>{2147483647});
    EXPECT_EQ(run.GetSuccess(), std::vector<int>{0});
}

// The delay's progress counts milliseconds of the monotonic clock, whatever the local time does.
TEST_F(SendMailRunTimers, DelayProgressFollowsTheMonotonicClock) {
    FSettings.SetSendCancelSecond(1);
    TSendMailRun run(FSender, FHost, FScheduler, FSettings, false);
    run.Setup(Mails(1), *FProject, 10, 999);
    FHost.FAnswers = {TModalResult::Ok};
    run.Start();
    // Checked before any timer has fired: Start itself shows the panel and sets the maximum, one
    // second as 1000 ms.
    EXPECT_TRUE(FHost.FPanel);
    EXPECT_EQ(FHost.FMaximum, 1000);
    ASSERT_TRUE(FScheduler.Run(run));
    // A step every 200 ms. At 1000 the delay is over, so 800 is followed by the 0 of the next
    // progress and not by 1000.
    EXPECT_EQ(FHost.FPositions.mid(0, 6), (QList<int>{0, 200, 400, 600, 800, 0}));
    // By the end the position counts mails, and there is one.
    EXPECT_EQ(FHost.FPositions.last(), 1);
    EXPECT_EQ(FSender.FCalls.first(), QStringLiteral("1000 CONNECT"));
}

// Whatever escapes a step and leaves the run without a timer, a cancel still ends it, so the
// window can be closed.
TEST_F(SendMailRunTimers, CancelEndsARunThatAFailureLeftStanding) {
    FSettings.SetSendCancelSecond(0);
    TSendMailRun run(FSender, FHost, FScheduler, FSettings, false);
    run.Setup(Mails(2), *FProject, 10, 999);
    // Raises at the first sending status, which comes from a timer and not from Start, so the
    // exception leaves through Run.
    FHost.FFailStatus = true;
    run.Start();
    EXPECT_THROW(FScheduler.Run(run), std::runtime_error);
    // The timer that fired is already gone and no new one was started, so by itself this run would
    // stand still for ever.
    EXPECT_FALSE(run.IsFinished());
    // Given only now, since the closing message can come no earlier than the cancel.
    FHost.FAnswers = {TModalResult::Ok};
    run.Cancel();
    ASSERT_TRUE(FScheduler.Run(run));
    EXPECT_TRUE(run.IsFinished());
    EXPECT_EQ(FHost.FFinished, 1);
    // The failure struck before any mail was tried, so both are still waiting and none is lost or
    // counted as failed.
    EXPECT_EQ(Vector(run.GetWaiting()), (std::vector<int>{0, 1}));
}

// Each mail names the one after it in its batch as next, so that it is built while the server
// answers; the last of a batch names none. A mail that goes again over a new connection names its
// next again; after a cancel nothing more goes.
TEST_F(SendMailRunTimers, EachMailNamesTheNextOfItsBatch) {
    FSettings.SetSendCancelSecond(0);
    const struct {
        int FMails;
        int FBatch;
        std::map<int, TFault> FFaults;
        int FCancelInSend;
        QList<int> FNext;
    } cases[] = {
        {5, 2, {}, -1, {1, -1, 3, -1, -1}},
        {3, 999, {{1, TFault::GoneOnce}}, -1, {1, 2, 2, -1}},
        {3, 999, {{1, TFault::Dropped}}, -1, {1, 2, -1}},
        {4, 999, {}, 1, {1, 2}},
    };
    // Each case needs a clock at zero and an empty record, so it makes its own parts and leaves
    // those of the fixture unused.
    for (const auto& c : cases) {
        TFakeScheduler scheduler;
        TScriptedSender sender(scheduler.FNow);
        TRecordingHost host;
        TSendMailRun run(sender, host, scheduler, FSettings, true);
        run.Setup(Mails(c.FMails), *FProject, 10, c.FBatch);
        sender.FSendFaults = c.FFaults;
        sender.FOnSend = [&](int index) {
            if (index == c.FCancelInSend)
                run.Cancel();
        };
        // Ready for a closing message. Whether one is shown is not checked here.
        host.FAnswers = {TModalResult::Ok};
        run.Start();
        ASSERT_TRUE(scheduler.Run(run));
        EXPECT_EQ(sender.FNext, c.FNext) << c.FMails << " mails in batches of " << c.FBatch;
    }
}

// A project as constructed has no server selected. Setup must refuse it there and then, before a
// run could start and find no server to connect to.
TEST_F(SendMailRunTimers, SetupWithoutSelectedServerRaises) {
    TProject project;
    TSendMailRun run(FSender, FHost, FScheduler, FSettings, false);
    EXPECT_THROW(run.Setup(Mails(1), project, 10, 1), Exception);
}

// The CSV send logs: every record is on disk when the run reports itself finished, and records
// that could not be written are reported in the error pane and fail the run.
struct SendMailRunLogs : SendMailRunTimers {
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FSettings.SetIsLogCsv(true);
        FSettings.SetSendCancelSecond(0);
    }
    // Reads a log back as lines. The file's name is made with the real date and not with the fake
    // local time. A file that cannot be opened gives an empty list, which the size checks of the
    // tests then catch.
    QStringList Lines(const QString& kind) const {
        QFile f(FSettings.GetMailLogFileName(QDateTime::currentDateTime(), kind));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The line end after the last record would give an empty last part, which is skipped.
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QTemporaryDir FDir;
};

TEST_F(SendMailRunLogs, EveryRecordIsWrittenBeforeTheRunIsFinished) {
    FSettings.SetLogAutoSaveDir(FDir.path());
    TSendMailRun run(FSender, FHost, FScheduler, FSettings, false);
    run.Setup(Mails(5), *FProject, 10, 2);
    // Mail 3 is rejected, so the five mails must split into four records in one file and one in
    // the other.
    FSender.FSendFaults = {{3, TFault::PermanentAfterData}};
    FHost.FAnswers = {TModalResult::Ok};
    QStringList success, failure;
    // Reads the files at the moment the end is reported. Reading them after Run would also accept
    // records that were written too late.
    FHost.FOnFinished = [&] {
        success = Lines("SUCCESS");
        failure = Lines("FAILURE");
    };
    run.Start();
    ASSERT_TRUE(FScheduler.Run(run));
    // Assertions, as the lines are indexed below.
    ASSERT_EQ(success.size(), 4);
    ASSERT_EQ(failure.size(), 1);
    // The order of sending must hold in the file too, also across the three batches: 0, 1, 2, then
    // 4.
    for (const auto& [line, n] :
         {std::pair{success[0], 0}, {success[1], 1}, {success[2], 2}, {success[3], 4}})
        EXPECT_TRUE(line.contains(QStringLiteral("m%1@example.jp").arg(n))) << line.toStdString();
    EXPECT_TRUE(failure[0].contains(QStringLiteral("m3@example.jp")));
    // The rejected mail is the only error, so no trouble with writing the logs was reported.
    EXPECT_EQ(run.GetErrorMessages(), QStringList{Failed(PermanentText)});
}

// A record torn by a run that was killed is cut off before this run's first record, and the
// protocol log says so; nothing failed.
TEST_F(SendMailRunLogs, ATornRecordOfAKilledRunIsCutOffInTheProtocolLog) {
    FSettings.SetLogAutoSaveDir(FDir.path());
    const QString file = FSettings.GetMailLogFileName(QDateTime::currentDateTime(), "SUCCESS");
    QFile torn(file);
    ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
    // Ends inside a quoted field, so the line break in it belongs to the body and does not end a
    // record. The whole text from the first quote on is one torn record of 70 bytes.
    torn.write("\"2024/05/06 07:08:09\",a@example.jp,b@example.jp,,,s,\"a body cut\r\nshort");
    // Closed before the run starts, so that the bytes are in the file when the run opens it.
    torn.close();
    TSendMailRun run(FSender, FHost, FScheduler, FSettings, false);
    run.Setup(Mails(2), *FProject, 10, 999);
    FHost.FAnswers = {TModalResult::Ok};
    run.Start();
    ASSERT_TRUE(FScheduler.Run(run));
    const QStringList lines = Lines("SUCCESS");
    // Just the two new records. Had the cut been made at the line break inside the body, the first
    // half of the torn record would still stand here as a line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u'"') && lines[0].contains("m0@example.jp")) << lines[0].toStdString();
    // Names the file and the number of bytes cut, 70 as written above.
    EXPECT_TRUE(FHost.FLog.contains(
        u"送信ログ「%1」の末尾にあった書きかけの記録(70バイト)を切り取りました。"_qs.arg(file)))
        << FHost.FLog.join(u'\n').toStdString();
    EXPECT_TRUE(run.IsSendSucceeded());
}

TEST_F(SendMailRunLogs, RecordsThatCannotBeWrittenAreReported) {
    QFile blocker(FDir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // No folder can be made or opened under the path of an ordinary file, so writing fails
    // whatever rights the test runs with.
    FSettings.SetLogAutoSaveDir(blocker.fileName());  // a file where the folder should be
    TSendMailRun run(FSender, FHost, FScheduler, FSettings, false);
    run.Setup(Mails(2), *FProject, 10, 999);
    FHost.FAnswers = {TModalResult::Ok};
    run.Start();
    ASSERT_TRUE(FScheduler.Run(run));
    // The mails go out all the same: a log that cannot be written does not turn a sent mail into a
    // failed one.
    EXPECT_EQ(run.GetSuccess(), (std::vector<int>{0, 1}));
    ASSERT_EQ(FHost.FErrors.size(), 2);
    EXPECT_TRUE(FHost.FErrors[0].startsWith(QStringLiteral("送信ログ「"))) << FHost.FErrors[0].toStdString();
    // A writing error is expected in the log as well as in the error list.
    EXPECT_TRUE(FHost.FLog.contains(FHost.FErrors[1]));
    EXPECT_FALSE(run.IsSendSucceeded());
    ASSERT_EQ(FHost.FMessages.size(), 1);
    // A closing text of its own, different from the one for failed mails, as both mails were sent.
    EXPECT_EQ(FHost.FMessages[0].Text, Done + QStringLiteral("\n送信ログに書き込めなかった記録があります。"));
    EXPECT_EQ(FHost.FMessages[0].Type, TMsgDlgType::Warning);
    // The error pane comes up here although no mail failed, because records were lost.
    EXPECT_TRUE(FHost.FErrorsShown);
}

}  // namespace
