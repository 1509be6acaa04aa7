#include "ui/mainwindow/FormMain.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <map>
#include <vector>

#include "mail/project/AutoExecFile.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/LogThread.h"
#include "mail/project/Project.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ActionButton.h"
#include "ui/common/ApplicationSetup.h"
#include "ui/common/CursorHourGlass.h"
#include "ui/common/FontAdapter.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/conditions/FormExtractionEdit.h"
#include "ui/conditions/FormExtractionPreview.h"
#include "ui/dialogs/FormAboutBox.h"
#include "ui/dialogs/FormConfigEnv.h"
#include "ui/dialogs/FormConfigProject.h"
#include "ui/dialogs/FormConfigShowSendMialLog.h"
#include "ui/dialogs/FormMakeAutoExecBatchFile.h"
#include "ui/grid/CsvGrid.h"
#include "ui/mainwindow/CsvExtractionSelection.h"
#include "ui/mainwindow/MainWindowRules.h"
#include "ui/sendrun/SendMailWindows.h"
#include "ui/servers/FormConfigSmtpList.h"
#include "ui/template/FrameConfigMail.h"
#include "ui_FormMain.h"

namespace {

// The size before any placement is restored, also handed to PlaceOnScreens with the stored bounds.
const QSize DefaultSize(700, 555);

// The tool bar's glyphs: the style's standard images, by the action that shows each.
struct TToolGlyph {
    QAction* TFormMain::*FAction;
    QStyle::StandardPixmap FPixmap;
};
constexpr TToolGlyph ToolGlyphs[] = {
    {&TFormMain::ActionFileNew, QStyle::SP_FileIcon},
    {&TFormMain::ActionFileOpen, QStyle::SP_DialogOpenButton},
    {&TFormMain::ActionFileSave, QStyle::SP_DialogSaveButton},
    {&TFormMain::ActionCsvPreview, QStyle::SP_FileDialogContentsView},
    {&TFormMain::ActionMailSend, QStyle::SP_ArrowForward},
    {&TFormMain::ActionCsvSelectAll, QStyle::SP_DialogApplyButton},
    {&TFormMain::ActionCsvExtractionSelect, QStyle::SP_FileDialogDetailedView},
    {&TFormMain::ActionCsvSelectNon, QStyle::SP_DialogResetButton},
    {&TFormMain::ActionCsvExtractionEdit, QStyle::SP_FileDialogListView},
    {&TFormMain::ActionConfigSmtp, QStyle::SP_DriveNetIcon},
};

// Their icons, in the table's order.
std::vector<QIcon> LoadToolGlyphs(const QStyle& style) {
    std::vector<QIcon> icons;
    icons.reserve(std::size(ToolGlyphs));
    for (const TToolGlyph& glyph : ToolGlyphs)
        icons.push_back(style.standardIcon(glyph.FPixmap));
    return icons;
}

void Warn(QWidget* owner, const QString& text) {
    UiServices().MessageDlg(owner, text, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

// Lets painting and user input through in the middle of a handler, so a loop that calls it must be
// ready for other handlers to run before it returns.
void PumpMessages() {
    QCoreApplication::processEvents();
}

// An empty path or a folder counts as missing; callers use this before they load or open anything.
bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace

// While a load or the selection by conditions pumps events, every command and input is off, so
// nothing re-enters the work; the selection's cancel alone is on while it runs. Scopes nest.
class TFormMain::TBusyScope {
public:
    // FOuter takes the flag as it was before this scope. A nested scope finds it true, records
    // nothing and leaves the restoring to the outermost one.
    TBusyScope(TFormMain& form, bool cancellable)
        : FForm(form), FOuter(form.FBusy), FCancellable(cancellable) {
        if (!FOuter) {
            form.FBusy = true;
            // Commands are picked by their object name, which AddAction sets. Separators and other
            // unnamed actions keep their state.
            for (QAction* action : form.findChildren<QAction*>())
                if (action->objectName().startsWith(QLatin1String("Action")))
                    FStates.emplace(action, action->isEnabled());
            for (QWidget* widget : Inputs())
                FStates.emplace(widget, widget->isEnabled());
            // Disabled only after the states are all read: a child widget reports itself disabled
            // as soon as its parent is, and would then be restored wrongly.
            for (auto& [object, enabled] : FStates)
                SetEnabled(object, false);
        }
        // Comes after the general switch-off, which includes the cancel command. It also runs in a
        // nested scope, as when LoadCsvFile starts the selection inside its own busy scope.
        if (FCancellable)
            form.ActionCsvExtractionCancel->setEnabled(true);
    }
    // Runs on exceptions too, so a failed load or a faulty condition does not leave the window
    // disabled.
    ~TBusyScope() {
        if (FCancellable)
            FForm.ActionCsvExtractionCancel->setEnabled(false);
        if (FOuter)
            return;
        // Puts back the recorded state instead of enabling everything, so the cancel command, off
        // before the scope, stays off after it.
        for (auto& [object, enabled] : FStates)
            SetEnabled(object, enabled);
        FForm.FBusy = false;
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    // The reopen menu is listed as a widget because its items carry no object name and the search
    // by name would miss them.
    QList<QWidget*> Inputs() const {
        const Ui::TFormMain& ui = *FForm.FUi;
        return {ui.PanelMenubarAccount, ui.EditCsvPath,     ui.CheckBoxCsvFirstLine,   ui.ComboBoxViewRowType,
                FForm.FCsvGrid,         ui.PanelConfigMail, ui.PageControl1->tabBar(), FForm.FMenuReOpen};
    }
    // QAction and QWidget have no common base with setEnabled, so the type is found at run time.
    static void SetEnabled(QObject* object, bool enabled) {
        if (auto* action = qobject_cast<QAction*>(object))
            action->setEnabled(enabled);
        else if (auto* widget = qobject_cast<QWidget*>(object))
            widget->setEnabled(enabled);
    }

    TFormMain& FForm;
    bool FOuter;
    bool FCancellable;
    // Filled in the outermost scope only. It holds plain pointers, so the listed objects must
    // outlive the scope.
    std::map<QObject*, bool> FStates;
};

TFormMain::TFormMain(TConfigFile& settings, TGlobalCsv& csv, const QStringList& arguments, QWidget* owner)
    : QMainWindow(owner),
      FUi(std::make_unique<Ui::TFormMain>()),
      FSettings(settings),
      FCsv(csv),
      FArguments(arguments) {
    // The glyphs' images are decoded before any text is laid out, while the fonts' configuration is
    // still read on its own thread (TFontConfigPreload): they need no font.
    const std::vector<QIcon> glyphs = LoadToolGlyphs(*style());
    FUi->setupUi(this);
    setFont(JapaneseUiFont(8));
    FProject = std::make_unique<TProject>();
    FSettings.LoadToFile(TConfigFile::GetConfigFileName());
    FSendMailWindows = std::make_unique<TSendMailWindows>(this, FSettings);
    ISendMailPreparationHost& host = *this;
    FSendMailPreparation = std::make_unique<TSendMailPreparation>(host, *FSendMailWindows, FSettings, FCsv);
    CreateActions();
    CreateMenus(glyphs);
    CreateGrid();
    ConnectControls();
    FUi->PanelCsvExtraction->hide();
    ShowStatusTips(*this, *FUi->StatusBar1);
    resize(DefaultSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect bounds = geometry();
        bounds.moveCenter(screen->availableGeometry().center());
        move(bounds.topLeft());
    }
    ActionFileNewExecute();
    QTimer::singleShot(0, this, GuardedSlot(this, [this] { ApplicationIdle(); }));
}

TFormMain::~TFormMain() = default;

// Creates a command owned by the window and ties it to a member function. The name must start with
// "Action", or TBusyScope will not switch the command off during a load.
QAction* TFormMain::AddAction(const char* name, const char* caption, const QKeySequence& shortcut,
                              const char* hint, void (TFormMain::*handler)()) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    if (*hint != '\0')
        SetHint(action, QString::fromUtf8(hint));
    // The busy test stops triggers that arrive while work is pumping events. Code that calls a
    // handler directly skips it, which is how LoadCsvFile can start the selection while FBusy is
    // set.
    connect(action, &QAction::triggered, this, GuardedSlot(this, [this, handler] {
                if (!FBusy)
                    (this->*handler)();
            }));
    // Adding the action to the window makes its shortcut work even when no menu holds it, as with
    // ActionMailPreview and F4.
    addAction(action);
    return action;
}

void TFormMain::CreateActions() {
    using F = TFormMain;
    const QKeySequence none;
    ActionFileNew = AddAction("ActionFileNew", "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N),
                              "ファイルを新規に作成します。", &F::ActionFileNewExecute);
    ActionFileOpen = AddAction("ActionFileOpen", "開く(&O)", QKeySequence(Qt::CTRL | Qt::Key_O),
                               "ファイルを開きます。|ファイルを開きます。", &F::ActionFileOpenExecute);
    ActionFileSave =
        AddAction("ActionFileSave", "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S),
                  "ファイルを上書き保存します。|ファイルを上書き保存します。", &F::ActionFileSaveExecute);
    ActionFileSaveAs = AddAction("ActionFileSaveAs", "名前を付けて保存(&A)", none,
                                 "ファイルを名前を付けて保存します。|ファイルを名前を付けて保存します。",
                                 &F::ActionFileSaveAsExecute);
    ActionFileMakeAutoFile =
        AddAction("ActionFileMakeAutoFile", "自動実行バッチファイルの作成", none,
                  "自動実行バッチファイルを作成します。", &F::ActionFileMakeAutoFileExecute);
    ActionFileClose = AddAction("ActionFileClose", "閉じる(&X)", none,
                                "Pelmoraを終了します。|Pelmoraを終了します。", &F::ActionFileCloseExecute);
    ActionCsvOpen = AddAction("ActionCsvOpen", "参照(&R)", none, "CSVファイルの参照|CSVファイルの参照",
                              &F::ActionCsvOpenExecute);
    ActionCsvReload = AddAction("ActionCsvReload", "再読み込み(&R)", QKeySequence(Qt::CTRL | Qt::Key_R),
                                "CSVファイルを読み込み直します。|CSVファイルを読み込み直します。",
                                &F::ActionCsvReloadExecute);
    ActionCsvExecute =
        AddAction("ActionCsvExecute", "関連づけされたアプリケーションでCSVファイルを開く", none,
                  "関連づけされたアプリケーションでCSVファイルを開きます。", &F::ActionCsvExecuteExecute);
    ActionCsvSelectAll =
        AddAction("ActionCsvSelectAll", "すべて選択(&A)", QKeySequence(Qt::CTRL | Qt::Key_A),
                  "すべての行を選択します。|すべての行を選択します。", &F::ActionCsvSelectAllExecute);
    ActionCsvSelectNon =
        AddAction("ActionCsvSelectNon", "選択を解除(&D)", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A),
                  "すべての選択を解除します。|すべての選択を解除します。", &F::ActionCsvSelectNonExecute);
    ActionCsvExtractionSelect = AddAction("ActionCsvExtractionSelect", "選択条件を満たす行を選択(&S)", none,
                                          "選択条件を満たす行を選択します。|選択条件を満たす行を選択します。",
                                          &F::ActionCsvExtractionSelectExecute);
    ActionCsvExtractionEdit =
        AddAction("ActionCsvExtractionEdit", "選択条件(&E)", none,
                  "選択条件を設定します。|選択条件を設定します。", &F::ActionCsvExtractionEditExecute);
    ActionCsvExtractionPreview =
        AddAction("ActionCsvExtractionPreview", "選択プレビュー(&P)", none,
                  "選択条件を検証結果を表示します。|選択条件を検証結果を表示します。",
                  &F::ActionCsvExtractionPreviewExecute);
    // Built by hand, since AddAction would wire in the busy test and ignore the command just when
    // it is needed.
    ActionCsvExtractionCancel = new QAction(QStringLiteral("キャンセル(ESC)"), this);
    ActionCsvExtractionCancel->setObjectName(QStringLiteral("ActionCsvExtractionCancel"));
    ActionCsvExtractionCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    SetHint(ActionCsvExtractionCancel,
            QStringLiteral("選択条件の適用をキャンセルします。|選択条件の適用をキャンセルします。"));
    // Runs while the selection pumps events, so it must not wait for the busy state to end.
    connect(ActionCsvExtractionCancel, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionCsvExtractionCancelExecute(); }));
    ActionCsvExtractionCancel->setEnabled(false);
    addAction(ActionCsvExtractionCancel);
    ActionCsvPreview = AddAction(
        "ActionCsvPreview", "選択したメールのプレビュー(&P)", none,
        "選択した行のプレビューを表示します。|選択した行のCSVデータに置き換えられたメールを表示します。",
        &F::ActionCsvPreviewExecute);
    ActionMailPreview = AddAction("ActionMailPreview", "メールプレビュー(F4)", QKeySequence(Qt::Key_F4),
                                  "プレビューを表示します。|CSVデータに置き換えられたメールを表示します。",
                                  &F::ActionMailPreviewExecute);
    ActionMailSend =
        AddAction("ActionMailSend", "メール送信(F5)", QKeySequence(Qt::Key_F5),
                  "CSVデータを差し込んだメールを送信します。|CSVデータを差し込んだメールを送信します。",
                  &F::ActionMailSendExecute);
    ActionConfigEnv = AddAction("ActionConfigEnv", "環境設定(&C)", none,
                                "共通の設定を行います。|共通の設定を行います。", &F::ActionConfigEnvExecute);
    ActionConfigSmtp = AddAction("ActionConfigSmtp", "メールサーバーの設定(&S)", none,
                                 "メールサーバー設定画面を表示します。|メールサーバー設定画面を表示します。",
                                 &F::ActionConfigSmtpExecute);
    ActionConfigProject = AddAction("ActionConfigProject", "プロジェクトの設定(&P)", none,
                                    "プロジェクトの設定を行います。|プロジェクトの設定を行います。",
                                    &F::ActionConfigProjectExecute);
    ActionConfigMailCharsetJIS = AddAction(
        "ActionConfigMailCharsetJIS", "Japanese(ISO-2022-JP)", none,
        "送信するメールの文字コードをISO-2022-JPにします。日本語メールを送る時はこの設定をご利用ください。",
        &F::ActionConfigMailCharsetJISExecute);
    ActionConfigMailCharsetUTF8 = AddAction(
        "ActionConfigMailCharsetUTF8", "UNICODE(UTF-8)", none,
        "送信するメールの文字コードをUTF-8にします。多国語メールを送る時はこの設定をご利用ください。",
        &F::ActionConfigMailCharsetUTF8Execute);
    ActionConfigShowSendMialLog = AddAction("ActionConfigShowSendMialLog", "送信ログの表示", none,
                                            "送信ログを表示します。", &F::ActionConfigShowSendMialLogExecute);
    ActionConfigShowLogFolder = AddAction("ActionConfigShowLogFolder", "ログフォルダーを開く", none, "",
                                          &F::ActionConfigShowLogFolderExecute);
    ActionHelpShow = AddAction("ActionHelpShow", "ヘルプ(&H)", none,
                               "ヘルプを表示します。|ヘルプを表示します。", &F::ActionHelpShowExecute);
    ActionHelpVersion =
        AddAction("ActionHelpVersion", "バージョン情報(&A)", none,
                  "バージョン情報を表示します。|バージョン情報を表示します。", &F::ActionHelpVersionExecute);

