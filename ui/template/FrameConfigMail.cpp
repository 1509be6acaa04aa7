#include "ui/template/FrameConfigMail.h"

#include "mail/project/ImportEMailInfo.h"
#include "ui/common/Hints.h"
#include "ui/common/MailBodyEdit.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/template/FormConfigMailAttached.h"
#include "ui/template/FormConfigMailCc.h"
#include "ui/template/FormConfigMailHeader.h"
#include "ui/template/FormImportEMailInfo.h"
#include "ui/template/MailHeaderRows.h"
#include "ui/template/TagEditAdapter.h"
#include "ui_FrameConfigMail.h"

TFrameConfigMail::TFrameConfigMail(QWidget* owner)
    : QWidget(owner), FUi(std::make_unique<Ui::TFrameConfigMail>()) {
    FUi->setupUi(this);
    FUi->LayoutFrom->setStretch(0, 1);
    FUi->LayoutFrom->setStretch(1, 1);
    FUi->SplitterTo->setStretchFactor(0, 1);
    FUi->SplitterTo->setStretchFactor(1, 3);
    FUi->FrameMailAddressListEdit->SetHints(
        QStringLiteral("宛先|宛先"), QStringLiteral("宛先を追加します。|宛先を追加します。"),
        QStringLiteral("選択している宛先を修正します。|選択している宛先を修正します。"),
        QStringLiteral("選択している宛先を削除します。|選択している宛先を削除します。"));
    const QIcon tagImage = TTagEditAdapter::TagImage();
    for (QLineEdit* edit : {FUi->EditFromName, FUi->EditFromAddress, FUi->EditSubject}) {
        TTagEditAdapter::AddTagButton(*edit, tagImage);
        TTagEditAdapter::AttachTagMenu(*edit);
    }
    TTagEditAdapter::AttachTagMenu(*FUi->EditBody);
    // The line edits get their tag button inside the loop above; the body is no line edit and has
    // a separate tool button with the same picture.
    FUi->BtnBodyTagEdit->setIcon(tagImage);

    SetHint(FUi->EditFromName, QStringLiteral("差出人の名前を指定します。|差出人の名前を指定します。"));
    SetHint(FUi->EditFromAddress,
            QStringLiteral("差出人のメールアドレスを指定します。|差出人のメールアドレスを指定します。"));
    SetHint(FUi->EditSubject, QStringLiteral("メールの件名を指定します。|メールの件名を指定します。"));
    SetHint(FUi->EditBody, QStringLiteral("|メールの本文を指定します。"));
    SetHint(FUi->BtnBodyTagEdit, QStringLiteral("タグ編集画面の表示|タグ編集画面の表示"));
    SetHint(FUi->BtnCc, QStringLiteral("CCを設定します。|CCを設定する「CC設定画面」を表示します。"));
    SetHint(FUi->BtnBcc, QStringLiteral("BCCを設定します。|BCCを設定する「BCC設定画面」を表示します。"));
    SetHint(FUi->BtnAttachedFile,
            QStringLiteral("添付ファイルを設定します。|"
                           "添付ファイルを設定する「添付ファイル設定画面」を表示します。"));
    SetHint(FUi->BtnHeader, QStringLiteral("その他のヘッダを設定します。|その他のヘッダを設定します。"));
    SetHint(FUi->BtnLoadFromFile, QStringLiteral("ファイルからメールデータを読み込み設定します。"));
    // Going through the setter also enables the import button, which follows the hook.
    SetImportEMailInfoHook(&TFormImportEMailInfo::ImportInteractively);

    connect(FUi->BtnCc, &QPushButton::clicked, this, GuardedSlot(this, [this] { BtnCcClick(); }));
    connect(FUi->BtnBcc, &QPushButton::clicked, this, GuardedSlot(this, [this] { BtnBccClick(); }));
    connect(FUi->BtnAttachedFile, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { BtnAttachedFileClick(); }));
    connect(FUi->BtnHeader, &QPushButton::clicked, this, GuardedSlot(this, [this] { BtnHeaderClick(); }));
    connect(FUi->BtnLoadFromFile, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { BtnLoadFromFileClick(); }));
    connect(FUi->BtnBodyTagEdit, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { BtnBodyTagEditClick(); }));
}

TFrameConfigMail::~TFrameConfigMail() = default;

void TFrameConfigMail::SetMailData(const IMailData& mail) {
    FUi->EditFromName->setText(mail.GetFrom()->GetName());
    FUi->EditFromAddress->setText(mail.GetFrom()->GetAddress());
    FUi->FrameMailAddressListEdit->SetAddressList(mail.GetTo());
    FCc = mail.GetCc();
    FBcc = mail.GetBcc();
    FAttached = mail.GetAttached();
    FHeader = mail.GetHeader();
    FUi->EditSubject->setText(mail.GetSubject());
    TMailBodyEdit::SetBody(*FUi->EditBody, mail.GetBody());
    UpdateButtonCaptions();
}

void TFrameConfigMail::GetMailData(IMailData& mail) const {
    mail.GetFrom()->SetName(FUi->EditFromName->text());
    mail.GetFrom()->SetAddress(FUi->EditFromAddress->text());
    mail.SetTo(FUi->FrameMailAddressListEdit->GetAddressList());
    mail.SetCc(FCc);
    mail.SetBcc(FBcc);
    mail.SetAttached(FAttached);
    mail.SetHeader(FHeader);
    mail.SetSubject(FUi->EditSubject->text());
    mail.SetBody(TMailBodyEdit::GetBody(*FUi->EditBody));
}

