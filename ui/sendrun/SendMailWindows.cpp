#include "ui/sendrun/SendMailWindows.h"

#include <QDialog>

#include "ui/common/UiServices.h"
#include "ui/sendrun/FormMailPreview.h"
#include "ui/sendrun/FormSendMail.h"

void TSendMailWindows::ShowPreview(TProject& project, const QList<int>& rows) {
    TFormMailPreview preview(FOwner, true);
    preview.SetProject(project);
    preview.SetRows(rows);
    UiServices().ExecDialog(preview);
}

bool TSendMailWindows::BuildMails(TProject& project, const QList<int>& rows, TSendMailBuild& built) {
    TFormMailPreview preview(FOwner, true);
    preview.SetProject(project);
    preview.SetRows(rows);
    preview.SetCloseWhenBuilt(true);
    // A build closed before it ended never goes on to a send.
    if (UiServices().ExecDialog(preview) != QDialog::Accepted)
        return false;
    built = {preview.GetMails(), preview.GetBuildLog()};
    return true;
}

TSendMailResult TSendMailWindows::RunSendMail(const TProject& project, const TSendMailHandOver& handOver) {
    TFormSendMail form(FOwner, handOver.Unattended, FSettings);
    for (const QString& line : handOver.Log)
        form.AddLog(line);
    form.Setup(handOver.Mails, project, handOver.WaitSeconds, handOver.BatchSize);
    UiServices().ExecDialog(form);
    return {form.IsSendSucceeded(), form.GetSuccess(), form.GetFailure()};
}
