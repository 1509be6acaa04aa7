#include "ui/sendrun/FormSendMail.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>

#include "mail/net/FormSendMailEvent.h"
#include "mail/net/SendMailerIndy10.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "text/encoding/StringUtils.h"
#include "text/system/kAppInfo.h"
#include "ui/common/ActionButton.h"
#include "ui/common/CursorHourGlass.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/sendrun/FormSendMailSave.h"
#include "ui/sendrun/FrameMailPreview.h"
#include "ui/sendrun/LogLinesModel.h"
#include "ui/sendrun/SendMailListModel.h"
#include "ui_FormSendMail.h"

namespace {

// How long updates of the lists, the log pane and the status wait to be shown together.
constexpr int FlushMs = 250;
// The characters of the protocol log converted for its file at a time.
constexpr qsizetype LogPieceChars = 16 * 1024;

// The values are the tab positions in PageLog, and the first three also index FModels, ListView
// and Frame. Loops from PageWaiting to PageError rely on the log page coming last.
enum TPage { PageWaiting = 0, PageSuccess = 1, PageError = 2, PageLogIndex = 3 };

// Entries of the version block.
constexpr int FileVersion = 3;
constexpr int ProductName = 9;

// Only whole CR LF pairs change, so "a\r\nb" becomes "a\nb" and a lone CR or LF stays.
QString PaneText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

TFormSendMail::TFormSendMail(QWidget* owner, bool unattended, TConfigFile& settings)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormSendMail>()), FSettings(settings) {
    const TkAppInfo appInfo;
    FUi->setupUi(this);
    FClock.start();
    FListener = std::make_unique<TFormSendMailEvent>(this);
    FSender = std::make_unique<TSendMailerIndy10>();
    FSender->SetXMailer(QStringLiteral("%1 ver. %2")
                            .arg(appInfo.GetVersionInfo(ProductName), appInfo.GetVersionInfo(FileVersion)));
    FSender->GetAntiFreeze().SetPump([] { QCoreApplication::processEvents(); });
    FSender->AddListener(FListener.get());
    FRunSender = std::make_unique<TSendRunSender>(*FSender);
    if (settings.IsLogAutoSave())
        FLogFile = TConfigFile::CreateLogFileStream(FSender->GetAntiFreeze().GetPump());
    ISendRunHost& host = *this;
    ISendRunScheduler& scheduler = *this;
    FRun = std::make_unique<TSendMailRun>(*FRunSender, host, scheduler, settings, unattended);

    CreateTimers();
    CreateLists();
    CreateActions();
    FLogModel = new TLogLinesModel(this);
    FUi->MemoLog->setModel(FLogModel);
    FUi->PageLog->setCurrentIndex(PageWaiting);
    FUi->FrameMailPreviewSuccess->Clear();
    FUi->FrameMailPreviewError->Clear();
    FUi->GroupBoxErrorMessage->setVisible(false);
    SetHint(FUi->GroupBoxErrorMessage, QStringLiteral("エラーメッセージを表示します。"));
    const QString pageHints[] = {QStringLiteral("送信待ちメール|送信されていないメールの一覧です。"),
                                 QStringLiteral("送信成功メール|送信したメールの一覧です。"),
                                 QStringLiteral("送信失敗メール|送信できなかったメールの一覧です。"),
                                 QStringLiteral("メール送信ログ|メール送信処理のログを表示します。")};
    for (int page = 0; page < 4; ++page) {
        FUi->PageLog->setTabToolTip(page, THint::Parse(pageHints[page]).Short);
        SetHint(FUi->PageLog->widget(page), pageHints[page]);
    }
    connect(FUi->PageLog, &QTabWidget::currentChanged, this,
            GuardedSlot(this, [this](int index) { PageLogChange(index); }));
    // The menus are windows of their own: their actions' tips are shown here too.
    for (QWidget* window : {static_cast<QWidget*>(this), static_cast<QWidget*>(FPopupMenuLog),
                            static_cast<QWidget*>(FPopupMenuBtnSaveToCsv)})
        ShowStatusTips(*window, *FUi->StatusBar1);
}

