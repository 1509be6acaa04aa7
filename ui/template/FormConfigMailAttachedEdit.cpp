#include "ui/template/FormConfigMailAttachedEdit.h"

#include <QAction>
#include <QFileInfo>
#include <QStyle>

#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/template/DialogButtons.h"
#include "ui/template/TagEditAdapter.h"
#include "ui_FormConfigMailAttachedEdit.h"

// Labels and patterns alternate, separated by bars, which makes two filters here. The second
// repeats its patterns in the label, so a new extension has to be added in both places.
const QString TFormConfigMailAttachedEdit::OpenDialogFilter = QStringLiteral(
    "すべてのファイル(*.*)|*.*|"
    "圧縮ファイル(*.lzh;*.zip;*.cab;*.7z;*.tar.gz;*.tar.bz2;*.gza;*.bza;*.yz1)|"
    "*.lzh;*.zip;*.cab;*.7z;*.tar.gz;*.tar.bz2;*.gza;*.bza;*.yz1");

TFormConfigMailAttachedEdit::TFormConfigMailAttachedEdit(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormConfigMailAttachedEdit>()) {
    FUi->setupUi(this);
    ShowStatusTips(*this, *FUi->StatusBar1);
    FUi->SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The tag buttons are made here in either mode and then hidden, so the two pointers are valid
    // from construction on and EnableTagEdit has only to show them.
    FPathTagButton = TTagEditAdapter::AddTagButton(*FUi->EditPath);
    FNameTagButton = TTagEditAdapter::AddTagButton(*FUi->EditName);
    FPathTagButton->setVisible(false);
    FNameTagButton->setVisible(false);
    SetHint(FUi->SpeedButton1,
            QStringLiteral("添付するファイルの場所を参照します。|添付するファイルの場所を参照します。"));
    SetHint(FUi->EditPath,
            QStringLiteral("添付するファイルの場所を指定します。|添付するファイルの場所を指定します。"));
    SetHint(FUi->EditName, QStringLiteral("メールに添付するときのファイル名を指定します。|"
                                          "メールに添付するときのファイル名を指定します。"));
    SetHint(FUi->BtnOk, QStringLiteral("設定を登録し、「添付ファイル設定画面」に戻ります。|"
                                       "設定を登録し、「添付ファイル設定画面」に戻ります。"));
    SetHint(FUi->BtnCancel, QStringLiteral("設定を破棄し、「添付ファイル設定画面」に戻ります。|"
                                           "設定を破棄し、「添付ファイル設定画面」に戻ります。"));
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。|ヘルプを表示します。"));
    TDialogButtons::Bind(*this, *FUi->BtnOk, *FUi->BtnCancel, *FUi->BtnHelp, 11,
                         [this] { return BtnOkClick(); });
    connect(FUi->SpeedButton1, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { SpeedButton1Click(); }));
}

TFormConfigMailAttachedEdit::~TFormConfigMailAttachedEdit() = default;

void TFormConfigMailAttachedEdit::EnableTagEdit() {
    // A repeated call stops here, so the tag menu is attached to each edit just once.
    if (FTagEdit)
        return;
    FTagEdit = true;
    TTagEditAdapter::AttachTagMenu(*FUi->EditPath);
    TTagEditAdapter::AttachTagMenu(*FUi->EditName);
    FPathTagButton->setVisible(true);
    FNameTagButton->setVisible(true);
}

void TFormConfigMailAttachedEdit::SetMailDataAttached(const IMailDataAttachedPtr& attached) {
    // The pointer is dereferenced without a test, so the caller must pass an attachment.
    FUi->EditPath->setText(attached->GetPath());
    FUi->EditName->setText(attached->GetName());
}

IMailDataAttachedPtr TFormConfigMailAttachedEdit::GetMailDataAttached() const {
    return EMail::CreateMailDataAttached(FUi->EditPath->text(), FUi->EditName->text());
}

// The name may stay empty; the path cannot. Whether the file exists is known only per row, since
// the path may hold merge tags.
bool TFormConfigMailAttachedEdit::BtnOkClick() {
    // Three blanks trim to nothing and are refused, while a path made up of one merge tag passes,
    // because the test is for emptiness alone.
    return TDialogButtons::RequireText(this, *FUi->EditPath,
                                       QStringLiteral("添付ファイルが設定されていません。"));
}

// The name it is sent under is the last component of the path on this system.
void TFormConfigMailAttachedEdit::SpeedButton1Click() {
    TFileDialogRequest request;
    request.Filter = OpenDialogFilter;
    request.StartAt(FUi->EditPath->text());
    if (!UiServices().GetOpenFileName(this, request))
        return;
    FUi->EditPath->setText(request.FileName);
    FUi->EditName->setText(QFileInfo(request.FileName).fileName());
}
