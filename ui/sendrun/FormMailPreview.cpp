#include "ui/sendrun/FormMailPreview.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>

#include "mail/merge/CsvMailMaker.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ActionButton.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/sendrun/FormSendMailTest.h"
#include "ui/sendrun/FrameMailPreview.h"
#include "ui/sendrun/MailPreviewListModel.h"
#include "ui/sendrun/SendMailWindows.h"
#include "ui/servers/FormConfigSmtpList.h"
#include "ui_FormMailPreview.h"

namespace {

// Used directly as tab indexes, so the values must follow the order of the pages in the form.
enum TPage { PageLog = 0, PageMailBody = 1 };
enum TColumn { ColumnPosition = 0, ColumnFrom = 1, ColumnTo = 2, ColumnSubject = 3 };

}  // namespace

TFormMailPreview::TFormMailPreview(QWidget* owner, bool generateMessageId)
    : QDialog(owner),
      FUi(std::make_unique<Ui::TFormMailPreview>()),
      FSettings(TConfigFile::GetInstance()),
      FGenerateMessageId(generateMessageId),
      FBuild(*this) {
    FUi->setupUi(this);
    FClock.start();
    // The model gets the mails once, here; afterwards the list grows and empties only through
    // SetCount.
    FModel = new TMailPreviewListModel(FBuild.GetMails(), this);
    FUi->ListViewMail->setModel(FModel);
    // A table, not a tree: growing it costs the rows added, not all rows.
    QHeaderView& rows = *FUi->ListViewMail->verticalHeader();
    rows.setSectionResizeMode(QHeaderView::Fixed);
    rows.setDefaultSectionSize(FUi->ListViewMail->fontMetrics().height() + 4);
    QHeaderView& header = *FUi->ListViewMail->horizontalHeader();
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sized to the mails in view: measuring a thousand rows would hold up the build.
    header.setResizeContentsPrecision(0);
    header.resizeSection(ColumnPosition, 30);
    header.resizeSection(ColumnSubject, 200);
    // The inner header view is looked up by its object name; if the name changes, the lookup gives
    // null and the column just keeps its default width.
    if (auto* frameHeader = FUi->FrameMailPreview->findChild<QTreeView*>(QStringLiteral("ListViewHeader")))
        frameHeader->header()->resizeSection(1, 216);
    FUi->Splitter1->setStretchFactor(1, 1);
    FUi->Label1->setText(QString());
    FUi->PageControl1->setCurrentIndex(PageLog);
    FUi->FrameMailPreview->Clear();
    CreateActions();

    // Both signals are needed: clicking the row that is already selected changes no selection but
    // must still bring the mail page back from the log, and moving by keyboard gives no click.
    connect(FUi->ListViewMail, &QAbstractItemView::clicked, this,
            GuardedSlot(this, [this] { ListViewMailClick(); }));
    connect(FUi->ListViewMail->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            GuardedSlot(this, [this] { ListViewMailClick(); }));
    connect(FUi->PageControl1, &QTabWidget::currentChanged, this,
            GuardedSlot(this, [this](int index) { PageControl1Change(index); }));
    ShowStatusTips(*this, *FUi->StatusBar1);
}

TFormMailPreview::~TFormMailPreview() = default;

void TFormMailPreview::CreateActions() {
    const struct {
        QAction* FAction;
        QAbstractButton* FButton;
        QKeySequence FShortcut;
        const char* FHint;
        std::function<void()> FExecute;
    } actions[] = {
        {FUi->ActionMailSendAll, FUi->BtnMailSendAll, QKeySequence(Qt::Key_F5),
         "メールを送信します。|メールを送信します。", [this] { ActionMailSendAllExecute(); }},
        {FUi->ActionCancel, FUi->BtnCancel, {}, "", [this] { ActionCancelExecute(); }},
        {FUi->ActionConfigSmtp, FUi->BtnConfigSmtp, QKeySequence(Qt::Key_F3),
         "メールサーバの設定を行います。|メールサーバの設定を行います。",
         [this] { ActionConfigSmtpExecute(); }},
        {FUi->ActionMailSendTest,
         FUi->BtnMailSendTest,
         {},
         "選択されているメールをテスト送信します。|選択されているメールをテスト送信します。",
         [this] { ActionMailSendTestExecute(); }},
    };
    // The shortcut has to be on an action that belongs to the window, hence addAction; the button
    // then follows the same action, so enabling or disabling the action covers both ways in.
    for (const auto& a : actions) {
        a.FAction->setShortcut(a.FShortcut);
        addAction(a.FAction);
        SetHint(a.FAction, QString::fromUtf8(a.FHint));
        connect(a.FAction, &QAction::triggered, this, GuardedSlot(this, a.FExecute));
        BindToAction(a.FButton, a.FAction);
    }
    // Stays off until ListViewMailClick finds a mail behind the selection.
    FUi->ActionMailSendTest->setEnabled(false);
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。"));
    SetHint(FUi->BtnClose,
            QStringLiteral("メールプレビュー画面を閉じます。|メールプレビュー画面を閉じます。"));
    connect(FUi->BtnHelp, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { UiServices().ShowHelp(this, 5); }));
    connect(FUi->BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

// Keeps a pointer, not a copy: the project must outlive the window, and server changes accepted
// here go straight into it.
void TFormMailPreview::SetProject(TProject& project) {
    FProject = &project;
}

void TFormMailPreview::SetRows(const TIntegerDynArray& rows) {
    FRows = rows;
}

void TFormMailPreview::SetCloseWhenBuilt(bool closeWhenBuilt) {
    FCloseWhenBuilt = closeWhenBuilt;
}

std::vector<TRowMailData> TFormMailPreview::GetMails() const {
    return FBuild.GetMails();
}

QStringList TFormMailPreview::GetBuildLog() const {
    return FBuild.GetLogLines();
}

void TFormMailPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show starts a build; showing the window again after it was hidden keeps the
    // log and the mails.
    if (std::exchange(FIdleDone, true))
        return;
    FUi->MemoLog->clear();
    // Once the window has been painted.
    QTimer::singleShot(0, this, GuardedSlot(this, [this] { ApplicationIdle(); }));
}

