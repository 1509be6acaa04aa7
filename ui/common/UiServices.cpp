/*
 * Carries out what windows ask of the desktop with Qt's dialogs and services, behind a pointer
 * that TUiServicesScope can swap. A picker call first passes through IUiServices, which settles
 * the start folder, and then reaches the virtual Pick method that shows the dialog. The request
 * travels in both directions: it sets up the dialog, and a confirmed choice is written back into
 * it. The services in use and the folder of the last picked file are process-wide and unlocked, so
 * they belong to the GUI thread like the dialogs.
 */
#include "ui/common/UiServices.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "text/system/CreateProcess.h"

namespace {

// Gives the pointer itself by reference, so that a scope can replace it. Both statics are built at
// the first call, which lets UiServices() work however early it is asked.
IUiServices*& Current() {
    static TQtUiServices desktop;
    static IUiServices* current = &desktop;
    return current;
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::Warning:
            return QMessageBox::Warning;
        case TMsgDlgType::Error:
            return QMessageBox::Critical;
        case TMsgDlgType::Information:
            return QMessageBox::Information;
        case TMsgDlgType::Confirmation:
            return QMessageBox::Question;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new type lacks its case.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(TMsgDlgButtons buttons) {
    switch (buttons) {
        case TMsgDlgButtons::Ok:
            return QMessageBox::Ok;
        case TMsgDlgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case TMsgDlgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case TMsgDlgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

TModalResult ResultOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return TModalResult::Ok;
        case QMessageBox::Yes:
            return TModalResult::Yes;
        case QMessageBox::No:
            return TModalResult::No;
        // Every other code counts as a refusal, so None never comes from here.
        default:
            return TModalResult::Cancel;
    }
}

// The folder of the last file a picker gave; empty before the first.
QString& LastFolder() {
    static QString folder;
    return folder;
}

// An absolute path that exists: the folder itself, or the folder of the file it names.
QString ExistingFolderOf(const QString& path, bool isFolder) {
    const QFileInfo info(path);
    // A relative path would be resolved against the program's working folder.
    if (path.isEmpty() || !info.isAbsolute())
        return QString();
    if (info.isDir())
        return info.absoluteFilePath();
    // A file need not exist as long as its folder does: a new /data/new.csv gives /data. A missing
    // path asked for as a folder gives nothing, not its parent.
    return !isFolder && info.dir().exists() ? info.absolutePath() : QString();
}

QString StartFolder(const QString& initialFolder, const QString& fileName) {
    // The first usable folder wins. The remembered one is checked again, as it may have been
    // removed since the last pick.
    for (const QString& folder : {ExistingFolderOf(initialFolder, true), ExistingFolderOf(fileName, false),
                                  ExistingFolderOf(LastFolder(), true)})
        if (!folder.isEmpty())
            return folder;
    return QDir::homePath();
}

// Qt's own dialog, never the platform's: tests and every desktop see the same one. Each type shows
// its name alone, as the windows give it; Qt would add the masks in parentheses.
void Prepare(QFileDialog& dialog, const TFileDialogRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = ToQtNameFilters(request.Filter);
    dialog.setNameFilters(filters);
    // The index counts from 1, so 2 selects filters.at(1). An index out of range leaves the
    // dialog's own selection, and the filters must be set before one can be selected.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.FilterIndex - 1));
    if (!request.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(request.DefaultExt);
    dialog.setDirectory(request.InitialFolder);
    // Only the bare name is passed on, so the dialog stays in InitialFolder even when FileName
    // lies elsewhere.
    if (!request.FileName.isEmpty())
        dialog.selectFile(QFileInfo(request.FileName).fileName());
}

// The type chosen, by the name the dialog shows for it.
int FilterIndexOf(const QString& filter, const QString& shown) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Names stand at the even positions: in "CSV|*.csv|All|*.*" the name "All" is found at i = 2
    // and gives index 2. Of two types with the same name, the first is reported.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (parts.at(i).simplified() == shown)
            return int(i / 2) + 1;
    return 0;
}

// Shared end of both file pickers. The request is left alone unless the user confirmed and a file
// is there; the path keeps Qt's forward slashes, unlike the folder from PickDirectory.
bool Finish(QFileDialog& dialog, TFileDialogRequest& request) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.FileName = dialog.selectedFiles().constFirst();
    request.FilterIndex = FilterIndexOf(request.Filter, dialog.selectedNameFilter());
    return true;
}

}  // namespace

QString MsgDlgCaption(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::Warning:
            return QStringLiteral("警告");
        case TMsgDlgType::Error:
            return QStringLiteral("エラー");
        case TMsgDlgType::Information:
            return QStringLiteral("情報");
        case TMsgDlgType::Confirmation:
            return QStringLiteral("確認");
    }
    return {};
}

QStringList ToQtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes name and masks in pairs, so "CSV|*.csv;*.txt|All|*.*" gives "CSV (*.csv *.txt)" and
    // "All (*)". A last name without masks is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& mask : masks) {
            mask = mask.trimmed();
            // Qt takes the dot literally, so "*.*" would hide files without an extension.
            if (mask == QLatin1String("*.*"))
                mask = QStringLiteral("*");
        }
        // Both texts go into one arg() call, so a "%2" inside a type's name is not taken for a
        // placeholder.
        result.append(QStringLiteral("%1 (%2)").arg(parts.at(i), masks.join(QLatin1Char(' '))));
    }
    return result;
}

