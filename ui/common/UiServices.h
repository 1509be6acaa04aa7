#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "text/system/DocumentOpener.h"

class QDialog;
class QFont;
class QWidget;

// One entry of a file dialog's type list.
struct TFileDialogFileType {
    QString DisplayName;
    QString FileMask;
    static TFileDialogFileType Create(const QString& displayName, const QString& fileMask) {
        return {displayName, fileMask};
    }
};
using TFileDialogFileTypeDynArray = QList<TFileDialogFileType>;

// What the folder picker shows.
struct TSelectDirectoryRequest {
    QString Title;
    QString Prompt;
    QString InitialFolder;
    TFileDialogFileTypeDynArray FileTypes;
};

// What a file picker shows. Filter is in the "name|mask;mask|name|mask" form the windows give;
// "*.*" stands for every file. The picker shows each name alone and matches the masks in either case.
struct TFileDialogRequest {
    QString Title;
    QString Filter;
    int FilterIndex = 1;  // 1-based, as the windows give it
    QString InitialFolder;
    QString FileName;
    QString DefaultExt;
    bool OverwritePrompt = true;  // save dialogs only

    // For the file a field names: its folder, when that exists, is the folder to start in, and the
    // file, when it exists, the one proposed; a relative name gives neither.
    void StartAt(const QString& path);
};

// The kinds and button sets of message boxes, and what the user answered.
enum class TMsgDlgType { Warning, Error, Information, Confirmation };
enum class TMsgDlgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TModalResult { None, Ok, Cancel, Yes, No };

// The caption of a message box of the type.
QString MsgDlgCaption(TMsgDlgType type);

// What windows ask of the desktop: opening files and addresses, and everything that would block a
// test (message boxes, modal dialogs, pickers, help, other programs). Windows reach it through
// UiServices(), so tests install their own answers.
class IUiServices : public IDocumentOpener {
public:
    // The pickers start in the folder the request names (InitialFolder, else the folder of
    // FileName) when it is an absolute path that exists, else in the folder of the last file picked,
    // else in the home folder: never in the program's working folder. The pickers of the services
    // see that folder as the request's InitialFolder.
    //
    // Lets the user pick a folder; true with the folder when the user confirms.
    bool SelectDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder);
    // File pickers; true with the chosen file (and the 1-based filter index) when confirmed.
    bool GetOpenFileName(QWidget* owner, TFileDialogRequest& request);
    bool GetSaveFileName(QWidget* owner, TFileDialogRequest& request);
    // A message box; the answer is the button pressed (Cancel when closed).
    virtual TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type,
                                    TMsgDlgButtons buttons) = 0;
    // Whether someone can see the windows and answer them; an unattended run without a display has
    // no one.
    virtual bool IsUserPresent() const { return true; }
    // Runs a dialog modally; its QDialog::DialogCode.
    virtual int ExecDialog(QDialog& dialog) = 0;
    // The font picker; true with the font when confirmed.
    virtual bool ChooseFont(QWidget* owner, QFont& font) = 0;
    // Help at a topic number.
    virtual void ShowHelp(QWidget* owner, int topic) = 0;
    // Starts a program with its arguments (no shell); waits for it when asked, handling events.
    // The exit status, 0 when not waited for, -1 when it could not start.
    virtual int StartProcess(const QString& program, const QStringList& arguments, bool wait) = 0;
    virtual void SetClipboardText(const QString& text) = 0;

protected:
    // The pickers themselves, the folder to start in settled.
    virtual bool PickDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder) = 0;
    virtual bool PickOpenFileName(QWidget* owner, TFileDialogRequest& request) = 0;
    virtual bool PickSaveFileName(QWidget* owner, TFileDialogRequest& request) = 0;

private:
    using TFilePicker = bool (IUiServices::*)(QWidget*, TFileDialogRequest&);
    bool PickFile(QWidget* owner, TFileDialogRequest& request, TFilePicker picker);
};

// The desktop's own services.
class TQtUiServices : public IUiServices {
public:
    bool OpenPath(const QString& path) override;
    bool OpenUrl(const QUrl& url) override;
    TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type,
                            TMsgDlgButtons buttons) override;
    int ExecDialog(QDialog& dialog) override;
    bool ChooseFont(QWidget* owner, QFont& font) override;
    void ShowHelp(QWidget* owner, int topic) override;
    int StartProcess(const QString& program, const QStringList& arguments, bool wait) override;
    void SetClipboardText(const QString& text) override;

protected:
    bool PickDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder) override;
    bool PickOpenFileName(QWidget* owner, TFileDialogRequest& request) override;
    bool PickSaveFileName(QWidget* owner, TFileDialogRequest& request) override;
};

// "name|mask;mask|..." as Qt's name filters ("name (mask mask)"); "*.*" becomes "*".
QStringList ToQtNameFilters(const QString& filter);

// The services in use: the desktop's unless a TUiServicesScope is alive.
IUiServices& UiServices();

// Puts other services in place for its lifetime.
class TUiServicesScope {
public:
    explicit TUiServicesScope(IUiServices& services);
    ~TUiServicesScope();
    TUiServicesScope(const TUiServicesScope&) = delete;
    TUiServicesScope& operator=(const TUiServicesScope&) = delete;

private:
    IUiServices* FPrevious;
};
