#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "mail/model/MailData.h"
#include "ui/common/UiServices.h"

class ISendRunSender;
class TConfigFile;
class TLogFailureList;
class TLogThread;
class TMailServerConfig;
class TProject;

// The timers that drive a send run: the cancel-able start delay, its progress display, the wait
// between batches, and the next step of a batch (the next mail, or a connection attempt again).
enum class TSendRunTimer { Delay, Progress, Wait, Step };

// The run's clock and timers. Waits are measured on a monotonic clock, so a change of the system
// clock neither shortens nor stretches them; the local time only dates the log lines and records.
class ISendRunScheduler {
public:
    virtual ~ISendRunScheduler() = default;
    virtual qint64 MonotonicMs() const = 0;
    virtual QDateTime LocalNow() const = 0;
    // Fires once after ms (Progress: every ms until stopped) by calling TSendMailRun::OnTimer; a
    // timer started again restarts.
    virtual void StartTimer(TSendRunTimer timer, int ms) = 0;
    virtual void StopTimer(TSendRunTimer timer) = 0;
};

// What the run shows: the window, or a recorder in tests.
class ISendRunHost {
public:
    virtual ~ISendRunHost() = default;
    // One line of the protocol log.
    virtual void AddLog(const QString& line) = 0;
    // One text of the error pane (the run logs it as well).
    virtual void AddErrorMessage(const QString& text) = 0;
    virtual void SetStatus(const QString& text) = 0;
    // The status while mails go out (TSendMailRun::SendingStatus), given as numbers: it changes with
    // every mail, and a window shows it only now and then.
    virtual void SetSendingStatus(int count, int handled) = 0;
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void ShowStatusPanel(bool visible) = 0;
    // Mails moved between the waiting queue and the success and failure lists.
    virtual void ListsChanged() = 0;
    virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    // The error pane shown and the log page in front.
    virtual void ShowErrors() = 0;
    // The unattended run ended without failures: the window closes once the handler returned.
    virtual void RequestClose() = 0;
    // The run is over: the save commands may be used.
    virtual void Finished() = 0;
};

// One send run of a list of built mails, without a display: after the start delay the mails go out
// in batches, each over a new connection (after the POP log-in when the server asks for one), with
// a wait between batches; each mail moves from the waiting queue to the success or the failure
// list. Every step is one timer event, so the window stays responsive between them. A cancel, at
// any time, ends the run in its finished state with the mails still waiting left unsent.
class TSendMailRun {
public:
    enum class TState { Prepared, Delay, Sending, Waiting, Finished };
    static constexpr int RetryDelayMs = 500;
    // How long mails go out back to back before the window has a turn.
    static constexpr int SliceMs = 10;
    // The longest interval a timer takes.
    static constexpr int MaxTimerMs = 2147483647;

    TSendMailRun(ISendRunSender& sender, ISendRunHost& host, ISendRunScheduler& scheduler,
                 const TConfigFile& settings, bool unattended);
    // Waits until every record queued for the CSV send logs is written.
    ~TSendMailRun();
    TSendMailRun(const TSendMailRun&) = delete;
    TSendMailRun& operator=(const TSendMailRun&) = delete;

    // The mails (position = mail index) and the project, which must have a selected server (raises
    // Exception otherwise); the project is not owned and must outlive the run.
    void Setup(const std::vector<TRowMailData>& mails, const TProject& project, int waitSeconds,
               int batchSize);
    // Starts the delay; the run goes on by itself through the timers.
    void Start();
    void OnTimer(TSendRunTimer timer);
    // The user's cancel; a second one does nothing.
    void Cancel();

    bool IsCancelled() const { return FCancelled; }
    bool IsFinished() const { return FState == TState::Finished; }
    TState GetState() const { return FState; }
    // False after a cancel and whenever an error text was recorded.
    bool IsSendSucceeded() const { return !FCancelled && FErrorMessages.isEmpty(); }

    const std::vector<TRowMailData>& GetMails() const { return FMails; }
    const std::deque<int>& GetWaiting() const { return FWaiting; }
    const std::vector<int>& GetSuccess() const { return FSuccess; }
    const std::vector<int>& GetFailure() const { return FFailure; }
    const QStringList& GetErrorMessages() const { return FErrorMessages; }
    int GetWaitSeconds() const { return FWaitSeconds; }
    int GetWaitMs() const { return FWaitMs; }
    int GetBatchSize() const { return FBatchSize; }
    const TMailServerConfig& GetServer() const;

    // "メール送信中(count - handled)".
    static QString SendingStatus(int count, int handled);
    // seconds × 1000, at most MaxTimerMs.
    static int SecondsToTimerMs(qint64 seconds);

private:
    enum class TStep { None, Pop, Smtp, Mail, End };

    void BeginTick();
    void BeginConnection();
    void BeginSmtp();
    void Step();
    void StepPop();
    void StepSmtp();
    void StepMail();
    // The mail at the current index; whether the connection takes the next one. A mail that found
    // the connection gone stays at the current index, to go again once.
    bool SendMail();
    // Where a batch ends: over when every mail was handled or the run was cancelled.
    void EndBatch(bool over);
    void EndRun();
    bool AttemptsUsedUp() const;
    // The error text and the continue question once the attempts are used up.
    void GiveUpConnection(const QString& failure, const QString& message);
    void Schedule(TStep step, int ms = 0);
    void AddLog(const QString& line);
    void AddErrorMessage(const QString& text);
    void AddSuccessMail(int index);
    void AddFailureMail(int index);
    void StartLogWriters();
    void FlushLogWriters();
    void FinishLogWriters();
    void WaitForLogWriters();
    // Reports the records the CSV send logs could not take, and puts what their writers mended in
    // the files into the protocol log.
    void ReportLogFailures();
    const IMailData& Mail(int index) const { return *FMails[size_t(index)].second; }

    ISendRunSender& FSender;
    ISendRunHost& FHost;
    ISendRunScheduler& FScheduler;
    const TConfigFile& FSettings;
    bool FUnattended;
    const TProject* FProject = nullptr;

    std::vector<TRowMailData> FMails;
    std::deque<int> FWaiting;
    std::vector<int> FSuccess;
    std::vector<int> FFailure;
    QStringList FErrorMessages;
    bool FCancelled = false;
    int FCurrentIndex = 0;
    int FWaitSeconds = MaxTimerMs;
    int FWaitMs = MaxTimerMs;
    int FBatchSize = MaxTimerMs;

    TState FState = TState::Prepared;
    TStep FStep = TStep::None;
    int FAttempt = 0;
    int FBatchEnd = 0;
    bool FInStep = false;
    // The mail that went again after it found the connection gone.
    int FResentIndex = -1;
    qint64 FDelayStart = 0;
    int FDelayMs = 0;
    bool FLogFailed = false;

    std::shared_ptr<TLogFailureList> FLogFailures;
    std::unique_ptr<TLogThread> FSuccessLog;
    std::unique_ptr<TLogThread> FFailureLog;
    // Writers of ended batches still writing their queues.
    std::vector<std::unique_ptr<TLogThread>> FEndedLogs;
};