void TFrameConfigMail::Validate() const {
    // Only emptiness is tested, because the field may hold a merge tag that becomes an address
    // later. The checks run in order, and the first one that fails ends the validation.
    if (FUi->EditFromAddress->text().isEmpty())
        throw TFrameConfigMailValidateException(
            QStringLiteral("差出人(From)のメールアドレスが入力されていません。"), FUi->EditFromAddress);
    // One entry in any of the three lists is enough, so a mail with Bcc alone passes. No single
    // control is to blame when all are empty, hence the null focus control.
    if (FUi->FrameMailAddressListEdit->GetAddressList().empty() && FCc.empty() && FBcc.empty())
        throw TFrameConfigMailValidateException(
            QStringLiteral("宛先(To、CC、BCC)のいずれにもメールアドレスが入力されていません。"), nullptr);
    // A stored header that no mail could carry (from a project file edited by hand) would fail
    // every mail of the send.
    for (const QString& line : FHeader) {
        // The name ends at the first equals sign: "X-Note=a=b" gives "X-Note". A line without one
        // is taken as a name as a whole.
        const QString name = line.section(u'=', 0, 0);
        // A line with an empty name is passed over here and does not stop the send.
        if (!name.isEmpty() && !TMailHeaderRows::IsSendableName(name))
            throw TFrameConfigMailValidateException(
                QStringLiteral("ヘッダ「%1」は送信できないヘッダ名です。\n"
                               "「ヘッダ」の設定画面で削除してください。")
                    .arg(name),
                FUi->BtnHeader);
    }
}

void TFrameConfigMail::SetBodyFont(const QFont& font) {
    FUi->EditBody->setFont(font);
}

void TFrameConfigMail::SetImportEMailInfoHook(TImportEMailInfoHook hook) {
    FImportEMailInfoHook = std::move(hook);
    // An empty function counts as no import, so the button is switched off with it.
    FUi->BtnLoadFromFile->setEnabled(bool(FImportEMailInfoHook));
}

void TFrameConfigMail::ApplyImportEMailInfo(const TImportEMailInfo& info) {
    if (info.UseSubject)
        FUi->EditSubject->setText(info.Subject);
    if (info.UseBody)
        TMailBodyEdit::SetBody(*FUi->EditBody, info.Body);
    if (info.UseFrom) {
        FUi->EditFromName->setText(info.GetFromName());
        FUi->EditFromAddress->setText(info.GetFromAddress());
    }
    if (info.UseRecipients)
        FUi->FrameMailAddressListEdit->SetAddressList(info.GetRecipientsMailAddressPair());
    if (info.UseCc)
        FCc = info.GetCcMailAddressPair();
    if (info.UseBcc)
        FBcc = info.GetBccMailAddressPair();
    UpdateButtonCaptions();
}

void TFrameConfigMail::BtnCcClick() {
    if (EditAddressList(QStringLiteral("CC設定"), FCc))
        UpdateButtonCaptions();
}

void TFrameConfigMail::BtnBccClick() {
    if (EditAddressList(QStringLiteral("BCC設定"), FBcc))
        UpdateButtonCaptions();
}

// The list is a reference to FCc or FBcc, so the assignment below updates the frame itself.
// Accepting counts as a change even when the addresses are the same.
bool TFrameConfigMail::EditAddressList(const QString& caption, TMailAddressPairDynArray& list) {
    TFormConfigMailCc dialog(this);
    dialog.setWindowTitle(caption);
    dialog.SetAddressList(list);
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return false;
    list = dialog.GetAddressList();
    return true;
}

void TFrameConfigMail::BtnAttachedFileClick() {
    TFormConfigMailAttached dialog(this);
    dialog.SetAttachedList(FAttached);
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    FAttached = dialog.GetAttachedList();
    UpdateButtonCaptions();
}

void TFrameConfigMail::BtnHeaderClick() {
    TFormConfigMailHeader dialog(this);
    dialog.SetHeaders(FHeader);
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    // The lines come back in the "name=value" form that Validate splits and GetMailData passes on.
    FHeader = dialog.GetHeaders();
    UpdateButtonCaptions();
}

void TFrameConfigMail::BtnLoadFromFileClick() {
    // Calling an empty std::function would throw, so the slot checks the hook itself and does not
    // rely on the button being disabled.
    if (!FImportEMailInfoHook)
        return;
    TImportEMailInfo info;
    // The record is local, so a cancelled import leaves every field and list of the frame as it
    // was.
    if (FImportEMailInfoHook(*this, info))
        ApplyImportEMailInfo(info);
}

void TFrameConfigMail::BtnBodyTagEditClick() {
    TTagEditAdapter::ShowTagEditorFor(*FUi->EditBody);
}

void TFrameConfigMail::UpdateButtonCaptions() {
    // Each caption is built from its fixed text and not from the button's current one, so stars
    // cannot pile up: a filled Cc list shows "CC*" however often this runs, and an emptied one
    // shows "CC" again.
    const auto mark = [](const QString& caption, bool filled) { return filled ? caption + u'*' : caption; };
    FUi->BtnCc->setText(mark(QStringLiteral("CC"), !FCc.empty()));
    FUi->BtnBcc->setText(mark(QStringLiteral("BCC"), !FBcc.empty()));
    FUi->BtnAttachedFile->setText(mark(QStringLiteral("添付ファイル(&A)"), !FAttached.empty()));
    FUi->BtnHeader->setText(mark(QStringLiteral("ヘッダ(&M)"), !FHeader.isEmpty()));
}
