/*
 * Saves the outcome of a send run as CSV, one group of mails at a time. The constructor labels
 * three frames with the group sizes, and SetSendMailSaveInfoList can then fill them with given
 * targets. The save action validates the frames, reads each target from its frame, turns the group
 * into CSV row indexes and writes those rows. The group numbers 0, 1 and 2 tie captions, frames
 * and info list together, so their order has to agree.
 */
#include "ui/sendrun/FormSendMailSave.h"

#include "mail/project/ConfigFile.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/ActionButton.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/sendrun/FrameSendMailSave.h"
#include "ui/sendrun/SendMailRowsFile.h"
#include "ui_FormSendMailSave.h"

TFormSendMailSave::TFormSendMailSave(QWidget* owner, const std::vector<TRowMailData>& mails,
                                     const std::deque<int>& waiting, const std::vector<int>& success,
                                     const std::vector<int>& failure)
    : QDialog(owner),
      FUi(std::make_unique<Ui::TFormSendMailSave>()),
      FMails(mails),
      FWaiting(waiting),
      FSuccess(success),
      FFailure(failure) {
    FUi->setupUi(this);
    // The counts are taken once, here: captions and enabled check boxes do not follow later
    // changes of the groups, while GetGroupRows reads the referenced groups again at each save.
    const struct {
        const char* FKey;
        const char* FName;
        size_t FCount;
    } groups[] = {{"1", "送信待ちメール", waiting.size()},
                  {"2", "送信成功メール", success.size()},
                  {"3", "送信失敗メール", failure.size()}};
    const QStringList history = TConfigFile::GetInstance().GetCsvFileNameHistory();
    for (int group = 0; group < 3; ++group) {
        TFrameSendMailSave& frame = Frame(group);
        frame.Setup(QString::fromUtf8(groups[group].FKey), QString::fromUtf8(groups[group].FName),
                    int(groups[group].FCount));
        frame.SetRowsAvailable(groups[group].FCount > 0);
        frame.SetFileNameHistory(history);
    }
    SetHint(FUi->ActionSaveToCsv,
            QStringLiteral(
                "指定された条件でCSVファイルに保存します。|指定された条件でCSVファイルに保存します。"));
    BindToAction(FUi->BtnSave, FUi->ActionSaveToCsv);
    connect(FUi->ActionSaveToCsv, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionSaveToCsvExecute(); }));
    connect(FUi->BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->BtnHelp, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { UiServices().ShowHelp(this, 28); }));
    ShowStatusTips(*this, *FUi->StatusBar1);
}

TFormSendMailSave::~TFormSendMailSave() = default;

// There is no range check: group has to be 0, 1 or 2, and the array order alone gives each number
// its frame.
TFrameSendMailSave& TFormSendMailSave::Frame(int group) const {
    TFrameSendMailSave* frames[] = {FUi->FrameSendMailSaveWaiting, FUi->FrameSendMailSaveSuccess,
                                    FUi->FrameSendMailSaveFailure};
    return *frames[group];
}

void TFormSendMailSave::SetSendMailSaveInfoList(const TSendMailSaveInfoList& list) {
    FSendMailSaveInfoList = list;
    // A target that is enabled stays checked even when its group is empty: saving then empties an
    // overwritten file, so no rows of an earlier run stay in it.
    for (int group = 0; group < 3; ++group)
        Frame(group).SetSaveInfo(list.GetItem(group));
}

TIntegerDynArray TFormSendMailSave::GetGroupRows(int group) const {
    switch (group) {
        case TSendMailSaveInfoList::Waiting:
            return TSendMailRowsFile::GroupRows(FMails, FWaiting);
        case TSendMailSaveInfoList::Sent:
            return TSendMailRowsFile::GroupRows(FMails, FSuccess);
        // Any number other than Waiting or Sent ends up here and yields the failed rows.
        default:
            return TSendMailRowsFile::GroupRows(FMails, FFailure);
    }
}

bool TFormSendMailSave::Validate() {
    // An unchecked group passes the file name check, so the test for no group at all is still
    // reached. If groups 0 and 2 are both checked without a name, only group 0 warns, because the
    // loop returns there.
    for (int group = 0; group < 3; ++group) {
        if (!Frame(group).ValidateFileName())
            return false;
    }
    if (!Frame(0).IsChecked() && !Frame(1).IsChecked() && !Frame(2).IsChecked()) {
        UiServices().MessageDlg(this, QStringLiteral("保存する行の種類が選択されていません。"),
                                TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        return false;
    }
    return true;
}

void TFormSendMailSave::ActionSaveToCsvExecute() {
    if (!Validate())
        return;
    QStringList saved;
    QString failure;
    // The error text doubles as the stop flag. If group 0 is written and group 1 fails, group 2 is
    // not tried and saved holds just the first name.
    for (int group = 0; group < 3 && failure.isEmpty(); ++group) {
        const TSendMailSaveInfo info = Frame(group).GetSaveInfo();
        if (!info.Enable)
            continue;
        const TStringDynArrayArray rows =
            TSendMailRowsFile::Rows(TGlobalCsv::GetInstance().GetCsv(), GetGroupRows(group));
        failure = TSendMailRowsFile::Write(info.FileName, info.WritingType, rows);
        if (failure.isEmpty())
            saved << info.FileName;
    }
    // A file that could not be written is reported, and the groups after it are left unwritten.
    if (failure.isEmpty())
        UiServices().MessageDlg(this, QStringLiteral("ファイルに保存しました。"), TMsgDlgType::Information,
                                TMsgDlgButtons::Ok);
    else
        UiServices().MessageDlg(this, QStringLiteral("ファイルの保存に失敗しました。\n") + failure,
                                TMsgDlgType::Warning, TMsgDlgButtons::Ok);
    // This runs after a failure too, so the files written before it still enter the history.
    TConfigFile& settings = TConfigFile::GetInstance();
    settings.AddCsvFileNameHistory(saved);
    settings.SaveToFile(TConfigFile::GetConfigFileName());
}
