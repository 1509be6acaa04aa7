/*
 * Holds the save choice for one group of rows in its widgets: a check box, a file name and a
 * writing type. SetSaveInfo writes a target into them and GetSaveInfo reads it back, so no second
 * copy has to be kept in step. CheckBoxNameClick ties the enabled state of the other controls to
 * the check box and runs both on its signal and directly after changes made in code.
 */
#include "ui/sendrun/FrameSendMailSave.h"

#include "ui/common/ActionButton.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui_FrameSendMailSave.h"

TFrameSendMailSave::TFrameSendMailSave(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::TFrameSendMailSave>()) {
    FUi->setupUi(this);
    FUi->ComboBoxTypeSave->setCurrentIndex(0);
    SetHint(FUi->ComboBoxFileName, QStringLiteral("保存するCSVファイルのファイル名を指定します。"));
    SetHint(FUi->ActionFileNameReffer, QStringLiteral("保存するCSVファイルのファイル名を参照します。"));
    SetHint(FUi->ComboBoxTypeSave,
            QStringLiteral("保存するCSVファイルと同名のファイルが存在するときの処理を選択します。"));
    BindToAction(FUi->BtnReffer, FUi->ActionFileNameReffer);
    connect(FUi->ActionFileNameReffer, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionFileNameRefferExecute(); }));
    connect(FUi->CheckBoxName, &QCheckBox::toggled, this, GuardedSlot(this, [this] { CheckBoxNameClick(); }));
    // No signal has fired yet, so this call brings the controls in line with the initial state of
    // the check box.
    CheckBoxNameClick();
}

TFrameSendMailSave::~TFrameSendMailSave() = default;

void TFrameSendMailSave::Setup(const QString& key, const QString& name, int count) {
    // Key "1", a name and count 5 give "(&1)name(5件)"; the ampersand makes 1 the keyboard
    // mnemonic.
    FUi->CheckBoxName->setText(QStringLiteral("(&%1)%2(%3件)").arg(key, name).arg(count));
    SetHint(FUi->CheckBoxName, name + QStringLiteral("の行をCSVファイルに保存するときはチェックします。"));
}

void TFrameSendMailSave::SetRowsAvailable(bool value) {
    if (!value) {
        FUi->CheckBoxName->setEnabled(false);
        FUi->CheckBoxName->setChecked(false);
        // toggled is emitted only on a change, so a box that was already unchecked needs this call
        // to disable the controls.
        CheckBoxNameClick();
    } else {
        FUi->CheckBoxName->setEnabled(true);
    }
}

void TFrameSendMailSave::SetFileNameHistory(const QStringList& names) {
    // clear() and addItems() both alter the edit text of the combo box, so a name already entered
    // is kept aside and put back.
    const QString text = FUi->ComboBoxFileName->currentText();
    FUi->ComboBoxFileName->clear();
    FUi->ComboBoxFileName->addItems(names);
    FUi->ComboBoxFileName->setEditText(text);
}

// Sets the check mark but not whether the box is enabled; that stays as SetRowsAvailable left it.
void TFrameSendMailSave::SetSaveInfo(const TSendMailSaveInfo& info) {
    FUi->CheckBoxName->setChecked(info.Enable);
    CheckBoxNameClick();
    FUi->ComboBoxFileName->setEditText(info.FileName);
    // Any value but overwrite appends, as the file is written: nothing is emptied on a guess.
    FUi->ComboBoxTypeSave->setCurrentIndex(info.WritingType == TSendMailSaveInfo::Overwrite ? 0 : 1);
}

TSendMailSaveInfo TFrameSendMailSave::GetSaveInfo() const {
    // The combo index is passed on as the writing type, so the order of the combo items has to
    // match those values. SetSaveInfo folds unknown types into index 1, and they are read back as
    // 1.
    return {IsChecked(), FUi->ComboBoxFileName->currentText(), FUi->ComboBoxTypeSave->currentIndex()};
}

bool TFrameSendMailSave::IsChecked() const {
    return FUi->CheckBoxName->isChecked();
}

bool TFrameSendMailSave::ValidateFileName() {
    if (!IsChecked() || !FUi->ComboBoxFileName->currentText().isEmpty())
        return true;
    UiServices().MessageDlg(this, QStringLiteral("保存するCSVファイルのファイル名が指定されていません。"),
                            TMsgDlgType::Warning, TMsgDlgButtons::Ok);
    FUi->ComboBoxFileName->setFocus();
    return false;
}

void TFrameSendMailSave::CheckBoxNameClick() {
    const bool checked = IsChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(FUi->GroupBox1), static_cast<QWidget*>(FUi->LabelFileName),
          static_cast<QWidget*>(FUi->ComboBoxFileName), static_cast<QWidget*>(FUi->BtnReffer),
          static_cast<QWidget*>(FUi->LabelTypeSave), static_cast<QWidget*>(FUi->ComboBoxTypeSave)})
        control->setEnabled(checked);
    // The action is disabled along with its button, so it cannot be triggered by another route
    // while the group is unchecked.
    FUi->ActionFileNameReffer->setEnabled(checked);
}

void TFrameSendMailSave::ActionFileNameRefferExecute() {
    TFileDialogRequest request;
    request.Filter = QStringLiteral("CSVファイル(*.CSV)|*.CSV|すべてのファイル(*.*)|*.*");
    request.DefaultExt = QStringLiteral("CSV");
    request.FileName = FUi->ComboBoxFileName->currentText();
    // An existing file is the point of appending: the overwrite choice is the frame's own.
    request.OverwritePrompt = false;
    // Cancelling the file dialog leaves the entered name unchanged.
    if (UiServices().GetSaveFileName(this, request))
        FUi->ComboBoxFileName->setEditText(request.FileName);
}