    // An action group is exclusive by default: checking one charset unchecks the other, so
    // GetCodePageIndex needs to look at one action only.
    auto* charset = new QActionGroup(this);
    for (QAction* action : {ActionConfigMailCharsetJIS, ActionConfigMailCharsetUTF8}) {
        action->setCheckable(true);
        charset->addAction(action);
    }
}

void TFormMain::CreateMenus(const std::vector<QIcon>& glyphs) {
    QMenuBar& bar = *FUi->MainMenu1;
    FMenuFile = bar.addMenu(QStringLiteral("ファイル(&F)"));
    FMenuFile->setObjectName(QStringLiteral("MenuFile"));
    FMenuFile->addActions({ActionFileOpen, ActionFileNew, ActionFileSave, ActionFileSaveAs});
    FMenuReOpen = FMenuFile->addMenu(QStringLiteral("開き直す(&R)"));
    FMenuReOpen->setObjectName(QStringLiteral("MenuFileReOpen"));
    FMenuFile->addSeparator();
    FMenuFile->addAction(ActionFileMakeAutoFile);
    FMenuFile->addSeparator();
    FMenuFile->addAction(ActionFileClose);
    connect(FMenuFile, &QMenu::aboutToShow, this, GuardedSlot(this, [this] { MenuFileClick(); }));

    QMenu* csv = bar.addMenu(QStringLiteral("CSVファイル(&C)"));
    csv->addActions({ActionCsvOpen, ActionCsvReload, ActionCsvExecute});
    csv->addSeparator();
    csv->addActions({ActionCsvSelectAll, ActionCsvSelectNon, ActionCsvExtractionSelect});
    csv->addSeparator();
    csv->addActions({ActionCsvExtractionEdit, ActionCsvExtractionPreview});

    QMenu* config = bar.addMenu(QStringLiteral("設定(&S)"));
    config->addAction(ActionConfigEnv);
    config->addSeparator();
    config->addActions({ActionConfigSmtp, ActionConfigProject});
    QMenu* language = config->addMenu(QStringLiteral("送信メールの言語(&L)"));
    language->addActions({ActionConfigMailCharsetJIS, ActionConfigMailCharsetUTF8});
    config->addSeparator();
    config->addActions({ActionConfigShowSendMialLog, ActionConfigShowLogFolder});

    QMenu* help = bar.addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addActions({ActionHelpShow, ActionHelpVersion});

    // The tool bar shows glyphs; the captions stay in the menus and the tooltips.
    for (std::size_t i = 0; i < std::size(ToolGlyphs); ++i)
        (this->*ToolGlyphs[i].FAction)->setIcon(glyphs[i]);
    QToolBar& tools = *FUi->ToolBar1;
    tools.addActions({ActionFileNew, ActionFileOpen, ActionFileSave});
    tools.addSeparator();
    tools.addActions({ActionCsvPreview, ActionMailSend});
    tools.addSeparator();
    tools.addActions(
        {ActionCsvSelectAll, ActionCsvExtractionSelect, ActionCsvSelectNon, ActionCsvExtractionEdit});
    FUi->ToolBarAccount->addWidget(FUi->PanelMenubarAccount);
}