bool TQtUiServices::OpenPath(const QString& path) {
    // fromLocalFile keeps characters such as # and ? as part of the file name, where parsing the
    // path as an address would split it.
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool TQtUiServices::OpenUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // Only web and mail addresses pass. Others, such as file:, would start whatever the desktop
    // has registered for them.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return false;
    return QDesktopServices::openUrl(url);
}

void TFileDialogRequest::StartAt(const QString& path) {
    // A relative name is the working folder's, which is no folder to start in.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute())
        return;
    // Each field changes only when its own check holds: for a missing file in an existing folder
    // InitialFolder is set and FileName stays. A path that names a folder starts in that folder's
    // parent.
    if (info.dir().exists())
        InitialFolder = info.absolutePath();
    if (info.isFile())
        FileName = info.absoluteFilePath();
}

// Works on a copy because the caller's request is const. The last file's folder can serve as the
// start, but the folder picked here is not remembered.
bool IUiServices::SelectDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder) {
    TSelectDirectoryRequest started = request;
    started.InitialFolder = StartFolder(request.InitialFolder, QString());
    return PickDirectory(owner, started, folder);
}

bool IUiServices::GetOpenFileName(QWidget* owner, TFileDialogRequest& request) {
    return PickFile(owner, request, &IUiServices::PickOpenFileName);
}

bool IUiServices::GetSaveFileName(QWidget* owner, TFileDialogRequest& request) {
    return PickFile(owner, request, &IUiServices::PickSaveFileName);
}

// The member pointer names a virtual method, so the call lands in the services actually installed.
// The caller's InitialFolder is replaced by the settled one even when the user cancels.
bool IUiServices::PickFile(QWidget* owner, TFileDialogRequest& request, TFilePicker picker) {
    request.InitialFolder = StartFolder(request.InitialFolder, request.FileName);
    if (!(this->*picker)(owner, request))
        return false;
    // Only a confirmed pick is remembered; the picker must have put an absolute path in FileName
    // by now.
    LastFolder() = QFileInfo(request.FileName).absolutePath();
    return true;
}

bool TQtUiServices::PickDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder) {
    QFileDialog dialog(owner, request.Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::FileName, request.Prompt);
    QStringList filters;
    // Here the masks stay visible and go in unchanged, without the conversion of ToQtNameFilters.
    for (const TFileDialogFileType& type : request.FileTypes)
        filters.append(QStringLiteral("%1 (%2)").arg(type.DisplayName, type.FileMask));
    dialog.setNameFilters(filters);
    dialog.setDirectory(request.InitialFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Qt returns forward slashes; on Windows C:/a/b becomes C:\a\b for the caller.
    folder = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}

TModalResult TQtUiServices::MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type,
                                       TMsgDlgButtons buttons) {
    QMessageBox box(IconOf(type), MsgDlgCaption(type), text, ButtonsOf(buttons), owner);
    // Otherwise Qt guesses the format, and a text containing tags would be rendered instead of
    // shown as written.
    box.setTextFormat(Qt::PlainText);
    // Enter answers Yes in these two sets; for the others Qt picks the default button.
    if (buttons == TMsgDlgButtons::YesNoCancel || buttons == TMsgDlgButtons::YesNo)
        box.setDefaultButton(QMessageBox::Yes);
    return ResultOf(box.exec());
}

int TQtUiServices::ExecDialog(QDialog& dialog) {
    return dialog.exec();
}

bool TQtUiServices::PickOpenFileName(QWidget* owner, TFileDialogRequest& request) {
    QFileDialog dialog(owner, request.Title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    Prepare(dialog, request);
    return Finish(dialog, request);
}

bool TQtUiServices::PickSaveFileName(QWidget* owner, TFileDialogRequest& request) {
    QFileDialog dialog(owner, request.Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The option is the reverse of the flag: with OverwritePrompt true, the dialog itself asks
    // before it accepts an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    Prepare(dialog, request);
    return Finish(dialog, request);
}

bool TQtUiServices::ChooseFont(QWidget* owner, QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, owner, QString(), QFontDialog::DontUseNativeDialog);
    // The font is both the initial choice and the result, so it must stay untouched on cancel.
    if (ok)
        font = chosen;
    return ok;
}

void TQtUiServices::ShowHelp(QWidget* owner, int /*topic*/) {
    // The help file sits beside the program; none is installed with this build.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Pelmora.chm");
    // A missing file and a failed opening end in the same notice. MessageDlg is virtual, so a
    // derived class gives its own answer here too.
    if (!QFileInfo(file).isFile() || !OpenPath(file))
        MessageDlg(owner, QStringLiteral("ヘルプファイルがインストールされていません。"),
                   TMsgDlgType::Information, TMsgDlgButtons::Ok);
}

int TQtUiServices::StartProcess(const QString& program, const QStringList& arguments, bool wait) {
    // The callback handles pending events during the wait, so other handlers may run before this
    // call returns.
    if (wait)
        return TCreateProcess::ExecAndWait(QStringList{program} + arguments,
                                           [] { QCoreApplication::processEvents(); });
    // A detached program outlives this one; 0 says only that it started.
    return QProcess::startDetached(program, arguments) ? 0 : -1;
}

void TQtUiServices::SetClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

// Looks the pointer up at each call. A reference kept from before a scope still names the earlier
// services.
IUiServices& UiServices() {
    return *Current();
}

// Saves the previous services before replacing them. The scope does not own the new ones, which
// must outlive it.
TUiServicesScope::TUiServicesScope(IUiServices& services) : FPrevious(Current()) {
    Current() = &services;
}

// Restoring the saved pointer lets scopes nest, provided they end in reverse order.
TUiServicesScope::~TUiServicesScope() {
    Current() = FPrevious;
}
