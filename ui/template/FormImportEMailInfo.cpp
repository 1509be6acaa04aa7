/*
 * Reads a mail or text file into a record and lets the user tick the parts to take over.
 * ImportInteractively chains the steps: the file picker and the loading, then the dialog, then the
 * copy back to the caller. The dialog works on its own copy of the record, and the ticks reach
 * that copy only in BtnOkClick, so ImportEMailInfo returns the user's choice only after OK.
 */
#include "ui/template/FormImportEMailInfo.h"

#include "ui/common/UiServices.h"
#include "ui_FormImportEMailInfo.h"

TFormImportEMailInfo::TFormImportEMailInfo(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormImportEMailInfo>()) {
    FUi->setupUi(this);
    connect(FUi->BtnOk, &QPushButton::clicked, this, [this] {
        // The ticks are stored before accept, so FImportEMailInfo is already up to date for
        // whatever reacts to the accepted dialog.
        BtnOkClick();
        accept();
    });
    connect(FUi->JvFooterBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->JvFooterBtn1, &QPushButton::clicked, this,
            [this] { UiServices().ShowHelp(this, HelpContext); });
}

TFormImportEMailInfo::~TFormImportEMailInfo() = default;

bool TFormImportEMailInfo::GetImportEMailInfo(QWidget* owner, TImportEMailInfo& info) {
    TFileDialogRequest request;
    request.Title = QStringLiteral("読み込むメール情報");
    request.Filter = QStringLiteral(
        "EMLファイル(*.EML)|*.EML;*.eml|テキストファイル(*.TXT)|*.TXT;*.txt|すべてのファイル(*.*)|*.*");
    request.DefaultExt = QStringLiteral("EML");
    if (!UiServices().GetOpenFileName(owner, request))
        return false;
    info.LoadFromFile(request.FileName);
    return true;
}

bool TFormImportEMailInfo::ImportInteractively(QWidget& owner, TImportEMailInfo& info) {
    if (!GetImportEMailInfo(&owner, info))
        return false;
    TFormImportEMailInfo dialog(&owner);
    dialog.SetImportEMailInfo(info);
    // After a cancel at this point info already holds the loaded file; only the false result tells
    // the caller not to apply it.
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return false;
    info = dialog.ImportEMailInfo();
    return true;
}

void TFormImportEMailInfo::SetImportEMailInfo(const TImportEMailInfo& info) {
    FImportEMailInfo = info;
    FUi->CheckBoxSubject->setChecked(info.UseSubject);
    FUi->CheckBoxFrom->setChecked(info.UseFrom);
    FUi->CheckBoxRecipients->setChecked(info.UseRecipients);
    FUi->CheckBoxCc->setChecked(info.UseCc);
    FUi->CheckBoxBcc->setChecked(info.UseBcc);
    FUi->CheckBoxBody->setChecked(info.UseBody);
    FUi->LabelSubject->setText(info.Subject);
    FUi->LabelFrom->setText(info.From);
    FUi->LabelRecipients->setText(info.Recipients);
    FUi->LabelCc->setText(info.Cc);
    FUi->LabelBcc->setText(info.Bcc);
    FUi->MemoBody->setPlainText(info.Body);
    // Only a source of type stEML offers its header parts. A disabled box keeps its tick, so
    // BtnOkClick still stores the flag that came with the record.
    const bool message = info.SourceType == TImportEMailInfo::stEML;
    for (QCheckBox* box : {FUi->CheckBoxSubject, FUi->CheckBoxFrom, FUi->CheckBoxRecipients, FUi->CheckBoxCc,
                           FUi->CheckBoxBcc})
        box->setEnabled(message);
    // The body can be taken from either kind of source.
    FUi->CheckBoxBody->setEnabled(true);
}

// Only the flags are read back; subject, addresses and body stay as loaded, whatever the controls
// show.
void TFormImportEMailInfo::BtnOkClick() {
    FImportEMailInfo.UseSubject = FUi->CheckBoxSubject->isChecked();
    FImportEMailInfo.UseFrom = FUi->CheckBoxFrom->isChecked();
    FImportEMailInfo.UseRecipients = FUi->CheckBoxRecipients->isChecked();
    FImportEMailInfo.UseCc = FUi->CheckBoxCc->isChecked();
    FImportEMailInfo.UseBcc = FUi->CheckBoxBcc->isChecked();
    FImportEMailInfo.UseBody = FUi->CheckBoxBody->isChecked();
}