// The grid's pop-up menu is built when it is first asked for; the first paint does not show it.
QMenu& TFormMain::PopupActionBarCsvGrid() {
    // Built once and then kept. It shares the actions of the menu bar, so it follows their enabled
    // state without further work.
    if (!FPopupActionBarCsvGrid) {
        FPopupActionBarCsvGrid = new QMenu(this);
        FPopupActionBarCsvGrid->setObjectName(QStringLiteral("PopupActionBarCsvGrid"));
        FPopupActionBarCsvGrid->addActions({ActionCsvOpen, ActionCsvExecute});
        FPopupActionBarCsvGrid->addSeparator();
        FPopupActionBarCsvGrid->addActions(
            {ActionCsvSelectAll, ActionCsvSelectNon, ActionCsvExtractionSelect});
        FPopupActionBarCsvGrid->addSeparator();
        FPopupActionBarCsvGrid->addActions({ActionCsvExtractionEdit, ActionCsvExtractionPreview});
        FPopupActionBarCsvGrid->addSeparator();
        FPopupActionBarCsvGrid->addAction(ActionCsvPreview);
    }
    return *FPopupActionBarCsvGrid;
}

// Made right after the first paint, which shows the CSV page (ApplicationIdle), or when needed
// before; until then the current project holds the mail the frame is to show.
TFrameConfigMail& TFormMain::FrameConfigMail() {
    if (FFrameConfigMail == nullptr) {
        FFrameConfigMail = new TFrameConfigMail(FUi->PanelConfigMail);
        FFrameConfigMail->setObjectName(QStringLiteral("FrameConfigMail"));
        FUi->PanelConfigMail->layout()->addWidget(FFrameConfigMail);
        ApplyMailBodyFont();
        FFrameConfigMail->SetMailData(*FProject->GetMailData());
    }
    return *FFrameConfigMail;
}

