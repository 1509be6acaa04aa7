#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "ui/sendrun/SendMailPreparation.h"

namespace Ui {
class TFormMain;
}
class QAction;
class QIcon;
class QMenu;
class TAutoExecFile;
class TConfigFile;
class TCsvGrid;
class TFrameConfigMail;
class TGlobalCsv;
class TProject;
class TSendMailWindows;

// The program's main window: the CSV file and its rows on the first page, the mail template on the
// second, the mail servers on the tool bar, and every command of the program. It holds the current
// project; the settings and the loaded CSV are the program's, given by start-up, and outlive it.
// Started with arguments, it opens what they name or runs the unattended send. A send goes the
// road of TSendMailPreparation, which the window shows.
class TFormMain : public QMainWindow, private ISendMailPreparationHost {
    Q_OBJECT
public:
    TFormMain(TConfigFile& settings, TGlobalCsv& csv, const QStringList& arguments = {},
              QWidget* owner = nullptr);
    ~TFormMain() override;

    // What the program exits with: 1 after an unattended run that did not succeed, else 0.
    int GetExitCode() const { return FExitCode; }
    TProject& GetProject() override { return *FProject; }
    const TProject& GetProject() const { return *FProject; }

    // The window's shared operations.
    void LoadProjectFile(const QString& fileName) override;
    bool LoadCsvFile(const QString& fileName, bool applyConditions);
    void ProjectToForm(TProject& project);
    void FormToProject(TProject& project);
    bool SaveProjectFile(const QString& fileName);
    void UpdateCaption(const QString& fileName);
    void RefreshServerList();
    void SetCodePageIndex(int index);
    int GetCodePageIndex() const;
    void ApplyMailBodyFont();
    // Files in the order they were dropped.
    void DropFiles(const QStringList& paths);

    // The send road and the unattended run (TSendMailPreparation).
    bool CheckSendMail();
    bool SendMail(bool unattended);
    bool ExecuteAutoRun(const TAutoExecFile& arguments);

    // Whether a load or the selection by conditions runs; no command starts meanwhile.
    bool IsBusy() const { return FBusy; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class TBusyScope;

    void CreateActions();
    void CreateMenus(const std::vector<QIcon>& glyphs);
    QMenu& PopupActionBarCsvGrid();
    void CreateGrid();
    // The mail page's frame, made when first asked for.
    TFrameConfigMail& FrameConfigMail();
    // Whether showing or reading project needs the frame: it does once made, and for any project
    // but the current one, which holds the mail until then.
    bool NeedsFrameFor(const TProject& project) const;
    void ConnectControls();
    QAction* AddAction(const char* name, const char* caption, const QKeySequence& shortcut, const char* hint,
                       void (TFormMain::*handler)());
    // ISendMailPreparationHost
    QString GetCsvPath() const override;
    QList<int> GetCheckedRows() const override;
    bool HasCheckedRows() const override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void ShowFailedCheck(TSendMailCheck check) override;
    bool ValidateTemplate() override;
    void EditServerList() override;
    void FormToProject() override;
    bool LoadCsvFile(const QString& fileName) override;
    void Pump() override;

    void ApplicationIdle();
    // The unattended run of the arguments; the window closes when it succeeded, and also when it
    // failed with no one there to go on from it.
    void RunUnattended(const TAutoExecFile& arguments);
    void RestorePlacement();
    void FormCloseQuery();
    // A project replaces the current one and is shown; the CSV of the old one is dropped.
    void InstallProject(std::unique_ptr<TProject> project);
    void SetStatusText(const QString& text);
    void ShowPreview(const QList<int>& rows, bool refreshServers);

    // Commands.
    void ActionFileNewExecute();
    void ActionFileOpenExecute();
    void ActionFileSaveExecute();
    void ActionFileSaveAsExecute();
    void ActionFileMakeAutoFileExecute();
    void ActionFileCloseExecute();
    void MenuFileClick();
    void ReOpenProjectClick(int position);
    void ActionCsvOpenExecute();
    void ActionCsvReloadExecute();
    void ActionCsvExecuteExecute();
    void CheckBoxCsvFirstLineClick();
    void ComboBoxViewRowTypeClick();
    void ActionCsvSelectAllExecute();
    void ActionCsvSelectNonExecute();
    void ActionCsvExtractionSelectExecute();
    void ActionCsvExtractionEditExecute();
    void ActionCsvExtractionPreviewExecute();
    void ActionCsvExtractionCancelExecute();
    void ActionCsvPreviewExecute();
    void ActionMailPreviewExecute();
    void ActionMailSendExecute();
    void ActionConfigEnvExecute();
    void ActionConfigSmtpExecute();
    void ActionConfigProjectExecute();
    void ActionConfigMailCharsetJISExecute();
    void ActionConfigMailCharsetUTF8Execute();
    void ActionConfigShowSendMialLogExecute();
    void ActionConfigShowLogFolderExecute();
    void ActionHelpShowExecute();
    void ActionHelpVersionExecute();
    void ComboBoxMenubarPop3AccountChange();
    void CsvGridCopyCell();

    std::unique_ptr<Ui::TFormMain> FUi;
    std::unique_ptr<TProject> FProject;
    TConfigFile& FSettings;
    TGlobalCsv& FCsv;
    std::unique_ptr<TSendMailWindows> FSendMailWindows;
    std::unique_ptr<TSendMailPreparation> FSendMailPreparation;
    TFrameConfigMail* FFrameConfigMail = nullptr;  // children of the window
    TCsvGrid* FCsvGrid = nullptr;
    QMenu* FMenuFile = nullptr;
    QMenu* FMenuReOpen = nullptr;
    QMenu* FPopupActionBarCsvGrid = nullptr;
    QString FLastCsvPath;
    QStringList FArguments;
    bool FBusy = false;
    bool FExtractionCancel = false;
    bool FRefreshingServers = false;
    int FExitCode = 0;

public:
    // The actions, named as the commands.
    QAction* ActionFileNew = nullptr;
    QAction* ActionFileOpen = nullptr;
    QAction* ActionFileSave = nullptr;
    QAction* ActionFileSaveAs = nullptr;
    QAction* ActionFileMakeAutoFile = nullptr;
    QAction* ActionFileClose = nullptr;
    QAction* ActionCsvOpen = nullptr;
    QAction* ActionCsvReload = nullptr;
    QAction* ActionCsvExecute = nullptr;
    QAction* ActionCsvSelectAll = nullptr;
    QAction* ActionCsvSelectNon = nullptr;
    QAction* ActionCsvExtractionSelect = nullptr;
    QAction* ActionCsvExtractionEdit = nullptr;
    QAction* ActionCsvExtractionPreview = nullptr;
    QAction* ActionCsvExtractionCancel = nullptr;
    QAction* ActionCsvPreview = nullptr;
    QAction* ActionMailPreview = nullptr;
    QAction* ActionMailSend = nullptr;
    QAction* ActionConfigEnv = nullptr;
    QAction* ActionConfigSmtp = nullptr;
    QAction* ActionConfigProject = nullptr;
    QAction* ActionConfigMailCharsetJIS = nullptr;
    QAction* ActionConfigMailCharsetUTF8 = nullptr;
    QAction* ActionConfigShowSendMialLog = nullptr;
    QAction* ActionConfigShowLogFolder = nullptr;
    QAction* ActionHelpShow = nullptr;
    QAction* ActionHelpVersion = nullptr;
};
