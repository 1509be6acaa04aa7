#include "ui/sendrun/FormSendMailTest.h"

#include "mail/merge/CsvMailMaker.h"
#include "mail/model/MailAddressPair.h"
#include "mail/project/ConfigFile.h"
#include "mail/project/NamedMailServerConfigList.h"
#include "mail/project/Project.h"
#include "ui/common/ActionButton.h"
#include "ui/common/FontAdapter.h"
#include "ui/common/Hints.h"
#include "ui/common/MailBodyEdit.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/sendrun/FormSendMail.h"
#include "ui/sendrun/FormSendMailAddressList.h"
#include "ui/servers/FormConfigSmtpList.h"
#include "ui/template/FormConfigMailAttachedEdit.h"
#include "ui_FormSendMailTest.h"

TFormSendMailTest::TFormSendMailTest(QWidget* owner)
    : QDialog(owner),
      FUi(std::make_unique<Ui::TFormSendMailTest>()),
      FConfigFile(TConfigFile::GetInstance()) {
    FUi->setupUi(this);
    FUi->MemoBody->setFont(TFontAdapter::ToQFont(FConfigFile.GetMailBodyControlFont()));
    // Stretch on pane 1 makes it take up extra space when the window grows; setSizes only sets the
    // starting proportions.
    FUi->Splitter1->setStretchFactor(1, 1);
    FUi->Splitter1->setSizes({170, 230, 90});
    BindActions();
    SetHint(FUi->EditFrom, QStringLiteral("差出人(From)を指定します。|差出人(From)を指定します。"));
    SetHint(FUi->EditSubject, QStringLiteral("件名(Subject)を指定します。|件名(Subject)を指定します。"));
    SetHint(FUi->EditTo, QStringLiteral("宛先(TO)を指定します。|宛先(TO)を指定します。"));
    SetHint(FUi->EditCc, QStringLiteral("CCを指定します。|CCを指定します。"));
    SetHint(FUi->EditBcc, QStringLiteral("BCCを指定します。|BCCを指定します。"));
    SetHint(FUi->MemoBody, QStringLiteral("メールの本文を指定します。|メールの本文を指定します。"));
    SetHint(FUi->ListViewAttached, QStringLiteral("添付ファイル|添付ファイル"));
    ShowStatusTips(*this, *FUi->StatusBar1);
    connect(FUi->BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->BitBtn1, &QPushButton::clicked, this, [this] { UiServices().ShowHelp(this, HelpContext); });
    connect(FUi->ListViewAttached, &QTreeWidget::itemSelectionChanged, this,
            [this] { ListViewAttachedSelectItem(); });
}

TFormSendMailTest::~TFormSendMailTest() = default;