// Accepts only after a complete build, so a caller that set FCloseWhenBuilt can take Accepted to
// mean that every mail is there. After a cancel the window stays open with the message in its log.
void TFormMailPreview::ApplicationIdle() {
    if (!BuildMails()) {
        AddLog(QStringLiteral("キャンセルされました。"));
        return;
    }
    if (FCloseWhenBuilt)
        accept();
}

bool TFormMailPreview::BuildMails() {
    FModel->SetCount(0);
    FUi->FrameMailPreview->Clear();
    FUi->ProgressBar1->setValue(0);
    FUi->Label1->setText(QString());
    FUi->ActionMailSendAll->setEnabled(false);
    FUi->PageControl1->setCurrentIndex(PageLog);
    FUi->PanelStatus->setVisible(true);
    // Nothing but the cancel may start while the mails are built.
    FUi->ActionConfigSmtp->setEnabled(false);
    const auto enable = qScopeGuard([this] { FUi->ActionConfigSmtp->setEnabled(true); });

    // Each row is read from the document when its mail is built.
    const TCsv* csv = TGlobalCsv::GetInstance().GetCsv();
    TCsvMailMaker maker(csv ? *csv : TCsv(), csv ? FRows : TIntegerDynArray(), FProject->GetMailData(),
                        FGenerateMessageId);
    // A maximum of 0 would show a busy bar.
    FUi->ProgressBar1->setMaximum(std::max(maker.GetSize(), 1));
    if (!FBuild.Run(maker))
        return false;

    FSendBook.Reset(FBuild.GetMails().size());
    FUi->ActionMailSendAll->setEnabled(true);
    AddLog(QStringLiteral("メールを作成しました。"));
    ResizeColumns();
    FUi->PanelStatus->setVisible(false);
    return true;
}

void TFormMailPreview::ResizeColumns() {
    for (const int column : {ColumnFrom, ColumnTo, ColumnSubject})
        FUi->ListViewMail->resizeColumnToContents(column);
}

// Escape, the close button and the title bar all end up here, since QDialog turns a close into a
// reject. During a build they only request the cancel; the window must not go away while Run is
// still on the stack, so a second close is needed to leave.
void TFormMailPreview::reject() {
    if (FBuild.IsBuilding()) {
        ActionCancelExecute();
        return;
    }
    QDialog::reject();
}

// Lets the cancel click and repaints through. Other handlers can also run here, in the middle of
// the build, which is why ActionMailSendAllExecute checks IsBuilding itself.
void TFormMailPreview::Pump() {
    QCoreApplication::processEvents();
}

qint64 TFormMailPreview::MonotonicMs() const {
    return FClock.elapsed();
}

void TFormMailPreview::ShowProgress(int position, int count) {
    FUi->Label1->setText(QStringLiteral("メール作成処理中( %1 / %2 )").arg(position).arg(count));
    FUi->ProgressBar1->setValue(position);
}

void TFormMailPreview::ShowMailCount(int count) {
    // Must be read before SetCount, after which the row count is already the new one.
    const bool first = FModel->rowCount() == 0;
    FModel->SetCount(count);
    // The first mails size the columns, so that a cancelled build shows its mails readable too.
    if (first && count > 0)
        ResizeColumns();
    // The positions of the last rows fit in their column.
    const int width = FUi->ListViewMail->fontMetrics().horizontalAdvance(QString::number(count)) + 12;
    // Only ever widened: going from 99 to 100 mails may need more room, but a column the user made
    // wider is left alone.
    if (width > FUi->ListViewMail->columnWidth(ColumnPosition))
        FUi->ListViewMail->setColumnWidth(ColumnPosition, width);
}

