/*
 * Edits one name and address pair as two text fields. The pair passed in is only read, and
 * GetMailAddressPair builds a new one from the fields, so cancelling leaves the caller's pair
 * unchanged. OK closes the dialog once BtnOkClick has passed both fields.
 */
#include "ui/template/FormConfigMailEdit.h"

#include <QStatusBar>

#include "ui/common/Hints.h"
#include "ui/template/DialogButtons.h"
#include "ui/template/TagEditAdapter.h"
#include "ui_FormConfigMailEdit.h"

TFormConfigMailEdit::TFormConfigMailEdit(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormConfigMailEdit>()) {
    FUi->setupUi(this);
    ShowStatusTips(*this, *FUi->StatusBar1);
    // Both fields take tags from the start; there is no switch for it as in the attachment editor.
    for (QLineEdit* edit : {FUi->EditName, FUi->EditAddress}) {
        TTagEditAdapter::AddTagButton(*edit);
        TTagEditAdapter::AttachTagMenu(*edit);
    }
    SetHint(FUi->EditName, QStringLiteral("宛先の名前を指定します。|宛先の名前を指定します。"));
    SetHint(FUi->EditAddress,
            QStringLiteral("宛先のメールアドレスを指定します。|宛先のメールアドレスを指定します。"));
    SetHint(FUi->BtnOk, QStringLiteral("入力内容を登録します。|入力内容を登録します。"));
    SetHint(FUi->BtnCancel,
            QStringLiteral("入力内容を破棄し、前の画面に戻ります。|入力内容を破棄し、前の画面に戻ります。"));
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。|ヘルプを表示します。"));
    TDialogButtons::Bind(*this, *FUi->BtnOk, *FUi->BtnCancel, *FUi->BtnHelp, 12,
                         [this] { return BtnOkClick(); });
}

TFormConfigMailEdit::~TFormConfigMailEdit() = default;

void TFormConfigMailEdit::SetMailAddressPair(const IMailAddressPairPtr& pair) {
    FUi->EditName->setText(pair->GetName());
    FUi->EditAddress->setText(pair->GetAddress());
}

IMailAddressPairPtr TFormConfigMailEdit::GetMailAddressPair() const {
    return EMail::CreateMailAddressPair(FUi->EditName->text(), FUi->EditAddress->text());
}

// The name may stay empty; the address cannot. A line break would cost the mail that address
// (or fail it) on every row.
bool TFormConfigMailEdit::BtnOkClick() {
    // The checks run in order and stop at the first failure, so one press of OK shows at most one
    // warning and the focus goes to the field concerned. With an empty address and a line break in
    // the name, the missing address is reported first. The texts are tested but not altered, so
    // the user corrects them and presses OK again.
    return TDialogButtons::RequireText(this, *FUi->EditAddress,
                                       QStringLiteral("メールアドレスが設定されていません。")) &&
           TDialogButtons::RefuseLineBreaks(this, *FUi->EditName, FUi->EditName->text(),
                                            QStringLiteral("名前")) &&
           TDialogButtons::RefuseLineBreaks(this, *FUi->EditAddress, FUi->EditAddress->text(),
                                            QStringLiteral("メールアドレス"));
}