bool TFormMain::NeedsFrameFor(const TProject& project) const {
    return FFrameConfigMail != nullptr || &project != FProject.get();
}

void TFormMain::CreateGrid() {
    FCsvGrid = new TCsvGrid(FUi->PanelCsvGrid);
    FCsvGrid->setObjectName(QStringLiteral("CsvGrid"));
    FUi->PanelCsvGrid->layout()->addWidget(FCsvGrid);
    // Made after the layout's tab order: the grid comes after the view filter above it.
    QWidget::setTabOrder(FUi->ComboBoxViewRowType, FCsvGrid);
    SetHint(FCsvGrid, QStringLiteral("CSVデータ|CSVデータ"));
    FCsvGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FCsvGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        PopupActionBarCsvGrid().popup(FCsvGrid->viewport()->mapToGlobal(position));
    });
    auto* copy = new QAction(FCsvGrid);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    FCsvGrid->addAction(copy);
    connect(copy, &QAction::triggered, this, GuardedSlot(this, [this] { CsvGridCopyCell(); }));
}

void TFormMain::ConnectControls() {
    Ui::TFormMain& ui = *FUi;
    BindToAction(ui.BtnCsvOpen, ActionCsvOpen);
    BindToAction(ui.BtnCsvExtractionCancel, ActionCsvExtractionCancel);
    BindToAction(ui.BtnMailPreview, ActionMailPreview);
    BindToAction(ui.BtnMailSend, ActionMailSend);
    // Its glyph alone, as the tool bar's buttons: it takes no letter from the action's caption, whose
    // letter is the 設定 menu's.
    ui.BtnConfigSmtp->setDefaultAction(ActionConfigSmtp);
    ui.BtnConfigSmtp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetHint(ui.BtnConfigSmtp, QStringLiteral("メールサーバー設定画面を表示します。"));
    SetHint(ui.EditCsvPath,
            QStringLiteral(
                "メールに差し込むCSVファイルを指定します。|メールに差し込むCSVファイルを指定します。"));
    SetHint(ui.CheckBoxCsvFirstLine,
            QStringLiteral("一行目が見出しであるかを指定します。|チェックすると、一行目はメールに列名("
                           "見出し行)であるとみなされ、メールに差し込まれません。"));
    SetHint(ui.ComboBoxViewRowType, QStringLiteral("表示するCSVデータをチェックの状態で絞り込みます。|"
                                                   "表示するCSVデータをチェックの状態で絞り込みます。"));
    connect(ui.CheckBoxCsvFirstLine, &QCheckBox::toggled, this,
            GuardedSlot(this, [this] { CheckBoxCsvFirstLineClick(); }));
    connect(ui.ComboBoxViewRowType, &QComboBox::activated, this,
            GuardedSlot(this, [this] { ComboBoxViewRowTypeClick(); }));
    connect(ui.ComboBoxMenubarPop3Account, &QComboBox::currentIndexChanged, this,
            GuardedSlot(this, [this] { ComboBoxMenubarPop3AccountChange(); }));
}

