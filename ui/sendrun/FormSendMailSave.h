#pragma once

#include <QDialog>
#include <deque>
#include <memory>
#include <vector>

#include "mail/model/MailData.h"
#include "mail/project/SendMailSaveInfo.h"
#include "text/csv/Csv.h"

namespace Ui {
class TFormSendMailSave;
}
class TFrameSendMailSave;

// The dialog "送信結果CSV保存": writes the CSV rows behind the waiting, sent and failed mails of a
// send run into one file per chosen group.
class TFormSendMailSave : public QDialog {
    Q_OBJECT
public:
    // The run's mails and groups, by reference: they must outlive the dialog.
    TFormSendMailSave(QWidget* owner, const std::vector<TRowMailData>& mails, const std::deque<int>& waiting,
                      const std::vector<int>& success, const std::vector<int>& failure);
    ~TFormSendMailSave() override;

    void SetSendMailSaveInfoList(const TSendMailSaveInfoList& list);
    bool Validate();
    // The CSV row index of each entry of group 0 (waiting), 1 (sent) or 2 (failed), in its order.
    TIntegerDynArray GetGroupRows(int group) const;

private:
    void ActionSaveToCsvExecute();
    TFrameSendMailSave& Frame(int group) const;

    std::unique_ptr<Ui::TFormSendMailSave> FUi;
    const std::vector<TRowMailData>& FMails;
    const std::deque<int>& FWaiting;
    const std::vector<int>& FSuccess;
    const std::vector<int>& FFailure;
    TSendMailSaveInfoList FSendMailSaveInfoList;
};
