#include "ui/sendrun/FormSendMailAddressList.h"

#include "mail/model/MailAddressPair.h"
#include "ui/common/Hints.h"
#include "ui/common/UiServices.h"
#include "ui/sendrun/MailAddressEditor.h"
#include "ui_FormSendMailAddressList.h"

TFormSendMailAddressList::TFormSendMailAddressList(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormSendMailAddressList>()) {
    FUi->setupUi(this);
    SetHint(FUi->BitBtn2, QStringLiteral("設定を登録します。|設定を登録し、前の画面に戻ります。"));
    SetHint(FUi->BitBtn3, QStringLiteral("設定を破棄します。|設定を破棄し、前の画面に戻ります。"));
    ShowStatusTips(*this, *FUi->StatusBar1);
    connect(FUi->BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->BitBtn1, &QPushButton::clicked, this, [this] { UiServices().ShowHelp(this, HelpContext); });
    FUi->MailAddressEditor->setFocus();
}

TFormSendMailAddressList::~TFormSendMailAddressList() = default;

void TFormSendMailAddressList::SetAddressText(const QString& text) {
    FUi->MailAddressEditor->setRowCount(0);
    for (const IMailAddressPairPtr& pair : MailData::ToMailAddressList(text))
        FUi->MailAddressEditor->AppendRow(pair->GetName(), pair->GetAddress());
    FUi->MailAddressEditor->OfferRow();
}

QString TFormSendMailAddressList::GetAddressText() const {
    TMailAddressPairDynArray pairs;
    const TMailAddressEditor& editor = *FUi->MailAddressEditor;
    // Three rows of which the second has no address give two pairs, in table order.
    for (int row = 0; row < editor.rowCount(); ++row)
        if (!editor.Address(row).isEmpty())
            pairs.push_back(EMail::CreateMailAddressPair(editor.Name(row), editor.Address(row)));
    return MailData::ToText(pairs);
}
