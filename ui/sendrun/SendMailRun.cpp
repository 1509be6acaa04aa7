#include "ui/sendrun/SendMailRun.h"

#include <QScopeGuard>
#include <algorithm>
#include <numeric>

#include "mail/mime/IdException.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/LogThread.h"
#include "mail/project/Project.h"
#include "platform/Exception.h"
#include "ui/common/SlotGuard.h"
#include "ui/sendrun/SendRunSender.h"

TSendMailRun::TSendMailRun(ISendRunSender& sender, ISendRunHost& host, ISendRunScheduler& scheduler,
                           const TConfigFile& settings, bool unattended)
    : FSender(sender),
      FHost(host),
      FScheduler(scheduler),
      FSettings(settings),
      FUnattended(unattended),
      FLogFailures(std::make_shared<TLogFailureList>()) {
    FSender.SetCancel([this] { return FCancelled; });
}

TSendMailRun::~TSendMailRun() {
    FSender.SetCancel({});
    WaitForLogWriters();
}

// Clamping before the multiplication keeps huge values from overflowing: 5 gives 5000, a negative
// value 0, and anything above the limit MaxTimerMs.
int TSendMailRun::SecondsToTimerMs(qint64 seconds) {
    return int(std::clamp<qint64>(seconds, 0, MaxTimerMs) * 1000 > MaxTimerMs
                   ? MaxTimerMs
                   : std::max<qint64>(seconds, 0) * 1000);
}

QString TSendMailRun::SendingStatus(int count, int handled) {
    return QStringLiteral("メール送信中(%1 - %2)").arg(count).arg(handled);
}

// Needs a project with a selected server; Setup refuses one without.
const TMailServerConfig& TSendMailRun::GetServer() const {
    return *FProject->GetNamedMailServerConfigList().GetSelectedItem();
}

void TSendMailRun::Setup(const std::vector<TRowMailData>& mails, const TProject& project, int waitSeconds,
                         int batchSize) {
    // Checked before any member changes, so a refused Setup leaves the run as it was.
    if (!project.GetNamedMailServerConfigList().GetSelectedItem())
        throw Exception(QStringLiteral("送信に使うメールサーバが選択されていません。"));
    FMails = mails;
    // Only the pointer is kept: the project must outlive the run and is read again at each step.
    FProject = &project;
    FWaiting.resize(FMails.size());
    // Three mails give 0, 1, 2. The waiting list has to stay in sending order, because a handled
    // mail is removed by popping the front.
    std::iota(FWaiting.begin(), FWaiting.end(), 0);
    FWaitSeconds = std::max(waitSeconds, 0);
    FWaitMs = SecondsToTimerMs(FWaitSeconds);
    // As the settings read it: below 1 is no limit, never a batch without mails.
    FBatchSize = batchSize < 1 ? MaxTimerMs : batchSize;
    FHost.ListsChanged();
}

void TSendMailRun::Start() {
    if (FState != TState::Prepared || FCancelled)
        return;
    FHost.SetStatus(QStringLiteral("メール送信準備中"));
    const int seconds = FSettings.GetSendCancelSecond();
    FHost.SetStatus(QStringLiteral("送信キャンセル可能待ち時間中(%1秒)").arg(seconds));
    // No delay still means 1 ms, so sending begins from the timer and not inside Start.
    FDelayMs = seconds == 0 ? 1 : SecondsToTimerMs(seconds);
    FHost.SetProgressMaximum(FDelayMs);
    FHost.SetProgressPosition(0);
    FHost.ShowStatusPanel(true);
    FDelayStart = FScheduler.MonotonicMs();
    FState = TState::Delay;
    FScheduler.StartTimer(TSendRunTimer::Progress, 200);
    FScheduler.StartTimer(TSendRunTimer::Delay, FDelayMs);
}