// Actions whose handler takes no argument go through the table. The three address actions share
// EditAddressText and differ in the line edit they pass, so they are connected one by one.
void TFormSendMailTest::BindActions() {
    const struct {
        QAction* action;
        const char* hint;
        void (TFormSendMailTest::*handler)();
    } actions[] = {
        {FUi->ActionMailSend, "メールを送信します。|メールを送信します。",
         &TFormSendMailTest::ActionMailSendExecute},
        {FUi->ActionConfigSmtp, "メールサーバの設定を行います。|メールサーバの設定を行います。",
         &TFormSendMailTest::ActionConfigSmtpExecute},
        {FUi->ActionAttachedInsert, "添付ファイルを追加します。|添付ファイルを追加します。",
         &TFormSendMailTest::ActionAttachedInsertExecute},
        {FUi->ActionAttachedUpdate, "添付ファイルを修正します。|添付ファイルを修正します。",
         &TFormSendMailTest::ActionAttachedUpdateExecute},
        {FUi->ActionAttachedDelete,
         "選択されている添付ファイルを削除します。|選択されている添付ファイルを削除します。",
         &TFormSendMailTest::ActionAttachedDeleteExecute},
    };
    for (const auto& entry : actions) {
        SetHint(entry.action, QString::fromUtf8(entry.hint));
        // handler is copied into the lambda because the table is gone once BindActions returns,
        // while the connection stays.
        connect(entry.action, &QAction::triggered, this,
                GuardedSlot(this, [this, handler = entry.handler] { (this->*handler)(); }));
    }
    SetHint(FUi->ActionHeaderTo, QStringLiteral("宛先(To)を編集します。|宛先(To)を編集します。"));
    SetHint(FUi->ActionHeaderCc, QStringLiteral("CCを編集します。|CCを編集します。"));
    SetHint(FUi->ActionHeaderBcc, QStringLiteral("BCCを編集します。|BCCを編集します。"));
    SetHint(FUi->ActionFileClose, QStringLiteral("画面を閉じます。|画面を閉じます。"));
    connect(FUi->ActionHeaderTo, &QAction::triggered, this,
            GuardedSlot(this, [this] { EditAddressText(FUi->EditTo); }));
    connect(FUi->ActionHeaderCc, &QAction::triggered, this,
            GuardedSlot(this, [this] { EditAddressText(FUi->EditCc); }));
    connect(FUi->ActionHeaderBcc, &QAction::triggered, this,
            GuardedSlot(this, [this] { EditAddressText(FUi->EditBcc); }));
    connect(FUi->ActionFileClose, &QAction::triggered, this, &QDialog::reject);
    // A shortcut works only while its action belongs to a widget. These three are added to the
    // dialog itself, the attachment actions below to the list they work on.
    for (QAction* action : {FUi->ActionMailSend, FUi->ActionConfigSmtp, FUi->ActionFileClose})
        addAction(action);
    FUi->ListViewAttached->addActions(
        {FUi->ActionAttachedInsert, FUi->ActionAttachedUpdate, FUi->ActionAttachedDelete});
    BindToAction(FUi->SpeedButton1, FUi->ActionHeaderTo);
    BindToAction(FUi->SpeedButton2, FUi->ActionHeaderCc);
    BindToAction(FUi->SpeedButton3, FUi->ActionHeaderBcc);
    BindToAction(FUi->BitBtn2, FUi->ActionConfigSmtp);
    BindToAction(FUi->BitBtn3, FUi->ActionMailSend);
}

// Keeps a pointer, not a copy: the project has to outlive its use here, and accepted server
// changes go straight into it.
void TFormSendMailTest::SetProject(TProject& project) {
    FProject = &project;
}

void TFormSendMailTest::SetMailData(const IMailData& mail) {
    FUi->EditFrom->setText(mail.GetFrom() ? mail.GetFrom()->GetText() : QString());
    FUi->EditSubject->setText(mail.GetSubject());
    FUi->EditTo->setText(mail.GetRecipientsText());
    FUi->EditCc->setText(mail.GetCcText());
    FUi->EditBcc->setText(mail.GetBccText());
    TMailBodyEdit::SetBody(*FUi->MemoBody, mail.GetBody());
    FUi->ListViewAttached->clear();
    for (const IMailDataAttachedPtr& attached : mail.GetAttached())
        AddAttachedRow(attached);
    FUi->ListViewAttached->resizeColumnToContents(0);
    FUi->ListViewAttached->resizeColumnToContents(1);
}

void TFormSendMailTest::AddAttachedRow(const IMailDataAttachedPtr& attached) {
    // The tree passed as parent owns the item and appends it, so no delete is needed. Column 0 is
    // the name and column 1 the path, the layout GetAttached and the update action rely on.
    new QTreeWidgetItem(FUi->ListViewAttached, {attached->GetName(), attached->GetPath()});
}

// Rebuilds the attachment from its two cells, passing the path first and the name second. row has
// to be an existing row, since topLevelItem returns null for others.
IMailDataAttachedPtr TFormSendMailTest::GetAttached(int row) const {
    const QTreeWidgetItem* item = FUi->ListViewAttached->topLevelItem(row);
    return EMail::CreateMailDataAttached(item->text(1), item->text(0));
}

// The dialog edits a copy of the text, so cancelling leaves the line as it was. Accepting rewrites
// the whole line from the table, without the rows that lack an address.
void TFormSendMailTest::EditAddressText(QLineEdit* edit) {
    TFormSendMailAddressList dialog(this);
    dialog.SetAddressText(edit->text());
    if (UiServices().ExecDialog(dialog) == QDialog::Accepted)
        edit->setText(dialog.GetAddressText());
}

void TFormSendMailTest::ActionAttachedInsertExecute() {
    TFormConfigMailAttachedEdit dialog(this);
    if (UiServices().ExecDialog(dialog) == QDialog::Accepted)
        AddAttachedRow(dialog.GetMailDataAttached());
}

