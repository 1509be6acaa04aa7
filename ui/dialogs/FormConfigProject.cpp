/*
 * Edits a private copy of a project in steps the caller drives: SetProject copies the project in
 * and fills the widgets, and after the dialog GetProject reads the widgets into the copy and
 * assigns the whole copy back. The server list takes another path: its own dialog changes the copy
 * directly once accepted. To discard the edits, the caller simply does not call GetProject.
 */
#include "ui/dialogs/FormConfigProject.h"

#include <QButtonGroup>

#include "mail/project/NamedMailServerConfigList.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/servers/FormConfigSmtpList.h"
#include "ui_FormConfigProject.h"

namespace {
// These values are the button ids in FRowSelect: SetProject finds the button to check by them, and
// GetProject compares checkedId with them.
enum TRowSelect { rsRestore = 0, rsExtraction = 1, rsAll = 2 };
}

TFormConfigProject::TFormConfigProject(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormConfigProject>()), FRowSelect(new QButtonGroup(this)) {
    FUi->setupUi(this);
    FRowSelect->addButton(FUi->RadioRowSelect0, rsRestore);
    FRowSelect->addButton(FUi->RadioRowSelect1, rsExtraction);
    FRowSelect->addButton(FUi->RadioRowSelect2, rsAll);
    // Adding 0 to 9 in order makes each item's index equal its count, so SetProject and GetProject
    // use the index as the number: 3 retries is item 3.
    for (int count = 0; count <= 9; ++count)
        FUi->ComboBoxConnectionRetryCount->addItem(QString::number(count));
    SetHint(FUi->CheckBoxStartingResotredColSize,
            QStringLiteral("プロジェクトの読込時に、フォームの列幅を復元します。"));
    SetHint(FUi->BtnConfigSmtp, QStringLiteral("メールサーバー設定画面を表示します。"));
    SetHint(FUi->ComboBoxConnectionRetryCount,
            QStringLiteral("SMTPサーバーへの接続に失敗した時に再試行を行う回数を指定します。"));
    SetHint(FUi->BtnOk, QStringLiteral("設定を登録して、元の画面に戻ります。"));
    SetHint(FUi->BtnCancel, QStringLiteral("設定を破棄して、元の画面に戻ります。"));
    ShowStatusTips(*this, *FUi->StatusBar1);
    connect(FUi->BtnConfigSmtp, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { BtnConfigSmtpClick(); }));
    connect(FUi->BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->BtnHelp, &QPushButton::clicked, this, [this] { UiServices().ShowHelp(this, HelpContext); });
}

TFormConfigProject::~TFormConfigProject() = default;

void TFormConfigProject::SetProject(const TProject& project) {
    FProject.Assign(project);
    FUi->CheckBoxStartingResotredColSize->setChecked(project.GetStartingResotredColSize());
    // Three exclusive buttons stand for two flags. Extraction wins when both are set, and
    // GetProject then writes back true for extraction and false for selecting all rows.
    const int row = project.GetAutoCsvExtraction()  ? rsExtraction
                    : project.GetAutoSelectRowAll() ? rsAll
                                                    : rsRestore;
    FRowSelect->button(row)->setChecked(true);
    FUi->ComboBoxConnectionRetryCount->setCurrentIndex(project.GetConnectionRetryCount());
}

void TFormConfigProject::GetProject(TProject& project) {
    FProject.SetStartingResotredColSize(FUi->CheckBoxStartingResotredColSize->isChecked());
    FProject.SetConnectionRetryCount(FUi->ComboBoxConnectionRetryCount->currentIndex());
    const int row = FRowSelect->checkedId();
    FProject.SetAutoCsvExtraction(row == rsExtraction);
    FProject.SetAutoSelectRowAll(row == rsAll);
    project.Assign(FProject);
}

void TFormConfigProject::BtnConfigSmtpClick() {
    TFormConfigSmtpList dialog(this, FProject.GetNamedMailServerConfigList());
    if (UiServices().ExecDialog(dialog) == QDialog::Accepted)
        FProject.GetNamedMailServerConfigList().Assign(dialog.GetConfigList());
}