void TSendMailRun::OnTimer(TSendRunTimer timer) {
    switch (timer) {
        case TSendRunTimer::Progress:
            if (FState == TState::Delay)
                FHost.SetProgressPosition(
                    int(std::clamp<qint64>(FScheduler.MonotonicMs() - FDelayStart, 0, FDelayMs)));
            break;
        case TSendRunTimer::Delay:
            // Stopped first, so the delay ends once even if the scheduler's timers repeat.
            FScheduler.StopTimer(TSendRunTimer::Progress);
            FScheduler.StopTimer(TSendRunTimer::Delay);
            if (FState != TState::Delay || FCancelled)
                return;
            FHost.SetStatus(QStringLiteral("キャンセル待ち時間終了"));
            // The progress bar changes its scale here from milliseconds to mails.
            FHost.SetProgressMaximum(int(FMails.size()));
            FHost.SetProgressPosition(0);
            BeginTick();
            break;
        case TSendRunTimer::Wait:
            FScheduler.StopTimer(TSendRunTimer::Wait);
            if (FState == TState::Waiting && !FCancelled)
                BeginTick();
            break;
        case TSendRunTimer::Step:
            Step();
            break;
    }
}

void TSendMailRun::Cancel() {
    if (FCancelled || FState == TState::Finished)
        return;
    FCancelled = true;
    FScheduler.StopTimer(TSendRunTimer::Wait);
    FHost.ShowStatusPanel(false);
    AddLog(QStringLiteral("キャンセルされました。"));
    // A step in progress (its wait on the server ends at once) ends the run; otherwise it ends at
    // the next turn, whatever was due, so the rows can be saved and the window closed.
    if (!FInStep) {
        FScheduler.StopTimer(TSendRunTimer::Delay);
        FScheduler.StopTimer(TSendRunTimer::Progress);
        Schedule(TStep::End);
    }
}

void TSendMailRun::BeginTick() {
    FState = TState::Sending;
    StartLogWriters();
    FHost.SetStatus(QStringLiteral("メール送信準備中"));
    AddLog(QStringLiteral("-------------------"));
    AddLog(TLogData::FormatDate(FScheduler.LocalNow()));
    // Added in 64 bits, since an unlimited batch size could overflow an int. With 250 mails,
    // batches of 100 and index 200, the end is 250, not 300.
    FBatchEnd = int(std::min<qint64>(qint64(FMails.size()), qint64(FCurrentIndex) + FBatchSize));
    BeginConnection();
}

// Used for a new batch and after a lost connection, so the POP login is repeated before each new
// SMTP connection.
void TSendMailRun::BeginConnection() {
    if (GetServer().GetUsePopBeforeSmtp()) {
        AddLog(QStringLiteral("Pop Before SMTPの認証中です。"));
        FAttempt = 1;
        Schedule(TStep::Pop);
    } else {
        BeginSmtp();
    }
}

void TSendMailRun::BeginSmtp() {
    AddLog(QStringLiteral("SMTPサーバに接続します。"));
    FAttempt = 1;
    Schedule(TStep::Smtp);
}

// Only one step is pending at a time; a later call replaces the earlier one, which is how Cancel
// puts the end in place of other work.
void TSendMailRun::Schedule(TStep step, int ms) {
    FStep = step;
    FScheduler.StartTimer(TSendRunTimer::Step, ms);
}

void TSendMailRun::Step() {
    FScheduler.StopTimer(TSendRunTimer::Step);
    const TStep step = std::exchange(FStep, TStep::None);
    FInStep = true;
    const auto stepDone = qScopeGuard([this] { FInStep = false; });
    if (step == TStep::End) {
        if (FState != TState::Finished)
            EndRun();
        return;
    }
    if (FState != TState::Sending || step == TStep::None)
        return;
    if (FCancelled) {
        EndBatch(true);
        return;
    }
    switch (step) {
        case TStep::Pop:
            StepPop();
            break;
        case TStep::Smtp:
            StepSmtp();
            break;
        case TStep::Mail:
            StepMail();
            break;
        default:
            break;
    }
}

// FAttempt starts at 1, so a retry count of 2 allows three tries: 3 > 2 gives up. With 0 the first
// failure gives up.
bool TSendMailRun::AttemptsUsedUp() const {
    return FAttempt > FProject->GetConnectionRetryCount();
}