void TFormSendMailTest::ActionAttachedUpdateExecute() {
    QTreeWidgetItem* item = FUi->ListViewAttached->currentItem();
    if (item == nullptr)
        return;
    TFormConfigMailAttachedEdit dialog(this);
    dialog.SetMailDataAttached(GetAttached(FUi->ListViewAttached->indexOfTopLevelItem(item)));
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    const IMailDataAttachedPtr attached = dialog.GetMailDataAttached();
    // Changing the item in place keeps its position, and with it the order in which BuildMail adds
    // the attachments.
    item->setText(0, attached->GetName());
    item->setText(1, attached->GetPath());
}

void TFormSendMailTest::ActionAttachedDeleteExecute() {
    QTreeWidgetItem* item = FUi->ListViewAttached->currentItem();
    if (item == nullptr)
        return;
    if (UiServices().MessageDlg(this,
                                QStringLiteral("選択されている添付ファイルを削除します。\nよろしいですか？"),
                                TMsgDlgType::Confirmation, TMsgDlgButtons::YesNoCancel) != TModalResult::Yes)
        return;
    // Deleting the item also takes it out of the tree. The actions are disabled only afterwards,
    // because the removal can change the selection, and the handler of that signal enables both.
    delete item;
    FUi->ActionAttachedUpdate->setEnabled(false);
    FUi->ActionAttachedDelete->setEnabled(false);
}

void TFormSendMailTest::ListViewAttachedSelectItem() {
    FUi->ActionAttachedUpdate->setEnabled(true);
    FUi->ActionAttachedDelete->setEnabled(true);
}

// The project's list changes only on acceptance. ActionMailSendExecute also opens this dialog when
// no server is selected or the selected one fails its check.
void TFormSendMailTest::ActionConfigSmtpExecute() {
    TFormConfigSmtpList dialog(this, FProject->GetNamedMailServerConfigList());
    if (UiServices().ExecDialog(dialog) == QDialog::Accepted)
        FProject->GetNamedMailServerConfigList().Assign(dialog.GetConfigList());
}

IMailDataPtr TFormSendMailTest::BuildMail() const {
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetSubject(FUi->EditSubject->text());
    mail->SetFrom(EMail::CreateMailAddressPair(FUi->EditFrom->text()));
    mail->SetRecipientsText(FUi->EditTo->text());
    mail->SetCcText(FUi->EditCc->text());
    mail->SetBccText(FUi->EditBcc->text());
    mail->SetBody(TMailBodyEdit::GetBody(*FUi->MemoBody));
    for (int row = 0; row < FUi->ListViewAttached->topLevelItemCount(); ++row)
        mail->AddAttached(GetAttached(row));
    return mail;
}

// Both server problems lead to the settings dialog and then return, even if the user corrects them
// there: sending has to be started again and repeats the checks.
void TFormSendMailTest::ActionMailSendExecute() {
    const TNamedMailServerConfig* server = FProject->GetNamedMailServerConfigList().GetSelectedItem();
    if (server == nullptr) {
        UiServices().MessageDlg(this, QStringLiteral("メールサーバーが設定されていません。"),
                                TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        ActionConfigSmtpExecute();
        return;
    }
    // The selected item is const here, so Check runs on a copy, which also supplies the error
    // message.
    TNamedMailServerConfig checked(*server);
    if (!checked.Check()) {
        UiServices().MessageDlg(
            this, QStringLiteral("メールサーバーの設定に問題があります。\n") + checked.GetErrorMessage(),
            TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        ActionConfigSmtpExecute();
        return;
    }
    // With the confirmation setting off, the && skips the question and sending goes ahead.
    if (FConfigFile.GetSendMailConfirmDialog() &&
        UiServices().MessageDlg(this, QStringLiteral("メールを送信します。"), TMsgDlgType::Confirmation,
                                TMsgDlgButtons::OkCancel) != TModalResult::Ok)
        return;
    // The run takes a list, so the one mail is wrapped in a vector, declared before run and
    // therefore destroyed after it. The mail comes from the fields and not from a CSV row, and -1
    // is no valid row index.
    const std::vector<TRowMailData> mails{TCsvMailMaker::CreateRowMailData(-1, BuildMail())};
    TFormSendMail run(this, false, FConfigFile);
    run.Setup(mails, *FProject, FConfigFile.GetSendMailIntervalSecond(),
              FConfigFile.GetSendMailIntervalCount());
    UiServices().ExecDialog(run);
}