// The first turn of the event loop: placement, then the command line or the last project.
void TFormMain::ApplicationIdle() {
    RestorePlacement();
    show();
    // The first frame is painted before the mail page's frame is made; keys and clicks wait until
    // it is there.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FrameConfigMail();
    if (FArguments.isEmpty()) {
        const QString last = FSettings.GetStartingRestoredFileName();
        if (FSettings.GetStartingRestoredFile() && FileExists(last))
            LoadProjectFile(last);
        return;
    }
    TAutoExecFile arguments = TAutoExecFile::Create();
    for (const QString& argument : FArguments)
        arguments.AddParam(argument);
    if (arguments.GetAutoExec()) {
        RunUnattended(arguments);
        return;
    }
    if (FileExists(arguments.GetProjectFile()))
        LoadProjectFile(arguments.GetProjectFile());
    if (FileExists(arguments.GetCsvFile()))
        LoadCsvFile(arguments.GetCsvFile(), true);
}

void TFormMain::RunUnattended(const TAutoExecFile& arguments) {
    FExitCode = 1;
    bool succeeded = false;
    // A failure the run raises (a project that cannot be read) is shown as the window's commands
    // show it, and is the run's failure.
    Guarded(this, [&] { succeeded = ExecuteAutoRun(arguments); });
    if (succeeded)
        FExitCode = 0;
    // A failed run waits for the user, unless there is none to see it.
    if (succeeded || !UiServices().IsUserPresent())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFormMain::RestorePlacement() {
    if (!FSettings.GetStartingRestoredFormSize())
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    setGeometry(TMainWindowRules::PlaceOnScreens(
        FSettings.GetStartingRestoredFormSizeLeft(), FSettings.GetStartingRestoredFormSizeTop(),
        FSettings.GetStartingRestoredFormSizeWidth(), FSettings.GetStartingRestoredFormSizeHeight(),
        DefaultSize, screens, primary ? primary->availableGeometry() : QRect(QPoint(0, 0), DefaultSize)));
    if (FSettings.GetStartingRestoredFormWndowState() == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // A selection still running ends with what it found; closing is never refused.
    FExtractionCancel = true;
    Guarded(this, [this] { FormCloseQuery(); });
    event->accept();
}

void TFormMain::FormCloseQuery() {
    try {
        if (FSettings.GetStartingRestoredFormSize()) {
            const bool maximized = isMaximized();
            const QRect bounds = maximized || isMinimized() ? normalGeometry() : geometry();
            FSettings.SetStartingRestoredFormWndowState(maximized ? 1 : 0);
            FSettings.SetStartingRestoredFormSizeLeft(bounds.left());
            FSettings.SetStartingRestoredFormSizeTop(bounds.top());
            FSettings.SetStartingRestoredFormSizeHeight(bounds.height());
            FSettings.SetStartingRestoredFormSizeWidth(bounds.width());
        }
        if (FSettings.GetStartingRestoredFile())
            FSettings.SetStartingRestoredFileName(FProject->GetFileName());
        FSettings.SaveToFile(TConfigFile::GetConfigFileName());
    } catch (const Exception& e) {
        Warn(this, e.Message());
    }
    // Every queued send-log record reaches its file before the program ends.
    TLogThread::WaitForAll();
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !FBusy)
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Links that do not point to a local file are left out.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    Guarded(this, [&] { DropFiles(paths); });
}

void TFormMain::DropFiles(const QStringList& paths) {
    // Tested again here, since work may have begun after dragEnterEvent accepted the drag.
    if (FBusy)
        return;
    // Files are taken in the given order and later ones replace earlier ones. A project after a
    // CSV file clears that CSV again, while a CSV after a project stays loaded.
    for (const QString& path : paths) {
        if (!FileExists(path))
            continue;
        switch (TMainWindowRules::DroppedFileKind(path)) {
            case TMainWindowRules::TDroppedFile::Project:
                LoadProjectFile(path);
                break;
            case TMainWindowRules::TDroppedFile::Csv:
                LoadCsvFile(path, true);
                break;
            case TMainWindowRules::TDroppedFile::Ignored:
                break;
        }
    }
}

void TFormMain::SetStatusText(const QString& text) {
    FUi->StatusBar1->showMessage(text);
}

// --- Shared operations ---

void TFormMain::InstallProject(std::unique_ptr<TProject> project) {
    FProject = std::move(project);
    FCsv.SetCsv(nullptr);
    FCsvGrid->ReloadCsv();
    ProjectToForm(*FProject);
    UpdateCaption(FProject->GetFileName());
    FUi->PageControl1->setCurrentWidget(FUi->TabSheetCsvFile);
}

// An exception from reading leaves through the guarded caller, with cursor and busy state undone
// on the way.
void TFormMain::LoadProjectFile(const QString& fileName) {
    const auto cursor = CreateCursorHourGlass();
    // Held through the CSV load and the selection that InstallProject may start, so commands stay
    // off for the whole chain.
    TBusyScope busy(*this, false);
    SetStatusText(QStringLiteral("プロジェクトファイルの読み込み中..."));
    PumpMessages();
    // Read first: a file that cannot be read leaves the current project as it was.
    auto project = std::make_unique<TProject>();
    project->LoadFromFile(fileName);
    InstallProject(std::move(project));
    SetStatusText(QStringLiteral("プロジェクトファイルを開きました。"));
}

bool TFormMain::LoadCsvFile(const QString& fileName, bool applyConditions) {
    if (!FileExists(fileName)) {
        Warn(this, QStringLiteral("CSVファイルが見つかりません。\n") + fileName);
        return false;
    }
    const auto cursor = CreateCursorHourGlass();
    TBusyScope busy(*this, false);
    FUi->EditCsvPath->setText(fileName);
    FLastCsvPath = fileName;
    SetStatusText(QStringLiteral("CSVファイルの読み込み中..."));
    PumpMessages();
    QString error;
    if (!FCsv.LoadCsv(fileName, error)) {
        FCsvGrid->ReloadCsv();
        UiServices().MessageDlg(this, QStringLiteral("CSVファイルの読み込みに失敗しました。\n") + error,
                                TMsgDlgType::Error, TMsgDlgButtons::Ok);
        return false;
    }
    FUi->ComboBoxViewRowType->setCurrentIndex(0);
    FCsvGrid->SetViewRowType(0);
    FCsvGrid->ReloadCsv();
    if (applyConditions)
        ActionCsvExtractionSelectExecute();
    else
        FCsvGrid->SetAllChecked(true);
    SetStatusText(QStringLiteral("CSVファイルを読み込みました。"));
    return true;
}

void TFormMain::ProjectToForm(TProject& project) {
    if (NeedsFrameFor(project))
        FrameConfigMail().SetMailData(*project.GetMailData());
    FUi->EditCsvPath->setText(project.GetCsvFileName());
    if (FileExists(project.GetCsvFileName()))
        LoadCsvFile(project.GetCsvFileName(), false);
    FUi->CheckBoxCsvFirstLine->setChecked(project.IsCsvFirstLineIsTitle());
    CheckBoxCsvFirstLineClick();
    FCsvGrid->SetCheckedRows(project.GetCheckedRows());
    if (project.GetStartingResotredColSize()) {
        const QList<int> widths = project.GetStartingResotredColSizes();
        for (int col = FCsvGrid->FixedCols(); col < FCsvGrid->ColCount() && col < widths.size(); ++col)
            FCsvGrid->setColumnWidth(col - FCsvGrid->FixedCols(), widths[col]);
    }
    RefreshServerList();
    SetCodePageIndex(project.GetCodePageIndex());
    if (project.GetAutoCsvExtraction())
        ActionCsvExtractionSelectExecute();
    else if (project.GetAutoSelectRowAll())
        ActionCsvSelectAllExecute();
}

void TFormMain::FormToProject(TProject& project) {
    if (NeedsFrameFor(project))
        FrameConfigMail().GetMailData(*project.GetMailData());
    project.SetCsvFileName(FUi->EditCsvPath->text());
    project.SetCsvFirstLineIsTitle(FUi->CheckBoxCsvFirstLine->isChecked());
    project.SetCheckedRows(FCsvGrid->GetCheckedRows());
    QList<int> widths;
    if (project.GetStartingResotredColSize())
        for (int col = 0; col < FCsvGrid->ColCount(); ++col)
            widths << (col < FCsvGrid->FixedCols() ? 0 : FCsvGrid->columnWidth(col - FCsvGrid->FixedCols()));
    project.SetStartingResotredColSizes(widths);
    project.SetCodePageIndex(GetCodePageIndex());
}

// The form is copied into the project before the file is written, so the project keeps the new
// values even when writing fails. The result tells the callers whether the save worked.
bool TFormMain::SaveProjectFile(const QString& fileName) {
    try {
        FormToProject(*FProject);
        FProject->SaveToFile(fileName);
    } catch (const Exception& e) {
        Warn(this, QStringLiteral("保存に失敗しました。\n") + e.Message());
        SetStatusText(QStringLiteral("保存に失敗しました。"));
        return false;
    }
    SetStatusText(QStringLiteral("保存しました。"));
    return true;
}

void TFormMain::UpdateCaption(const QString& fileName) {
    setWindowTitle(TMainWindowRules::Caption(fileName));
    if (!fileName.isEmpty())
        FSettings.AddProjectFileName(fileName);
}

// Rebuilds the combo box from the project's server list, in the same order, so an index in one is
// valid in the other. Needed after each change to that list.
void TFormMain::RefreshServerList() {
    QComboBox& combo = *FUi->ComboBoxMenubarPop3Account;
    TNamedMailServerConfigList& list = FProject->GetNamedMailServerConfigList();
    {
        // Clearing and refilling changes the current index, first to -1 and then to 0 with the
        // first item. Without the flag these values would overwrite the stored choice before it is
        // read below.
        const QScopedValueRollback<bool> refreshing(FRefreshingServers, true);
        combo.clear();
        for (int i = 0; i < list.GetCount(); ++i)
            combo.addItem(list.GetItems(i)->GetName());
        // A stored index outside the list selects nothing: with 3 servers, 5 becomes -1.
        combo.setCurrentIndex(
            list.GetItemIndex() >= 0 && list.GetItemIndex() < combo.count() ? list.GetItemIndex() : -1);
    }
    // Writes the corrected index back, since the handler was muted while it was set.
    list.SetItemIndex(combo.currentIndex());
}

// An index other than 1 selects ISO-2022-JP, so an unknown value in a project falls back to it.
void TFormMain::SetCodePageIndex(int index) {
    (index == 1 ? ActionConfigMailCharsetUTF8 : ActionConfigMailCharsetJIS)->setChecked(true);
}

int TFormMain::GetCodePageIndex() const {
    return ActionConfigMailCharsetUTF8->isChecked() ? 1 : 0;
}

void TFormMain::ApplyMailBodyFont() {
    if (FFrameConfigMail != nullptr)
        FFrameConfigMail->SetBodyFont(TFontAdapter::ToQFont(FSettings.GetMailBodyControlFont()));
}

// --- Commands ---

void TFormMain::ActionFileNewExecute() {
    InstallProject(std::make_unique<TProject>());
}

void TFormMain::ActionFileOpenExecute() {
    TFileDialogRequest request;
    request.Filter = TMainWindowRules::ProjectFileFilter();
    request.DefaultExt = QStringLiteral("PLMX");
    request.StartAt(FProject->GetFileName());
    if (UiServices().GetOpenFileName(this, request))
        LoadProjectFile(request.FileName);
}

// A project without a name, or one whose save has failed, goes on to the save dialog, where
// another place can be chosen.
void TFormMain::ActionFileSaveExecute() {
    const QString current = FProject->GetFileName();
    if (!current.isEmpty() && SaveProjectFile(current))
        return;
    ActionFileSaveAsExecute();
}

void TFormMain::ActionFileSaveAsExecute() {
    TFileDialogRequest request;
    request.Filter = TMainWindowRules::ProjectFileFilter();
    request.DefaultExt = QStringLiteral("PLMX");
    request.OverwritePrompt = true;
    request.StartAt(FProject->GetFileName());
    if (UiServices().GetSaveFileName(this, request) && SaveProjectFile(request.FileName))
        UpdateCaption(FProject->GetFileName());
}

void TFormMain::ActionFileMakeAutoFileExecute() {
    TFormMakeAutoExecBatchFile dialog(this);
    // Offers the project's file name and the CSV path shown in the form, which may differ from the
    // one stored in the project.
    dialog.SetFileNames(FProject->GetFileName(), FUi->EditCsvPath->text());
    UiServices().ExecDialog(dialog);
}

void TFormMain::ActionFileCloseExecute() {
    close();
}

void TFormMain::MenuFileClick() {
    FMenuReOpen->clear();
    const QStringList& names = FSettings.GetProjectFileNameList();
    for (int i = 0; i < names.size(); ++i) {
        QAction* item = FMenuReOpen->addAction(TMainWindowRules::RecentProjectCaption(i, names[i]));
        connect(item, &QAction::triggered, this, GuardedSlot(this, [this, i] {
                    if (!FBusy)
                        ReOpenProjectClick(i);
                }));
    }
}

void TFormMain::ReOpenProjectClick(int position) {
    QStringList& names = FSettings.GetProjectFileNameList();
    if (position < 0 || position >= names.size())
        return;
    const QString name = names[position];
    if (!FileExists(name)) {
        names.removeAt(position);
        return;
    }
    LoadProjectFile(name);
}

void TFormMain::ActionCsvOpenExecute() {
    TFileDialogRequest request;
    request.Filter = TMainWindowRules::CsvFileFilter();
    request.DefaultExt = QStringLiteral("CSV");
    request.StartAt(FUi->EditCsvPath->text());
    if (UiServices().GetOpenFileName(this, request))
        LoadCsvFile(request.FileName, true);
}

// Reads the path of the last load attempt, not the text in the edit box. The conditions are
// applied anew, so ticks set by hand are replaced.
void TFormMain::ActionCsvReloadExecute() {
    LoadCsvFile(FLastCsvPath, true);
}

void TFormMain::ActionCsvExecuteExecute() {
    const QString path = FUi->EditCsvPath->text().trimmed();
    if (!FileExists(path))
        return;
    SetStatusText(QStringLiteral("関連づけされたアプリケーションでCSVファイルを開きます。"));
    UiServices().OpenPath(path);
}

void TFormMain::CheckBoxCsvFirstLineClick() {
    FCsv.SetCsvFirstLineIsTitle(FUi->CheckBoxCsvFirstLine->isChecked());
    FCsvGrid->UpdateRowCount();
}

void TFormMain::ComboBoxViewRowTypeClick() {
    FCsvGrid->SetViewRowType(FUi->ComboBoxViewRowType->currentIndex());
}

void TFormMain::ActionCsvSelectAllExecute() {
    FCsvGrid->SetAllChecked(true);
}

void TFormMain::ActionCsvSelectNonExecute() {
    FCsvGrid->SetAllChecked(false);
}

void TFormMain::ActionCsvExtractionSelectExecute() {
    if (FCsv.GetCsv() == nullptr)
        return;
    SetStatusText(QStringLiteral("選択中です。"));
    TCsvExtractionSelection selection(*FCsv.GetCsv(), FCsv.IsCsvFirstLineIsTitle(),
                                      FProject->GetExtractionConditionItems());
    QProgressBar& progress = *FUi->ProgressBarCsvExtraction;
    progress.setMaximum(selection.GetCount());
    progress.setValue(0);
    FUi->PanelCsvExtraction->show();
    const auto hide = qScopeGuard([this] { FUi->PanelCsvExtraction->hide(); });
    FExtractionCancel = false;
    TBusyScope busy(*this, true);
    while (!selection.AtEnd() && !FExtractionCancel) {
        selection.Step();
        progress.setValue(progress.value() + 1);
        PumpMessages();
    }
    // A cancelled selection keeps the rows it found so far.
    FCsvGrid->SetCheckedRows(selection.GetMatched());
    SetStatusText(FExtractionCancel && !selection.AtEnd() ? QStringLiteral("選択処理をキャンセルしました。")
                                                          : QStringLiteral("選択処理を終了しました。"));
}

void TFormMain::ActionCsvExtractionEditExecute() {
    // The editor fills its column list from the loaded document, which can be wide.
    auto cursor = CreateCursorHourGlass();
    auto dialog = std::make_unique<TFormExtractionEdit>(this);
    dialog->SetExtractionConditionItems(FProject->GetExtractionConditionItems());
    // Restores the normal cursor before the dialog opens; otherwise the hourglass would stay for
    // as long as the user edits.
    cursor.reset();
    if (UiServices().ExecDialog(*dialog) == QDialog::Accepted)
        FProject->SetExtractionConditionItems(dialog->GetExtractionConditionItems());
}

void TFormMain::ActionCsvExtractionPreviewExecute() {
    TFormExtractionPreview dialog(this);
    dialog.SetExtractionConditionItems(FProject->GetExtractionConditionItems());
    UiServices().ExecDialog(dialog);
}

// Sets a flag only. The loop sees it after the current row, so the selection ends in an orderly
// way and keeps its matches.
void TFormMain::ActionCsvExtractionCancelExecute() {
    FExtractionCancel = true;
}

void TFormMain::ShowPreview(const QList<int>& rows, bool refreshServers) {
    if (!CheckSendMail())
        return;
    FormToProject(*FProject);
    FSendMailWindows->ShowPreview(*FProject, rows);
    if (refreshServers)
        RefreshServerList();
}

void TFormMain::ActionCsvPreviewExecute() {
    // Uses the rows currently selected in the grid, while the general preview uses the ticked
    // ones.
    ShowPreview(FCsvGrid->GetCurrentRows(), false);
}

void TFormMain::ActionMailPreviewExecute() {
    ShowPreview(FCsvGrid->GetCheckedRows(), true);
}

void TFormMain::ActionMailSendExecute() {
    SendMail(false);
    RefreshServerList();
}

void TFormMain::ActionConfigEnvExecute() {
    TFormConfigEnv dialog(this);
    // The body font is among the values read from the settings, so the frame is refreshed once the
    // dialog is accepted.
    if (UiServices().ExecDialog(dialog) == QDialog::Accepted)
        ApplyMailBodyFont();
}

void TFormMain::EditServerList() {
    TFormConfigSmtpList dialog(this, FProject->GetNamedMailServerConfigList());
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    FProject->GetNamedMailServerConfigList().Assign(dialog.GetConfigList());
    RefreshServerList();
}

void TFormMain::ActionConfigSmtpExecute() {
    EditServerList();
}

void TFormMain::ActionConfigProjectExecute() {
    TFormConfigProject dialog(this);
    dialog.SetProject(*FProject);
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    // Takes the accepted values back into the same project object, so pointers and references to
    // it stay valid.
    dialog.GetProject(*FProject);
    RefreshServerList();
}

void TFormMain::ActionConfigMailCharsetJISExecute() {
    SetCodePageIndex(0);
}

void TFormMain::ActionConfigMailCharsetUTF8Execute() {
    SetCodePageIndex(1);
}

void TFormMain::ActionConfigShowSendMialLogExecute() {
    TFormConfigShowSendMialLog dialog(this, FSettings.GetLogAutoSaveDir());
    UiServices().ExecDialog(dialog);
}

void TFormMain::ActionConfigShowLogFolderExecute() {
    UiServices().OpenPath(FSettings.GetLogAutoSaveDir());
}

void TFormMain::ActionHelpShowExecute() {
    UiServices().ShowHelp(this, 1);
}

void TFormMain::ActionHelpVersionExecute() {
    TFormAboutBox dialog(this);
    UiServices().ExecDialog(dialog);
}

void TFormMain::ComboBoxMenubarPop3AccountChange() {
    // Ignores the index changes that RefreshServerList causes itself; a choice by the user goes
    // straight into the project.
    if (!FRefreshingServers)
        FProject->GetNamedMailServerConfigList().SetItemIndex(
            FUi->ComboBoxMenubarPop3Account->currentIndex());
}

void TFormMain::CsvGridCopyCell() {
    // Takes the text of the grid's current cell, in grid coordinates that count the fixed rows and
    // columns.
    UiServices().SetClipboardText(FCsvGrid->GetCellText(FCsvGrid->Col(), FCsvGrid->Row()));
    SetStatusText(QStringLiteral("セルの値をクリップボードにコピーしました。"));
}

// --- The send road ---

bool TFormMain::CheckSendMail() {
    return FSendMailPreparation->CheckSendMail();
}

bool TFormMain::SendMail(bool unattended) {
    return FSendMailPreparation->SendMail(unattended);
}

bool TFormMain::ExecuteAutoRun(const TAutoExecFile& arguments) {
    return FSendMailPreparation->ExecuteAutoRun(arguments);
}

QString TFormMain::GetCsvPath() const {
    return FUi->EditCsvPath->text();
}

QList<int> TFormMain::GetCheckedRows() const {
    return FCsvGrid->GetCheckedRows();
}

bool TFormMain::HasCheckedRows() const {
    return FCsvGrid->HasCheckedRows();
}

TModalResult TFormMain::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return UiServices().MessageDlg(this, text, type, buttons);
}

void TFormMain::ShowFailedCheck(TSendMailCheck check) {
    Ui::TFormMain& ui = *FUi;
    ui.PageControl1->setCurrentWidget(ui.TabSheetCsvFile);
    if (check == TSendMailCheck::CsvFile)
        ui.EditCsvPath->setFocus();
}

bool TFormMain::ValidateTemplate() {
    try {
        FrameConfigMail().Validate();
    } catch (const TFrameConfigMailValidateException& e) {
        Warn(this, e.Message());
        FUi->PageControl1->setCurrentWidget(FUi->TabSheetConfigMail);
        if (e.ControlToFocus != nullptr)
            e.ControlToFocus->setFocus();
        return false;
    }
    return true;
}

void TFormMain::FormToProject() {
    FormToProject(*FProject);
}

bool TFormMain::LoadCsvFile(const QString& fileName) {
    return LoadCsvFile(fileName, true);
}

void TFormMain::Pump() {
    PumpMessages();
}
