#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "mail/model/MailData.h"
#include "mail/net/SendMailEventLog.h"
#include "ui/sendrun/LogLines.h"
#include "ui/sendrun/SendMailRun.h"
#include "ui/sendrun/SendRunSender.h"

namespace Ui {
class TFormSendMail;
}
class QFile;
class QMenu;
class QTimer;
class QTreeView;
class TConfigFile;
class TFormSendMailEvent;
class TFrameMailPreview;
class TLogLinesModel;
class TProject;
class TSendMailListModel;
class TSendMailerIndy10;

// The modal window "メール送信" that sends a prepared list of mails: the start delay, the batches
// and their waits, the three lists of waiting, sent and failed mails, the protocol log, and once the
// run is over the commands that save the log and the rows of each group. The run itself is a
// TSendMailRun; the window shows it, batching its updates per turn of the event loop.
class TFormSendMail : public QDialog,
                      public TSendMailEventLog,
                      private ISendRunHost,
                      private ISendRunScheduler {
    Q_OBJECT
public:
    // Raises the version reader's exception when the program's version cannot be read.
    TFormSendMail(QWidget* owner, bool unattended, TConfigFile& settings);
    ~TFormSendMail() override;

    // Once before the window is shown; the project must have a selected server and outlive the
    // window.
    void Setup(const std::vector<TRowMailData>& mails, const TProject& project, int waitSeconds,
               int batchSize);
    bool IsSendSucceeded() const { return FRun->IsSendSucceeded(); }
    bool IsFinished() const { return FRun->IsFinished(); }
    // The positions in the mails of Setup that were sent.
    const std::vector<int>& GetSuccess() const { return FRun->GetSuccess(); }
    const std::vector<int>& GetFailure() const { return FRun->GetFailure(); }

    // One line of the protocol log: the pane and the ".LOG" file.
    void AddLog(const QString& line) override;
    void SaveLogToFile(const QString& fileName, const QStringList& lines);
    void ShowSaveRowsDialog(int groupMask);

    // A close while the run goes on is its cancel; the window stays open with the run finished.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // ISendRunHost
    void AddErrorMessage(const QString& text) override;
    void SetStatus(const QString& text) override;
    void SetSendingStatus(int count, int handled) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void ShowStatusPanel(bool visible) override;
    void ListsChanged() override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void ShowErrors() override;
    void RequestClose() override;
    void Finished() override;
    // ISendRunScheduler
    qint64 MonotonicMs() const override;
    QDateTime LocalNow() const override;
    void StartTimer(TSendRunTimer timer, int ms) override;
    void StopTimer(TSendRunTimer timer) override;

    void CreateTimers();
    void CreateActions();
    void CreateLists();
    void ApplicationIdle();
    void ActionCancelExecute();
    // Brings the pending log lines, status, progress and lists into the controls.
    void Flush();
    void ScheduleFlush();
    void FitColumns(int page);
    void UpdateWaitingCaption();
    void SetFinishedState();
    void ShowListedMail(int page);
    void PageLogChange(int index);
    void PopupMenuLogPopup(const QPoint& position);
    void ActionLogCopyExecute();
    void ActionLogSaveToFileAllExecute();
    void ActionLogSaveToFileRangeExecute();
    void ActionLogOpenSaveDirExecute();
    void ActionButtonSaveToCsvExecute();
    bool AskLogFileName(QString& fileName);
    // The selected lines of the log pane, in the log's order.
    QStringList SelectedLogLines() const;
    bool IsLogAtEnd() const;
    void ScrollLogToEnd();
    void WriteLogFile(const TLogLines& lines);
    QTreeView& ListView(int page) const;
    TFrameMailPreview& Frame(int page) const;

    std::unique_ptr<Ui::TFormSendMail> FUi;
    TConfigFile& FSettings;
    const TProject* FProject = nullptr;
    // Before the sender, so the sender goes first and never reaches a listener that is gone.
    std::unique_ptr<TFormSendMailEvent> FListener;
    std::unique_ptr<TSendMailerIndy10> FSender;
    std::unique_ptr<TSendRunSender> FRunSender;
    std::unique_ptr<QFile> FLogFile;
    std::unique_ptr<TSendMailRun> FRun;
    QElapsedTimer FClock;
    std::map<TSendRunTimer, QTimer*> FTimers;
    QTimer* FFlushTimer = nullptr;
    bool FIdleDone = false;
    bool FLogFollowsEnd = true;
    bool FLogBehind = false;  // lines came while the pane was hidden and following

    // Waiting to be shown at the next flush.
    TLogLines FPendingLog;
    QString FPendingStatus;
    int FPendingCount = -1;
    int FPendingHandled = -1;
    int FPendingMaximum = -1;
    int FPendingPosition = -1;
    bool FListsChanged = false;

    TSendMailListModel* FModels[3] = {};
    TLogLinesModel* FLogModel = nullptr;
    QMenu* FPopupMenuLog = nullptr;
    QMenu* FPopupMenuBtnSaveToCsv = nullptr;
};
