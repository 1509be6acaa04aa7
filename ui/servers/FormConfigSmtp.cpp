#include "ui/servers/FormConfigSmtp.h"

#include <algorithm>

#include "mail/project/NamedMailServerConfig.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/servers/ConfigSmtpInput.h"
#include "ui/servers/FormSendMailConfigTest.h"
#include "ui/template/DialogButtons.h"
#include "ui_FormConfigSmtp.h"

namespace {

constexpr int HelpContext = 6;

// The panels' fields are indented under their boxes; their labels take the rest of the width of
// the top labels, so every field starts at one line.
void AlignLabels(const QList<QLabel*>& top, const QList<QLabel*>& indented, int indent) {
    // The width is that of the widest label, with the indent counted for the indented ones. With
    // top labels of 80, indented ones of 90 and an indent of 10, it is 100: top labels get 100 and
    // indented ones 90, so both kinds of field start at 100.
    int width = 0;
    for (const QLabel* label : top)
        width = std::max(width, label->sizeHint().width());
    for (const QLabel* label : indented)
        width = std::max(width, label->sizeHint().width() + indent);
    for (QLabel* label : top)
        label->setMinimumWidth(width);
    for (QLabel* label : indented)
        label->setMinimumWidth(width - indent);
}

// The right-hand column of every grid as wide as the widest of them, and the fields' column taking
// the rest: the fields of the server and of both panels then have one left edge and one width.
void AlignFieldColumns(const QList<QGridLayout*>& grids) {
    constexpr int FieldColumn = 1;
    constexpr int RightColumn = 2;
    int width = 0;
    for (const QGridLayout* grid : grids)
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (column == RightColumn && columnSpan == 1)
                width = std::max(width, grid->itemAt(i)->sizeHint().width());
        }
    for (QGridLayout* grid : grids) {
        grid->setColumnMinimumWidth(RightColumn, width);
        grid->setColumnStretch(FieldColumn, 1);
    }
}

// Changes only how the text is drawn; the text itself, and so what Input reads, stays the same.
void ShowPassword(QLineEdit* edit, bool show) {
    edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}

}  // namespace

TFormConfigSmtp::TFormConfigSmtp(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormConfigSmtp>()) {
    FUi->setupUi(this);
    FUi->ComboBoxSmtpSSLMethod->addItems({QStringLiteral("SSL 2.0"), QStringLiteral("SSL 2.0-3.0"),
                                          QStringLiteral("SSL 3.0"), QStringLiteral("TLS 1.0")});
    AlignLabels({FUi->LabelName, FUi->LabelSmtp},
                {FUi->LabelSmtpUserId, FUi->LabelSmtpPassowrd, FUi->LabelPop, FUi->LabelPopUserID,
                 FUi->LabelPopUserPassword, FUi->LabelPopBeforeSmtpTime},
                FUi->LayoutSmtpAuth->contentsMargins().left());
    AlignFieldColumns({FUi->LayoutServer, FUi->LayoutSmtpAuth, FUi->LayoutPopBeforeSmtp});
    // Host names and numbers: no input method.
    FUi->EditSmtp->setAttribute(Qt::WA_InputMethodEnabled, false);
    FUi->EditPopBeforeSmtpTime->setAttribute(Qt::WA_InputMethodEnabled, false);

    ShowStatusTips(*this, *FUi->StatusBar);
    SetHint(FUi->EditSmtp, QStringLiteral("送信のためのメールサーバーを指定します。"));
    SetHint(FUi->EditSmtpPort, QStringLiteral("SMTPサーバーのポート番号を指定します。通常は「25」です。"));
    SetHint(FUi->CheckBoxSmtpAuth, QStringLiteral("チェックすると「SMTP認証」を使用します。"));
    SetHint(FUi->EditSmtpUserId, QStringLiteral("SMTP認証のユーザーIDを指定します。"));
    SetHint(FUi->EditSmtpPassowrd, QStringLiteral("SMTP認証のパスワードを指定します。"));
    SetHint(FUi->ComboBoxSmtpSSLMethod,
            QStringLiteral("SMTP認証で使用する暗号方式を指定します。「TLS 1.0」が使用できない場合は、"
                           "サーバーにあわせて設定を変更して下さい。"));
    SetHint(FUi->CheckBoxPopBeforeSmtp, QStringLiteral("チェックすると「POP before SMTP」を使用します。"));
    SetHint(FUi->EditPop, QStringLiteral("POPサーバーを指定します。"));
    SetHint(FUi->EditPopPort, QStringLiteral("POPサーバーのポート番号を指定します。通常は「110」です。"));
    SetHint(FUi->EditPopUserID, QStringLiteral("POPサーバーのユーザーIDを指定します。"));
    SetHint(FUi->EditPopUserPassword, QStringLiteral("POPサーバーのパスワードを指定します。"));
    SetHint(FUi->EditPopBeforeSmtpTime, QStringLiteral("POP認証後の待機時間をミリ秒単位で指定して下さい。"));
    SetHint(FUi->BtnConfigTest, QStringLiteral("メールサーバーに接続します。"));
    SetHint(FUi->BtnOk, QStringLiteral("設定を登録して、元の画面に戻ります。"));
    SetHint(FUi->BtnCancel, QStringLiteral("設定を破棄して、元の画面に戻ります。"));
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。"));

    TDialogButtons::Bind(*this, *FUi->BtnOk, *FUi->BtnCancel, *FUi->BtnHelp, HelpContext,
                         [this] { return ValidateInput(); });
    connect(FUi->BtnConfigTest, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { BtnConfigTestClick(); }));
    connect(FUi->CheckBoxSmtpAuth, &QCheckBox::toggled, this, [this] { CheckBoxSmtpAuthClick(); });
    connect(FUi->CheckBoxPopBeforeSmtp, &QCheckBox::toggled, this, [this] { CheckBoxPopBeforeSmtpClick(); });
    connect(FUi->CheckBoxSmtpPassowrdShow, &QCheckBox::toggled, this,
            [this] { CheckBoxSmtpPassowrdShowClick(); });
    connect(FUi->CheckBoxPopUserPasswordShow, &QCheckBox::toggled, this,
            [this] { CheckBoxPopUserPasswordShowClick(); });

    SetConfig(TNamedMailServerConfig());
}