// Lines that arrived after the last flush still go to the file here. Once the run has finished the
// file is already closed and this does nothing.
TFormSendMail::~TFormSendMail() {
    WriteLogFile(FPendingLog);
}

// All four run timers end in the run's OnTimer, told apart by their kind. Only Progress repeats;
// the others fire once for each start. The flush timer belongs to the window alone and never
// reaches the run.
void TFormSendMail::CreateTimers() {
    const std::pair<TSendRunTimer, const char*> timers[] = {{TSendRunTimer::Delay, "TimerCancel"},
                                                            {TSendRunTimer::Progress, "TimerCancelProgress"},
                                                            {TSendRunTimer::Wait, "TimerSendMail"},
                                                            {TSendRunTimer::Step, "TimerSendStep"}};
    for (const auto& [kind, name] : timers) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setSingleShot(kind != TSendRunTimer::Progress);
        timer->setTimerType(Qt::PreciseTimer);
        // The init capture copies the kind, since a structured binding cannot be captured by name
        // before C++20.
        connect(timer, &QTimer::timeout, this,
                GuardedSlot(this, [this, which = kind] { FRun->OnTimer(which); }));
        FTimers[kind] = timer;
    }
    FTimers[TSendRunTimer::Progress]->setInterval(200);
    FFlushTimer = new QTimer(this);
    FFlushTimer->setSingleShot(true);
    connect(FFlushTimer, &QTimer::timeout, this, [this] { Flush(); });
}

void TFormSendMail::CreateLists() {
    for (int page = PageWaiting; page <= PageError; ++page) {
        FModels[page] = new TSendMailListModel(FRun->GetMails(), this);
        QTreeView& view = ListView(page);
        view.setModel(FModels[page]);
        view.header()->setResizeContentsPrecision(20);  // about the rows in sight
        view.header()->setStretchLastSection(false);
        // A click on the row that is already current changes no row, so it needs its own
        // connection to show the mail again. The connection below serves the keyboard and the row
        // set by PageLogChange.
        connect(&view, &QAbstractItemView::clicked, this,
                GuardedSlot(this, [this, page] { ShowListedMail(page); }));
        // setModel gives the view a new selection model, so this must come after it; a connection
        // made earlier would hang on the old one.
        connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                GuardedSlot(this, [this, page] { ShowListedMail(page); }));
    }
}

