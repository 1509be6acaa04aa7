#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "mail/model/MailData.h"
#include "ui/common/UiServices.h"

class TAutoExecFile;
class TConfigFile;
class TGlobalCsv;
class TProject;

// The built mails in build order, and what their building logged, one line per entry.
struct TSendMailBuild {
    std::vector<TRowMailData> Mails;
    QStringList Log;
};

// What the send run is given: the mails, the lines its protocol log starts with (the build's), and
// how it runs.
struct TSendMailHandOver {
    std::vector<TRowMailData> Mails;
    QStringList Log;
    bool Unattended = false;
    int WaitSeconds = 0;
    int BatchSize = 0;

    // The wait and the batch size as the settings give them.
    static TSendMailHandOver Create(const TConfigFile& settings, std::vector<TRowMailData> mails,
                                    QStringList log, bool unattended);
};

// How a send run ended: whether it succeeded, and the positions in the hand-over's mails that were
// sent and that failed.
struct TSendMailResult {
    bool Succeeded = false;
    std::vector<int> Success;
    std::vector<int> Failure;
};

// The checks that point the window at its field when they fail.
enum class TSendMailCheck { CsvFile, CheckedRows };

// The window a send starts from: its CSV path, rows and template, and how it shows what the road
// reports.
class ISendMailPreparationHost {
public:
    virtual ~ISendMailPreparationHost() = default;
    // The current project; opening a project replaces it.
    virtual TProject& GetProject() = 0;
    virtual QString GetCsvPath() const = 0;
    // The checked CSV rows, a checked title line left out.
    virtual QList<int> GetCheckedRows() const = 0;
    virtual bool HasCheckedRows() const = 0;
    virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    // After the check's warning: the page and the field of the check in front.
    virtual void ShowFailedCheck(TSendMailCheck check) = 0;
    // The template's validation; a failure is shown with its field in front.
    virtual bool ValidateTemplate() = 0;
    // The server list dialog on the project's servers.
    virtual void EditServerList() = 0;
    // The window's fields into the project, before the mails are built from it.
    virtual void FormToProject() = 0;
    // What the unattended run opens, as the window's own commands open it; LoadProjectFile also
    // loads the project's CSV file when it exists.
    virtual void LoadProjectFile(const QString& fileName) = 0;
    virtual bool LoadCsvFile(const QString& fileName) = 0;
    // Lets the window paint what it loaded.
    virtual void Pump() = 0;
};

// The windows that build the mails and send them.
class ISendMailWindows {
public:
    virtual ~ISendMailWindows() = default;
    // The mails of the CSV rows from the project's template; false when the build was cancelled.
    virtual bool BuildMails(TProject& project, const QList<int>& rows, TSendMailBuild& built) = 0;
    virtual TSendMailResult RunSendMail(const TProject& project, const TSendMailHandOver& handOver) = 0;
};

// The road from "send" to the send run, without a display: what must hold before any mail is built
// (a CSV file, checked rows, a valid template, a valid server, the user's confirmation), the rows to
// build, the build, and the hand-over of the mails with the build's log to the run. The unattended
// run is the same road after opening the project and the CSV file it names; it fails when no CSV
// could be loaded, and has nothing to send only when one loaded without checked rows.
class TSendMailPreparation {
public:
    TSendMailPreparation(ISendMailPreparationHost& host, ISendMailWindows& windows,
                         const TConfigFile& settings, const TGlobalCsv& csv);

    // The checks that the send and the previews share; the first failure is shown.
    bool CheckSendMail();
    // The road; true when the send run succeeded.
    bool SendMail(bool unattended);
    // The unattended run; true when it succeeded or had nothing to send.
    bool ExecuteAutoRun(const TAutoExecFile& arguments);

private:
    void Warn(const QString& text);
    // Whether the project's CSV file is loaded; says why when not.
    bool CheckCsvLoaded();

    ISendMailPreparationHost& FHost;
    ISendMailWindows& FWindows;
    const TConfigFile& FSettings;
    const TGlobalCsv& FCsv;
};
