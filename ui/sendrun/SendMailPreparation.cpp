#include "ui/sendrun/SendMailPreparation.h"

#include <QFileInfo>

#include "mail/project/AutoExecFile.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "text/csv/GlobalCsv.h"

namespace {

// A FIFO, a device or a folder is no file to open.
bool IsFile(const QString& path) {
    return QFileInfo(path).isFile();
}

}  // namespace

TSendMailHandOver TSendMailHandOver::Create(const TConfigFile& settings, std::vector<TRowMailData> mails,
                                            QStringList log, bool unattended) {
    return {std::move(mails), std::move(log), unattended, settings.GetSendMailIntervalSecond(),
            settings.GetSendMailIntervalCount()};
}

TSendMailPreparation::TSendMailPreparation(ISendMailPreparationHost& host, ISendMailWindows& windows,
                                           const TConfigFile& settings, const TGlobalCsv& csv)
    : FHost(host), FWindows(windows), FSettings(settings), FCsv(csv) {}

void TSendMailPreparation::Warn(const QString& text) {
    FHost.MessageDlg(text, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

bool TSendMailPreparation::CheckSendMail() {
    // Only the path is tested here, not whether the loaded CSV belongs to it.
    if (!IsFile(FHost.GetCsvPath())) {
        Warn(QStringLiteral("CSVファイルが選択されていません。"));
        FHost.ShowFailedCheck(TSendMailCheck::CsvFile);
        return false;
    }
    if (!FHost.HasCheckedRows()) {
        Warn(QStringLiteral("CSVファイルの行が選択されていません。"));
        FHost.ShowFailedCheck(TSendMailCheck::CheckedRows);
        return false;
    }
    return FHost.ValidateTemplate();
}

bool TSendMailPreparation::SendMail(bool unattended) {
    if (!CheckSendMail())
        return false;
    TProject& project = FHost.GetProject();
    TNamedMailServerConfig* server = project.GetNamedMailServerConfigList().GetSelectedItem();
    if (server == nullptr) {
        Warn(QStringLiteral("メールサーバーが設定されていません。"));
        FHost.EditServerList();
        return false;
    }
    if (!server->Check()) {
        Warn(QStringLiteral("メールサーバーの設定に問題があります。\n") + server->GetErrorMessage());
        FHost.EditServerList();
        return false;
    }
    // Asked in the unattended run too.
    if (FSettings.GetSendMailConfirmDialog() &&
        FHost.MessageDlg(QStringLiteral("メールを送信します。"), TMsgDlgType::Confirmation,
                         TMsgDlgButtons::OkCancel) != TModalResult::Ok)
        return false;
    FHost.FormToProject();
    TSendMailBuild built;
    if (!FWindows.BuildMails(project, FHost.GetCheckedRows(), built))
        return false;
    // The build's lines open the run's protocol log: every mail built without an attachment or a
    // recipient leaves its record there, with or without anyone watching.
    const TSendMailHandOver handOver =
        TSendMailHandOver::Create(FSettings, std::move(built.Mails), std::move(built.Log), unattended);
    return FWindows.RunSendMail(project, handOver).Succeeded;
}

bool TSendMailPreparation::ExecuteAutoRun(const TAutoExecFile& arguments) {
    if (!IsFile(arguments.GetProjectFile())) {
        Warn(QStringLiteral("プロジェクトファイルが見つかりません。"));
        return false;
    }
    FHost.LoadProjectFile(arguments.GetProjectFile());
    FHost.Pump();
    if (!arguments.GetCsvFile().isEmpty()) {
        if (!IsFile(arguments.GetCsvFile())) {
            Warn(QStringLiteral("CSVファイルが見つかりません。"));
            return false;
        }
        if (!FHost.LoadCsvFile(arguments.GetCsvFile()))
            return false;
    } else if (!CheckCsvLoaded()) {
        return false;
    }
    // Nothing to send: a CSV that loaded and has no checked row.
    if (!FHost.HasCheckedRows())
        return true;
    FHost.Pump();
    return SendMail(true);
}

bool TSendMailPreparation::CheckCsvLoaded() {
    if (FCsv.GetCsv() != nullptr)
        return true;
    const QString path = FHost.GetCsvPath();
    if (path.isEmpty())
        Warn(QStringLiteral("CSVファイルが選択されていません。"));
    else if (!IsFile(path))
        Warn(QStringLiteral("CSVファイルが見つかりません。\n") + path);
    // Otherwise the project's opening tried the file and said why it could not read it.
    return false;
}