TFormConfigSmtp::~TFormConfigSmtp() = default;

// Takes the texts exactly as typed, without trimming or converting, so Validate can tell an empty
// field from one that holds a wrong number.
TConfigSmtpInput TFormConfigSmtp::Input() const {
    TConfigSmtpInput input;
    input.Name = FUi->EditName->text();
    input.Smtp = FUi->EditSmtp->text();
    input.SmtpPort = FUi->EditSmtpPort->text();
    input.SmtpAuth = FUi->CheckBoxSmtpAuth->isChecked();
    input.SmtpUserId = FUi->EditSmtpUserId->text();
    input.SmtpPassword = FUi->EditSmtpPassowrd->text();
    input.SmtpSSLMethod = FUi->ComboBoxSmtpSSLMethod->currentIndex();
    input.PopBeforeSmtp = FUi->CheckBoxPopBeforeSmtp->isChecked();
    input.Pop = FUi->EditPop->text();
    input.PopPort = FUi->EditPopPort->text();
    input.PopUserID = FUi->EditPopUserID->text();
    input.PopUserPassword = FUi->EditPopUserPassword->text();
    input.PopBeforeSmtpTime = FUi->EditPopBeforeSmtpTime->text();
    return input;
}

void TFormConfigSmtp::ShowInput(const TConfigSmtpInput& input) {
    FUi->EditName->setText(input.Name);
    FUi->EditSmtp->setText(input.Smtp);
    FUi->EditSmtpPort->setText(input.SmtpPort);
    FUi->CheckBoxSmtpAuth->setChecked(input.SmtpAuth);
    FUi->EditSmtpUserId->setText(input.SmtpUserId);
    FUi->EditSmtpPassowrd->setText(input.SmtpPassword);
    FUi->ComboBoxSmtpSSLMethod->setCurrentIndex(input.SmtpSSLMethod);
    FUi->CheckBoxPopBeforeSmtp->setChecked(input.PopBeforeSmtp);
    FUi->EditPop->setText(input.Pop);
    FUi->EditPopPort->setText(input.PopPort);
    FUi->EditPopUserID->setText(input.PopUserID);
    FUi->EditPopUserPassword->setText(input.PopUserPassword);
    FUi->EditPopBeforeSmtpTime->setText(input.PopBeforeSmtpTime);
}

void TFormConfigSmtp::SetConfig(const TNamedMailServerConfig& config) {
    ShowInput(TConfigSmtpInput::FromConfig(config));
    // toggled stays silent when a box already has the value it is given, for example unchecked in
    // a new dialog with log-in off. Calling the handlers directly sets the panels in that case as
    // well.
    CheckBoxSmtpAuthClick();
    CheckBoxPopBeforeSmtpClick();
}

// Overwrites the settings this dialog edits and leaves anything else in config alone, so a caller
// changing an existing server should pass a copy of it.
void TFormConfigSmtp::GetConfig(TNamedMailServerConfig& config) const {
    Input().ToConfig(config);
}

bool TFormConfigSmtp::ValidateInput() {
    // Rules are checked together and their texts joined one per line, so the user sees the whole
    // list at once and the dialog stays open for corrections.
    const QStringList texts = Input().Validate();
    if (texts.isEmpty())
        return true;
    UiServices().MessageDlg(this, texts.join(u'\n'), TMsgDlgType::Warning, TMsgDlgButtons::Ok);
    return false;
}

void TFormConfigSmtp::BtnConfigTestClick() {
    // The test needs the same complete input as OK; if a rule is broken, the warning has been
    // shown and no connection is tried.
    if (!ValidateInput())
        return;
    TNamedMailServerConfig config;
    GetConfig(config);
    // The test's sender pumps events inside its run; the window goes only when that has returned.
    auto* form = new TFormSendMailConfigTest(this, config);
    UiServices().ExecDialog(*form);
    // Deletion waits for the event loop instead of happening here, so events still pending for the
    // window do not meet a destroyed object.
    form->deleteLater();
}

void TFormConfigSmtp::CheckBoxSmtpAuthClick() {
    // Disabling the panel keeps its contents: the user ID and password are still read by Input and
    // stored, and they are back when the box is ticked again. Validate skips their rules while the
    // box is off.
    FUi->PanelSmtpAuth->setEnabled(FUi->CheckBoxSmtpAuth->isChecked());
}

void TFormConfigSmtp::CheckBoxPopBeforeSmtpClick() {
    // The same holds for the POP fields, whose unreadable numbers are then replaced by defaults in
    // ToConfig.
    FUi->PanelPopBeforeSmtp->setEnabled(FUi->CheckBoxPopBeforeSmtp->isChecked());
}

void TFormConfigSmtp::CheckBoxSmtpPassowrdShowClick() {
    ShowPassword(FUi->EditSmtpPassowrd, FUi->CheckBoxSmtpPassowrdShow->isChecked());
}

void TFormConfigSmtp::CheckBoxPopUserPasswordShowClick() {
    // The show boxes are not part of TConfigSmtpInput, so loading another setting leaves them, and
    // the echo mode, as they are.
    ShowPassword(FUi->EditPopUserPassword, FUi->CheckBoxPopUserPasswordShow->isChecked());
}
