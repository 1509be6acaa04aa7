#pragma once

#include <QList>

#include "ui/sendrun/SendMailPreparation.h"

class QWidget;
class TConfigFile;
class TProject;

// The windows of a send, each created for one modal run with the owner: the mail preview that
// builds the mails, and the send window that sends them.
class TSendMailWindows : public ISendMailWindows {
public:
    TSendMailWindows(QWidget* owner, TConfigFile& settings) : FOwner(owner), FSettings(settings) {}

    // The preview the user looks at: it builds the mails of the rows and stays open.
    void ShowPreview(TProject& project, const QList<int>& rows);
    // The preview in close-when-built mode.
    bool BuildMails(TProject& project, const QList<int>& rows, TSendMailBuild& built) override;
    // The send window, its protocol log opening with the hand-over's lines.
    TSendMailResult RunSendMail(const TProject& project, const TSendMailHandOver& handOver) override;

private:
    QWidget* FOwner;
    TConfigFile& FSettings;
};
