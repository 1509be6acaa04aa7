/*
 * Lists the log files of a folder and shows the selected one as plain text. The first show fills
 * FFiles through LogFileNames and selects the first row; this changes the current index, which the
 * constructor has connected to ListBoxFileClick, the place where text is loaded. Selecting,
 * copying and saving work on the text in the viewer and do not read the file again.
 */
#include "ui/dialogs/FormConfigShowSendMialLog.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStringListModel>

#include "platform/Exception.h"
#include "platform/SystemCodePage.h"
#include "text/encoding/StringUtils.h"
#include "ui/common/CursorHourGlass.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui_FormConfigShowSendMialLog.h"

TFormConfigShowSendMialLog::TFormConfigShowSendMialLog(QWidget* owner, QString logFolder)
    : QDialog(owner),
      FUi(std::make_unique<Ui::TFormConfigShowSendMialLog>()),
      FLogFolder(std::move(logFolder)),
      FFiles(new QStringListModel(this)),
      FPopupMenuRichEditLog(new QMenu(this)) {
    FUi->setupUi(this);
    FPopupMenuRichEditLog->setObjectName(QStringLiteral("PopupMenuRichEditLog"));
    FUi->ListBoxFile->setModel(FFiles);
    FUi->Splitter1->setSizes({180, 460});
    SetHint(FUi->ActionLogSelectAll, QStringLiteral("選択されているログ全体を選択します"));
    SetHint(FUi->ActionCopy, QStringLiteral("選択部分をコピーしてクリップボードに入れます"));
    SetHint(FUi->FileSaveAs1, QStringLiteral("選択されているログ全体をファイルに保存します。"));
    // Adding the actions to the dialog itself makes their shortcuts work throughout the window,
    // not just through the popup menu.
    for (QAction* action : {FUi->ActionLogSelectAll, FUi->ActionCopy, FUi->FileSaveAs1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        FPopupMenuRichEditLog->addAction(action);
    }
    connect(FUi->ActionLogSelectAll, &QAction::triggered, this,
            GuardedSlot(this, [this] { EditSelectAll1Execute(); }));
    connect(FUi->ActionCopy, &QAction::triggered, this, GuardedSlot(this, [this] { ActionCopyExecute(); }));
    connect(FUi->FileSaveAs1, &QAction::triggered, this, GuardedSlot(this, [this] { FileSaveAs1Execute(); }));
    connect(FUi->RichEditLog, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { FPopupMenuRichEditLog->popup(FUi->RichEditLog->mapToGlobal(at)); });
    // setModel gives the view a new selection model, so this connection has to come after it; an
    // earlier one would miss the selection changes.
    connect(FUi->ListBoxFile->selectionModel(), &QItemSelectionModel::currentChanged, this,
            GuardedSlot(this, [this] { ListBoxFileClick(); }));
    ShowStatusTips(*this, *FUi->StatusBar1);
    FUi->RichEditLog->clear();
}

TFormConfigShowSendMialLog::~TFormConfigShowSendMialLog() = default;

QStringList TFormConfigShowSendMialLog::LogFileNames(const QString& folder) {
    QStringList names;
    // Hidden and system entries are asked for as well. QDir::System also brings in FIFOs, device
    // files and broken links, which is why isFile is tested below.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        // Regular files only: a FIFO or device named like a log would block the read.
        if (entry.fileName().endsWith(QLatin1String(".LOG"), Qt::CaseInsensitive) && entry.isFile())
            names.append(entry.fileName());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The order follows the locale's rules, and numeric mode is left off, so a10.LOG comes before
    // a2.LOG.
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

void TFormConfigShowSendMialLog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event comes again when the dialog is hidden and reshown; FShown lets the list be
    // filled the first time only.
    if (!FShown) {
        FShown = true;
        Guarded(this, [this] { FormShow(); });
    }
}

void TFormConfigShowSendMialLog::FormShow() {
    // Without the folder the list stays empty and no message appears.
    if (!QFileInfo(FLogFolder).isDir())
        return;
    FFiles->setStringList(LogFileNames(FLogFolder));
    if (FFiles->rowCount() > 0)
        FUi->ListBoxFile->setCurrentIndex(FFiles->index(0));
}

void TFormConfigShowSendMialLog::ListBoxFileClick() {
    const auto cursor = CreateCursorHourGlass();
    // Cleared first, so that the early returns and the exception below leave an empty view, not
    // the text of the file shown before.
    FUi->RichEditLog->clear();
    const QModelIndex current = FUi->ListBoxFile->currentIndex();
    if (!current.isValid())
        return;
    const QString path = QDir(FLogFolder).filePath(current.data().toString());
    const QFileInfo info(path);
    // The names were read when the dialog was first shown, so the file may have gone since; the
    // view then stays empty without a message.
    if (!info.isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("ファイル %1 を開けません。%2").arg(path, file.errorString()));
    FUi->RichEditLog->setPlainText(TStringUtils::ToUnicode(file.readAll(), SystemAnsiCodePage()));
}

void TFormConfigShowSendMialLog::EditSelectAll1Execute() {
    FUi->RichEditLog->selectAll();
}

void TFormConfigShowSendMialLog::ActionCopyExecute() {
    // Qt keeps paragraph separators in selections; the clipboard gets plain line breaks.
    UiServices().SetClipboardText(
        FUi->RichEditLog->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')));
    FUi->StatusBar1->showMessage(QStringLiteral("クリップボードにコピーしました。"));
}

void TFormConfigShowSendMialLog::FileSaveAs1Execute() {
    TFileDialogRequest request;
    request.DefaultExt = QStringLiteral("TXT");
    request.Filter = QStringLiteral("ログファイル(*.TXT;*.LOG)|*.TXT;*.LOG|すべてのファイル|*.*");
    request.OverwritePrompt = true;
    if (UiServices().GetSaveFileName(this, request))
        FileSaveAs1Accept(request.FileName);
}

void TFormConfigShowSendMialLog::FileSaveAs1Accept(const QString& fileName) {
    // Each line ended by CR LF; no text at all is an empty file.
    const QString text = FUi->RichEditLog->toPlainText();
    // "a\nb\n" splits into "a", "b" and an empty last part, which is dropped. The result is a CR
    // LF b CR LF, the same as for "a\nb".
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    // An empty text splits into one empty string, which the join below would turn into a lone CR
    // LF. A text of a single line break is also reduced to one empty string and gives an empty
    // file.
    const bool none = lines.size() == 1 && lines[0].isEmpty();
    const QString written = none ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QFile file(fileName);
    const QByteArray bytes = TStringUtils::UnicodeToAnsi(written, SystemAnsiCodePage());
    // Written bytes may still sit in the buffer, so a full disk can show up as late as flush;
    // hence both the byte count and flush are checked. Opening already empties an existing file,
    // so its former content is gone even if writing then fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw EFCreateError(
            QStringLiteral("ファイル %1 を作成できません。%2").arg(fileName, file.errorString()));
}