void TSendMailRun::GiveUpConnection(const QString& failure, const QString& message) {
    AddErrorMessage(failure + QStringLiteral("\r\n") + message);
    const TModalResult answer = FHost.MessageDlg(failure + QStringLiteral("\r\n処理を継続しますか？"),
                                                 TMsgDlgType::Warning, TMsgDlgButtons::YesNoCancel);
    // Yes: the same batch again after the wait; anything else ends the run.
    if (answer != TModalResult::Yes)
        FCancelled = true;
    EndBatch(FCancelled);
}

void TSendMailRun::StepPop() {
    const TMailServerConfig& server = GetServer();
    const QString failure = QStringLiteral("Pop Before SMTPの認証に失敗しました。");
    try {
        FSender.ConnectPop(server.GetPopServer(), server.GetPopServerPort(), server.GetPopUserID(),
                           server.GetPopUserPassword(), server.GetPopBeforeSmtpTime());
    } catch (...) {
        if (FCancelled) {
            EndBatch(true);  // no question after a cancel
        } else if (AttemptsUsedUp()) {
            GiveUpConnection(failure, FailureMessage(std::current_exception()));
        } else {
            AddLog(failure + QStringLiteral("再試行します。"));
            ++FAttempt;
            Schedule(TStep::Pop, RetryDelayMs);
        }
        return;
    }
    AddLog(QStringLiteral("Pop Before SMTPの認証に成功しました。"));
    BeginSmtp();
}

void TSendMailRun::StepSmtp() {
    const QString failure = QStringLiteral("SMTPサーバの接続に失敗しました。");
    try {
        FSender.Connect();
    } catch (...) {
        if (FCancelled) {
            EndBatch(true);  // no question after a cancel
        } else if (AttemptsUsedUp()) {
            GiveUpConnection(failure, FailureMessage(std::current_exception()));
        } else {
            AddErrorMessage(failure + QStringLiteral("再試行します。"));
            ++FAttempt;
            Schedule(TStep::Smtp, RetryDelayMs);
        }
        return;
    }
    AddLog(QStringLiteral("SMTPサーバに接続しました。"));
    Schedule(TStep::Mail);
}

void TSendMailRun::StepMail() {
    // Mails go out back to back for one slice, then the window has its turn. The send-log
    // writers get the slice's records together.
    const auto flush = qScopeGuard([this] { FlushLogWriters(); });
    const qint64 sliceEnd = FScheduler.MonotonicMs() + SliceMs;
    for (;;) {
        if (FCancelled || FCurrentIndex >= FBatchEnd) {
            EndBatch(FCurrentIndex >= int(FMails.size()));
            return;
        }
        // A connection closed after a failure, by the sender or by the server, takes no more
        // mails: the next one goes over a new connection.
        if (!SendMail() && !FCancelled && FCurrentIndex < FBatchEnd) {
            BeginConnection();
            return;
        }
        if (FScheduler.MonotonicMs() >= sliceEnd)
            break;
    }
    Schedule(TStep::Mail);
}

bool TSendMailRun::SendMail() {
    const int index = FCurrentIndex;
    AddLog(QString::number(index + 1) + QStringLiteral("通目のメールを送信します。"));
    FHost.SetSendingStatus(int(FMails.size()), index);
    QString failure;
    try {
        // The next mail of the batch is built while the server answers this one.
        FSender.Send(Mail(index), FProject->GetCodePage(),
                     index + 1 < FBatchEnd ? &Mail(index + 1) : nullptr);
    } catch (const EIdConnectionGone& e) {
        // Nothing of the mail reached the server: it stays waiting and goes once more, over a new
        // connection.
        if (FCancelled)
            return false;
        if (std::exchange(FResentIndex, index) != index) {
            AddLog(QStringLiteral("SMTPサーバとの接続が切れていました。新しい接続で送信し直します。\r\n") +
                   e.Message());
            return false;
        }
        failure = e.Message();
    } catch (...) {
        failure = FailureMessage(std::current_exception());
    }
    if (failure.isNull()) {
        AddSuccessMail(index);
    } else {
        AddErrorMessage(QStringLiteral("送信に失敗しました。\r\n") + failure);
        AddFailureMail(index);
    }
    FHost.SetProgressPosition(index + 1);
    ++FCurrentIndex;
    return FSender.IsConnected();
}