// Gives the form's actions their hints and handlers, then builds the popup menus from the same
// action objects. Because the actions are shared, enabling one of them takes effect in every menu
// and button that uses it.
void TFormSendMail::CreateActions() {
    const struct {
        QAction* FAction;
        const char* FHint;
        std::function<void()> FExecute;
    } actions[] = {
        {FUi->ActionCancel, "メールの送信処理を中止します。|メールの送信処理を中止します。",
         [this] { ActionCancelExecute(); }},
        {FUi->ActionLogSaveToFileAll, "ログをファイルに保存します。|ログをファイルに保存します。",
         [this] { ActionLogSaveToFileAllExecute(); }},
        {FUi->ActionLogSaveToFileRange,
         "選択されている範囲のログをファイルに保存します。|選択されている範囲のログをファイルに保存します。",
         [this] { ActionLogSaveToFileRangeExecute(); }},
        {FUi->ActionLogCopy, "選択されている文字をコピーします。|選択されている文字をコピーします。",
         [this] { ActionLogCopyExecute(); }},
        {FUi->ActionLogOpenSaveDir, "", [this] { ActionLogOpenSaveDirExecute(); }},
        {FUi->ActionButtonSaveToCsv, "", [this] { ActionButtonSaveToCsvExecute(); }},
        {FUi->ActionSaveToCsv,
         "送信処理完了後に、送信待ちメール・送信成功メール・送信失敗メールのCSVの行をCSVファイルに保存します"
         "。|"
         "送信処理完了後に、送信待ちメール・送信成功メール・送信失敗メールのCSVの行をCSVファイルに保存します"
         "。",
         [this] { ShowSaveRowsDialog(0); }},
        {FUi->ActionWaitingSaveToCsv,
         "メールの送信待ちの行をCSVファイルに保存します。|メールの送信待ちの行をCSVファイルに保存します。",
         [this] { ShowSaveRowsDialog(1); }},
        {FUi->ActionSuccessSaveToCsv,
         "メールの送信に成功した行をCSVファイルに保存します。|"
         "メールの送信に成功した行をCSVファイルに保存します。",
         [this] { ShowSaveRowsDialog(2); }},
        {FUi->ActionFailureSaveToCsv,
         "メールの送信に失敗した行をCSVファイルに保存します。|"
         "メールの送信に失敗した行をCSVファイルに保存します。",
         [this] { ShowSaveRowsDialog(4); }},
    };
    for (const auto& a : actions) {
        SetHint(a.FAction, QString::fromUtf8(a.FHint));
        connect(a.FAction, &QAction::triggered, this, GuardedSlot(this, a.FExecute));
    }
    BindToAction(FUi->BtnCancel, FUi->ActionCancel);
    BindToAction(FUi->BtnSaveToCsv, FUi->ActionButtonSaveToCsv);
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。"));
    SetHint(FUi->BtnClose, QStringLiteral("元の画面に戻ります。|元の画面に戻ります。"));
    connect(FUi->BtnHelp, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { UiServices().ShowHelp(this, 7); }));
    // Closing a QDialog ends in reject, so during a run this button cancels instead of closing.
    connect(FUi->BtnClose, &QPushButton::clicked, this, &QWidget::close);

    FPopupMenuLog = new QMenu(this);
    FPopupMenuLog->setObjectName(QStringLiteral("PopupMenuLog"));
    FPopupMenuLog->addAction(FUi->ActionLogCopy);
    FPopupMenuLog->addSeparator();
    FPopupMenuLog->addAction(FUi->ActionLogSaveToFileAll);
    FPopupMenuLog->addAction(FUi->ActionLogSaveToFileRange);
    FPopupMenuLog->addSeparator();
    FPopupMenuLog->addAction(FUi->ActionLogOpenSaveDir);
    connect(FUi->MemoLog, &QWidget::customContextMenuRequested, this,
            GuardedSlot(this, [this](const QPoint& position) { PopupMenuLogPopup(position); }));

    // The entries stand in page order, as the loop below picks them by page number.
    const std::pair<const char*, QAction*> listMenus[] = {
        {"PopupMenuListViewWaiting", FUi->ActionWaitingSaveToCsv},
        {"PopupMenuListViewSuccess", FUi->ActionSuccessSaveToCsv},
        {"PopupMenuListViewError", FUi->ActionFailureSaveToCsv}};
    for (int page = PageWaiting; page <= PageError; ++page) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(listMenus[page].first));
        menu->addAction(listMenus[page].second);
        QTreeView& view = ListView(page);
        // Item views report the position in viewport coordinates, so the viewport does the
        // mapping; mapping through the view itself would be off by its header and frame.
        connect(&view, &QWidget::customContextMenuRequested, menu, [menu, &view](const QPoint& position) {
            menu->popup(view.viewport()->mapToGlobal(position));
        });
    }

    FPopupMenuBtnSaveToCsv = new QMenu(this);
    FPopupMenuBtnSaveToCsv->setObjectName(QStringLiteral("PopupMenuBtnSaveToCsv"));
    FPopupMenuBtnSaveToCsv->addAction(FUi->ActionSaveToCsv);
    FPopupMenuBtnSaveToCsv->addSeparator();
    FPopupMenuBtnSaveToCsv->addAction(FUi->ActionLogSaveToFileAll);
}

// The page must be 0 to 2. PageLogIndex has no list and would read past the array, which is why
// PageLogChange returns early for it.
QTreeView& TFormSendMail::ListView(int page) const {
    QTreeView* views[] = {FUi->ListViewWaiting, FUi->ListViewSuccess, FUi->ListViewError};
    return *views[page];
}