// The entries are joined without a separator, so they must bring their own line ends. One trailing
// newline is removed because appendPlainText starts a new paragraph anyway: "a\r\n" and "b\r\n"
// become "a\nb", two lines with no blank one after them.
void TFormMailPreview::AddLogEntries(const QStringList& entries) {
    QString text = entries.join(QString());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    AddLog(text);
    FUi->PageControl1->setCurrentIndex(PageLog);
}

void TFormMailPreview::AddLog(const QString& text) {
    FUi->MemoLog->appendPlainText(text);
}

// Gives -1 both for no selection and for a row beyond the mails, so callers need a single check
// before indexing.
int TFormMailPreview::SelectedIndex() const {
    const QModelIndexList selected = FUi->ListViewMail->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return -1;
    const int row = selected.first().row();
    return row < int(FBuild.GetMails().size()) ? row : -1;
}

void TFormMailPreview::ListViewMailClick() {
    if (!FUi->ListViewMail->selectionModel()->hasSelection())
        return;
    const int index = SelectedIndex();
    FUi->ActionMailSendTest->setEnabled(index >= 0);
    if (index < 0)
        return;
    FUi->FrameMailPreview->ShowMail(*FBuild.GetMails()[size_t(index)].second);
    // This fires PageControl1Change, which finds the selection in place and leaves it alone.
    FUi->PageControl1->setCurrentIndex(PageMailBody);
}

void TFormMailPreview::PageControl1Change(int index) {
    if (index != PageMailBody)
        return;
    FUi->ListViewMail->setFocus();
    // Opening the mail page with nothing selected picks the first mail; the selection change then
    // runs ListViewMailClick, which fills the preview. An existing selection is kept.
    if (FModel->rowCount() > 0 && !FUi->ListViewMail->selectionModel()->hasSelection())
        FUi->ListViewMail->setCurrentIndex(FModel->index(0, 0));
}

void TFormMailPreview::ActionMailSendAllExecute() {
    if (FBuild.IsBuilding() || !FBuild.IsComplete())
        return;
    TNamedMailServerConfig* server = FProject->GetNamedMailServerConfigList().GetSelectedItem();
    if (server == nullptr) {
        UiServices().MessageDlg(this, QStringLiteral("メールサーバーの設定を行ってください。"),
                                TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        ActionConfigSmtpExecute();
        return;
    }
    if (!server->Check()) {
        UiServices().MessageDlg(
            this, QStringLiteral("メールサーバーの設定に問題があります。\n") + server->GetErrorMessage(),
            TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        ActionConfigSmtpExecute();
        return;
    }
    // A mail that an earlier run sent never goes out again.
    const std::vector<TRowMailData> mails = FSendBook.Unsent(FBuild.GetMails());
    if (mails.empty()) {
        UiServices().MessageDlg(this, QStringLiteral("送信していないメールはありません。"),
                                TMsgDlgType::Information, TMsgDlgButtons::Ok);
        return;
    }
    if (FSettings.GetSendMailConfirmDialog() &&
        UiServices().MessageDlg(this, QStringLiteral("メールを送信します。"), TMsgDlgType::Confirmation,
                                TMsgDlgButtons::OkCancel) != TModalResult::Ok)
        return;
    // The run's protocol log opens with what the building of its mails logged.
    const TSendMailHandOver handOver =
        TSendMailHandOver::Create(FSettings, mails, FBuild.GetLogLines(FSendBook.Offered()), false);
    const TSendMailResult result = TSendMailWindows(this, FSettings).RunSendMail(*FProject, handOver);
    // A failed mail is not offered again either: one whose reply never came may have arrived.
    FSendBook.MarkSent(result.Success);
    FSendBook.MarkSent(result.Failure);
}

void TFormMailPreview::ActionCancelExecute() {
    FBuild.Cancel();
}

// The project's list is replaced only on OK, as a whole, with the list the dialog holds.
void TFormMailPreview::ActionConfigSmtpExecute() {
    TFormConfigSmtpList dialog(this, FProject->GetNamedMailServerConfigList());
    if (UiServices().ExecDialog(dialog) == QDialog::Accepted)
        FProject->GetNamedMailServerConfigList().Assign(dialog.GetConfigList());
}

void TFormMailPreview::ActionMailSendTestExecute() {
    // Asked again because clearing the selection does not disable the action, so there may be no
    // mail here. A test leaves FSendBook untouched, and the mail still goes out with the real
    // send.
    const int index = SelectedIndex();
    if (index < 0)
        return;
    TFormSendMailTest test(this);
    test.SetProject(*FProject);
    test.SetMailData(*FBuild.GetMails()[size_t(index)].second);
    UiServices().ExecDialog(test);
}