// The writers are told to finish but not waited for, so the window is not held up; what they fail
// to write later is reported by a later call.
void TSendMailRun::EndBatch(bool over) {
    FinishLogWriters();
    ReportLogFailures();
    if (over || FCancelled) {
        EndRun();
        return;
    }
    FState = TState::Waiting;
    FHost.SetStatus(QStringLiteral("メール送信待機中(待機時間 %1秒)").arg(FWaitSeconds));
    FScheduler.StartTimer(TSendRunTimer::Wait, FWaitMs);
}

void TSendMailRun::EndRun() {
    FState = TState::Finished;
    FScheduler.StopTimer(TSendRunTimer::Step);
    const QString done = QStringLiteral("送信処理を終了しました。");
    AddLog(done);
    FHost.SetStatus(done);
    // Every record of the send logs is on disk, or reported, before the run counts as over.
    WaitForLogWriters();
    ReportLogFailures();
    if (FFailure.empty() && !FLogFailed) {
        // An unattended run closes by itself only if every mail and log record went through;
        // otherwise it too shows the warning and the errors.
        if (FUnattended)
            FHost.RequestClose();
        else
            FHost.MessageDlg(done, TMsgDlgType::Information, TMsgDlgButtons::Ok);
    } else {
        FHost.MessageDlg(FFailure.empty()
                             ? done + QStringLiteral("\n送信ログに書き込めなかった記録があります。")
                             : done + QStringLiteral("\n送信に失敗したメールがあります。"),
                         TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        FHost.ShowErrors();
    }
    FHost.Finished();
}

void TSendMailRun::AddLog(const QString& line) {
    FHost.AddLog(line);
}

void TSendMailRun::AddErrorMessage(const QString& text) {
    FErrorMessages << text;
    FHost.AddErrorMessage(text);
    AddLog(text);
}

void TSendMailRun::AddSuccessMail(int index) {
    FWaiting.pop_front();
    FSuccess.push_back(index);
    FHost.ListsChanged();
    if (FSuccessLog)
        FSuccessLog->AddMail(FScheduler.LocalNow(), FMails[size_t(index)].second);
}

void TSendMailRun::AddFailureMail(int index) {
    FWaiting.pop_front();
    FFailure.push_back(index);
    FHost.ListsChanged();
    if (FFailureLog)
        FFailureLog->AddMail(FScheduler.LocalNow(), FMails[size_t(index)].second);
}

void TSendMailRun::StartLogWriters() {
    if (!FSettings.GetIsLogCsv())
        return;
    // The writers of the batch before may still be writing to the same files: the records stay in
    // the order the mails were handled.
    WaitForLogWriters();
    FSuccessLog = std::make_unique<TLogThread>(FSettings.GetSuccessMailLogFileName(), FLogFailures);
    FFailureLog = std::make_unique<TLogThread>(FSettings.GetErrorMailLogFileName(), FLogFailures);
}

void TSendMailRun::FlushLogWriters() {
    for (const std::unique_ptr<TLogThread>* writer : {&FSuccessLog, &FFailureLog}) {
        if (*writer)
            (*writer)->Flush();
    }
}

// Moving a writer out leaves its pointer null, so a repeated call skips it and no further mail is
// added to it.
void TSendMailRun::FinishLogWriters() {
    for (std::unique_ptr<TLogThread>* writer : {&FSuccessLog, &FFailureLog}) {
        if (*writer) {
            (*writer)->SetFinishAddingLogData(true);
            FEndedLogs.push_back(std::move(*writer));
        }
    }
}

// Blocks until the ended writers are done; with none left it returns at once, so the repeated
// calls from StartLogWriters, EndRun and the destructor do no harm.
void TSendMailRun::WaitForLogWriters() {
    FinishLogWriters();
    for (const std::unique_ptr<TLogThread>& writer : FEndedLogs)
        writer->WaitFor();
    FEndedLogs.clear();
}

void TSendMailRun::ReportLogFailures() {
    for (const QString& note : FLogFailures->TakeNotes())
        AddLog(note);
    const QStringList failures = FLogFailures->Take();
    for (const QString& failure : failures)
        AddErrorMessage(failure);
    FLogFailed = FLogFailed || !failures.isEmpty();
}