TFrameMailPreview& TFormSendMail::Frame(int page) const {
    TFrameMailPreview* frames[] = {FUi->FrameMailPreviewWaiting, FUi->FrameMailPreviewSuccess,
                                   FUi->FrameMailPreviewError};
    return *frames[page];
}

void TFormSendMail::Setup(const std::vector<TRowMailData>& mails, const TProject& project, int waitSeconds,
                          int batchSize) {
    // The pointer may be null at this point. It is dereferenced only after the run's Setup has
    // raised for that case, so the two calls must keep their order.
    const TNamedMailServerConfig* server = project.GetNamedMailServerConfigList().GetSelectedItem();
    FRun->Setup(mails, project, waitSeconds, batchSize);  // raises without a selected server
    FProject = &project;
    FSender->SetSmtp(server->GetSmtpServer(), server->GetSmtpServerPort(), server->GetSmtpAuthType(),
                     server->GetSmtpUserID(), server->GetSmtpPassword());
    // The name is appended to the present title, so a second call would add a second name.
    setWindowTitle(windowTitle() + u' ' + server->GetName());
    FTimers[TSendRunTimer::Wait]->setInterval(FRun->GetWaitMs());
    // Shows what the run reported during its Setup at once, without waiting for the flush timer.
    Flush();
}

void TFormSendMail::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can get several show events, for instance when it is hidden and shown again; the
    // flag lets only the first one start the run.
    if (std::exchange(FIdleDone, true))
        return;
    // Once the window has been painted.
    QTimer::singleShot(0, this, GuardedSlot(this, [this] { ApplicationIdle(); }));
}

void TFormSendMail::ApplicationIdle() {
    FRun->Start();
    Flush();
}

void TFormSendMail::ActionCancelExecute() {
    FRun->Cancel();
}

// Escape, the title bar and BtnClose all arrive here. During a run the base method is not called,
// so the dialog stays open, and only a further close after the end gets through. RequestClose uses
// accept and does not pass this check.
void TFormSendMail::reject() {
    if (!FRun->IsFinished()) {
        FRun->Cancel();
        return;
    }
    QDialog::reject();
}

void TFormSendMail::AddLog(const QString& line) {
    FPendingLog.Append(line);
    ScheduleFlush();
}

void TFormSendMail::WriteLogFile(const TLogLines& lines) {
    if (!FLogFile || lines.IsEmpty())
        return;
    // Converted a piece at a time, so that the lines are held once more only in the file's code.
    QByteArray bytes;
    QString piece;
    for (qsizetype i = 0; i < lines.Size(); ++i) {
        piece += lines.Line(i) + QStringLiteral("\r\n");
        if (piece.size() >= LogPieceChars || i + 1 == lines.Size())
            bytes += TStringUtils::UnicodeToAnsi(std::exchange(piece, {}), 0);
    }
    if (FLogFile->write(bytes) == bytes.size() && FLogFile->flush())
        return;
    // The run goes on without its file, but says so.
    const QString failure = QStringLiteral("ログファイル「%1」に書き込めませんでした。(%2)")
                                .arg(FLogFile->fileName(), FLogFile->errorString());
    FLogFile.reset();
    TLogLines line;
    line.Append(failure);
    FLogModel->Append(line);
}

void TFormSendMail::AddErrorMessage(const QString& text) {
    FUi->MemoErrorMessage->appendPlainText(PaneText(text));
}

// A fixed text and a sending count exclude each other: each setter clears the other's pending
// value, so the latest call wins at the flush.
void TFormSendMail::SetStatus(const QString& text) {
    FPendingStatus = text;
    FPendingCount = -1;
    ScheduleFlush();
}

// Only the numbers are kept; the text is composed at the flush, so counts replaced before then
// cost no formatting.
void TFormSendMail::SetSendingStatus(int count, int handled) {
    FPendingStatus = QString();
    FPendingCount = count;
    FPendingHandled = handled;
    ScheduleFlush();
}

