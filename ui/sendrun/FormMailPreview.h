#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <memory>
#include <vector>

#include "mail/model/MailData.h"
#include "text/csv/Csv.h"
#include "ui/sendrun/MailPreviewBuild.h"
#include "ui/sendrun/MailPreviewSendBook.h"

namespace Ui {
class TFormMailPreview;
}
class TConfigFile;
class TMailPreviewListModel;
class TProject;

// The modal window "メールプレビュー": once shown it builds one mail per given CSV row with progress
// and cancel, logs the problems of the rows, lists the built mails and shows the selected one. From
// the finished preview the mails can be sent and the project's servers edited. In close-when-built
// mode it closes with OK as soon as every mail is built, and the caller takes them with GetMails.
class TFormMailPreview : public QDialog, private IMailPreviewBuildHost {
    Q_OBJECT
public:
    TFormMailPreview(QWidget* owner, bool generateMessageId);
    ~TFormMailPreview() override;

    // Before the window is shown; the project must outlive it.
    void SetProject(TProject& project);
    void SetRows(const TIntegerDynArray& rows);
    void SetCloseWhenBuilt(bool closeWhenBuilt);
    // The built mails in build order (the mails themselves shared).
    std::vector<TRowMailData> GetMails() const;
    // What the building logged, line by line, in build order.
    QStringList GetBuildLog() const;

    // Builds the mails of the rows in place of the earlier ones; false when cancelled.
    bool BuildMails();
    // A close while the mails are built is the cancel; the window stays open with what was built.
    void reject() override;

    // The test send of the selected mail; the test-mail window is not wired yet.
    void ActionMailSendTestExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // IMailPreviewBuildHost
    void Pump() override;
    qint64 MonotonicMs() const override;
    void ShowProgress(int position, int count) override;
    void ShowMailCount(int count) override;
    void AddLogEntries(const QStringList& entries) override;

    void CreateActions();
    void ApplicationIdle();
    void AddLog(const QString& text);
    // Sender, To and subject sized to their titles and the mails in view.
    void ResizeColumns();
    // The selected mail's index, or -1 when none is selected.
    int SelectedIndex() const;
    void ListViewMailClick();
    void PageControl1Change(int index);
    void ActionMailSendAllExecute();
    void ActionCancelExecute();
    void ActionConfigSmtpExecute();

    std::unique_ptr<Ui::TFormMailPreview> FUi;
    TConfigFile& FSettings;
    TProject* FProject = nullptr;
    const bool FGenerateMessageId;
    TIntegerDynArray FRows;
    bool FCloseWhenBuilt = false;
    bool FIdleDone = false;
    QElapsedTimer FClock;
    TMailPreviewBuild FBuild;
    TMailPreviewSendBook FSendBook;
    TMailPreviewListModel* FModel = nullptr;
};
