/*
 * Wraps an address-list frame in a dialog and keeps no list of its own: both accessors go straight
 * to the frame, so a caller that wants Cancel to discard the edits must check the dialog's result
 * before taking the list back.
 */
#include "ui/template/FormConfigMailCc.h"

#include <QStatusBar>

#include "ui/common/Hints.h"
#include "ui/template/DialogButtons.h"
#include "ui_FormConfigMailCc.h"

TFormConfigMailCc::TFormConfigMailCc(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormConfigMailCc>()) {
    FUi->setupUi(this);
    ShowStatusTips(*this, *FUi->StatusBar1);
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。|ヘルプを表示します。"));
    TDialogButtons::Bind(*this, *FUi->BtnOk, *FUi->BtnCancel, *FUi->BtnHelp, 4);
}

TFormConfigMailCc::~TFormConfigMailCc() = default;

void TFormConfigMailCc::SetAddressList(const TMailAddressPairDynArray& list) {
    FUi->FrameMailAddressListEdit->SetAddressList(list);
}

TMailAddressPairDynArray TFormConfigMailCc::GetAddressList() const {
    return FUi->FrameMailAddressListEdit->GetAddressList();
}