// A new maximum also starts the bar again at 0, and replaces a position still waiting from before.
void TFormSendMail::SetProgressMaximum(int maximum) {
    FPendingMaximum = maximum;
    FPendingPosition = 0;
    ScheduleFlush();
}

void TFormSendMail::SetProgressPosition(int position) {
    FPendingPosition = position;
    ScheduleFlush();
}

void TFormSendMail::ShowStatusPanel(bool visible) {
    FUi->PanelStatus->setVisible(visible);
}

// Only marks the lists as stale. The flush reads them from the run at that time, so many changes
// in one interval cost a single synchronisation.
void TFormSendMail::ListsChanged() {
    FListsChanged = true;
    ScheduleFlush();
}

TModalResult TFormSendMail::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    // The user should see the log and status up to the question before answering it.
    Flush();
    return UiServices().MessageDlg(this, text, type, buttons);
}

void TFormSendMail::ShowErrors() {
    FUi->GroupBoxErrorMessage->setVisible(true);
    FUi->PageLog->setCurrentIndex(PageLogIndex);
}

// Queued, so accept runs after the run's current call has returned. Closing directly could let the
// caller destroy the window and FRun while a method of the run is still on the stack.
void TFormSendMail::RequestClose() {
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

void TFormSendMail::Finished() {
    SetFinishedState();
}

qint64 TFormSendMail::MonotonicMs() const {
    return FClock.elapsed();
}

QDateTime TFormSendMail::LocalNow() const {
    return QDateTime::currentDateTime();
}

void TFormSendMail::StartTimer(TSendRunTimer timer, int ms) {
    // Starting a timer that is already active restarts its count; at throws for a kind that
    // CreateTimers did not make.
    FTimers.at(timer)->start(ms);
}

void TFormSendMail::StopTimer(TSendRunTimer timer) {
    FTimers.at(timer)->stop();
}

// A timer already running is left alone. Updates at 0, 100 and 200 ms are shown together at about
// 250 ms; restarting it each time would put the display off for as long as updates keep coming.
void TFormSendMail::ScheduleFlush() {
    if (!FFlushTimer->isActive())
        FFlushTimer->start(FlushMs);
}

void TFormSendMail::Flush() {
    FFlushTimer->stop();
    if (!FPendingLog.IsEmpty()) {
        // The file gets the lines as the protocol has them, the pane with LF line breaks.
        WriteLogFile(FPendingLog);
        // The pane follows the end of the log unless the user has scrolled away from it. A hidden
        // pane is laid out, over all its lines, only once its page is shown: until it has been
        // brought to its end there, it is behind, not scrolled away.
        const bool visible = FUi->MemoLog->isVisible();
        if (visible && !FLogBehind)
            FLogFollowsEnd = IsLogAtEnd();
        FLogModel->Append(FPendingLog);
        if (!visible)
            FLogBehind = FLogFollowsEnd;
        else if (FLogFollowsEnd)
            ScrollLogToEnd();
        FPendingLog.Clear();
    }
    if (!FPendingStatus.isNull())
        FUi->LabelStatus->setText(std::exchange(FPendingStatus, QString()));
    else if (FPendingCount >= 0)
        FUi->LabelStatus->setText(
            TSendMailRun::SendingStatus(std::exchange(FPendingCount, -1), FPendingHandled));
    if (FPendingMaximum >= 0)
        FUi->ProgressBarSend->setMaximum(std::exchange(FPendingMaximum, -1));
    if (FPendingPosition >= 0)
        FUi->ProgressBarSend->setValue(std::exchange(FPendingPosition, -1));
    if (std::exchange(FListsChanged, false)) {
        const int before[] = {FModels[0]->rowCount(), FModels[1]->rowCount(), FModels[2]->rowCount()};
        FModels[PageWaiting]->Sync(FRun->GetWaiting());
        FModels[PageSuccess]->Sync(FRun->GetSuccess());
        FModels[PageError]->Sync(FRun->GetFailure());
        UpdateWaitingCaption();
        FUi->PageLog->setTabText(PageSuccess,
                                 QStringLiteral("(&B)送信成功メール(%1件)").arg(FRun->GetSuccess().size()));
        FUi->PageLog->setTabText(PageError,
                                 QStringLiteral("(&C)送信失敗メール(%1件)").arg(FRun->GetFailure().size()));
        // A list sizes its columns when its first rows come; measuring texts at every turn would
        // cost the run more than sending.
        for (int page = PageWaiting; page <= PageError; ++page) {
            if (before[page] == 0 && FModels[page]->rowCount() > 0)
                FitColumns(page);
        }
    }
}

void TFormSendMail::FitColumns(int page) {
    for (int column = 0; column < 3; ++column)
        ListView(page).resizeColumnToContents(column);
}

void TFormSendMail::UpdateWaitingCaption() {
    FUi->PageLog->setTabText(
        PageWaiting, QStringLiteral("(&A)送信待ちメール(%1件)").arg(FModels[PageWaiting]->rowCount()));
}

void TFormSendMail::SetFinishedState() {
    // Must come before the file is dropped, or the last lines of the run would miss it. Lines
    // logged after this point reach only the pane.
    Flush();
    FLogFile.reset();
    FUi->PanelStatus->setVisible(false);
    FUi->ActionCancel->setEnabled(false);
    for (QAction* action : {FUi->ActionButtonSaveToCsv, FUi->ActionSaveToCsv, FUi->ActionLogSaveToFileAll,
                            FUi->ActionLogSaveToFileRange})
        action->setEnabled(true);
    // The menu entry of a group without mails is disabled, as there would be no row to save.
    FUi->ActionWaitingSaveToCsv->setEnabled(!FRun->GetWaiting().empty());
    FUi->ActionSuccessSaveToCsv->setEnabled(!FRun->GetSuccess().empty());
    FUi->ActionFailureSaveToCsv->setEnabled(!FRun->GetFailure().empty());
}

// A row is a position within its group, not within all mails, so the model translates it: the
// first failed mail may be number 7 of the run. Without a current row the page's preview stays as
// it is.
void TFormSendMail::ShowListedMail(int page) {
    const QModelIndex current = ListView(page).currentIndex();
    if (!current.isValid())
        return;
    const int index = FModels[page]->MailIndex(current.row());
    Frame(page).ShowMail(*FRun->GetMails()[size_t(index)].second);
}

void TFormSendMail::PageLogChange(int index) {
    if (index == PageLogIndex && FLogFollowsEnd)
        QTimer::singleShot(0, this, [this] { ScrollLogToEnd(); });
    if (index != PageSuccess && index != PageError)
        return;
    Flush();
    QTreeView& view = ListView(index);
    if (FModels[index]->rowCount() > 0 && !view.selectionModel()->hasSelection())
        view.setCurrentIndex(FModels[index]->index(0, 0));
    ShowListedMail(index);
}

void TFormSendMail::PopupMenuLogPopup(const QPoint& position) {
    // Decided anew at each opening, since both commands work on the selected lines and have
    // nothing to do without them.
    const bool selected = FUi->MemoLog->selectionModel()->hasSelection();
    FUi->ActionLogSaveToFileRange->setEnabled(selected);
    FUi->ActionLogCopy->setEnabled(selected);
    FPopupMenuLog->popup(FUi->MemoLog->viewport()->mapToGlobal(position));
}

void TFormSendMail::ActionLogCopyExecute() {
    const auto cursor = CreateCursorHourGlass();
    UiServices().SetClipboardText(SelectedLogLines().join(u'\n'));
    FUi->StatusBar1->showMessage(QStringLiteral("コピーしました。"));
}

// Returns false when the user gives up the dialog, and fileName is then left untouched.
bool TFormSendMail::AskLogFileName(QString& fileName) {
    TFileDialogRequest request;
    request.Filter = QStringLiteral("ログファイル(*.LOG)|*.LOG|すべてのファイル(*.*)|*.*");
    request.DefaultExt = QStringLiteral("LOG");
    request.OverwritePrompt = true;
    if (!UiServices().GetSaveFileName(this, request))
        return false;
    fileName = request.FileName;
    return true;
}

void TFormSendMail::ActionLogSaveToFileAllExecute() {
    // Lines not yet flushed are missing from the model, and would be missing from the saved file
    // too.
    Flush();
    QString fileName;
    if (!AskLogFileName(fileName))
        return;
    const auto cursor = CreateCursorHourGlass();
    SaveLogToFile(fileName, FLogModel->Lines());
}

void TFormSendMail::ActionLogSaveToFileRangeExecute() {
    // The lines are copied before the file dialog opens, so the file holds what was selected when
    // the command was given. No flush is needed, as only lines already in the pane can be
    // selected.
    const QStringList selected = SelectedLogLines();
    if (selected.isEmpty())
        return;
    QString fileName;
    if (!AskLogFileName(fileName))
        return;
    const auto cursor = CreateCursorHourGlass();
    SaveLogToFile(fileName, selected);
}

QStringList TFormSendMail::SelectedLogLines() const {
    QList<int> rows;
    // Qt promises no order for selectedIndexes, so the rows may come in the order of selection;
    // putting them in log order is left to the model.
    for (const QModelIndex& index : FUi->MemoLog->selectionModel()->selectedIndexes())
        rows << index.row();
    return FLogModel->Lines(rows);
}

void TFormSendMail::ScrollLogToEnd() {
    FUi->MemoLog->scrollToBottom();
    FLogBehind = false;
}

// When all lines fit in the pane, value and maximum are both 0, so a short log counts as being at
// its end and is followed.
bool TFormSendMail::IsLogAtEnd() const {
    const QScrollBar& bar = *FUi->MemoLog->verticalScrollBar();
    return bar.value() == bar.maximum();
}

// Replaces the whole file with the given lines, each ended with CR LF; an empty list leaves an
// empty file. The outcome is told both in a message box and in the status bar.
void TFormSendMail::SaveLogToFile(const QString& fileName, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += TStringUtils::UnicodeToAnsi(line + QStringLiteral("\r\n"), 0);
    QFile file(fileName);
    // The steps stop at the first failure. QFile buffers its writes, so the flush is needed for a
    // full disk, for example, to show up before success is reported.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        const QString failure = QStringLiteral("ファイルの保存に失敗しました。");
        UiServices().MessageDlg(this, failure + u'\n' + file.errorString(), TMsgDlgType::Warning,
                                TMsgDlgButtons::Ok);
        FUi->StatusBar1->showMessage(failure);
        return;
    }
    // Closed before the message box, so the file is no longer held open while the message waits
    // for the user.
    file.close();
    const QString done = QStringLiteral("ログをファイルに保存しました。");
    UiServices().MessageDlg(this, done, TMsgDlgType::Information, TMsgDlgButtons::Ok);
    FUi->StatusBar1->showMessage(done);
}

void TFormSendMail::ActionLogOpenSaveDirExecute() {
    TConfigFile::OpenLogAutoSaveDir(UiServices());
}

void TFormSendMail::ActionButtonSaveToCsvExecute() {
    // The point (0, height) is the lower left corner of the button, so the menu opens directly
    // below it.
    FPopupMenuBtnSaveToCsv->popup(FUi->BtnSaveToCsv->mapToGlobal(QPoint(0, FUi->BtnSaveToCsv->height())));
}

void TFormSendMail::ShowSaveRowsDialog(int /*groupMask*/) {
    // Every command opens the dialog with the project's targets as they are stored.
    TFormSendMailSave dialog(this, FRun->GetMails(), FRun->GetWaiting(), FRun->GetSuccess(),
                             FRun->GetFailure());
    // FProject is null until Setup has run, so this command depends on it.
    dialog.SetSendMailSaveInfoList(FProject->GetSendMailSaveInfoList());
    UiServices().ExecDialog(dialog);
}
