/*
 * Edits a list of attachments through a table with insert, update and delete. FAttachedList is the
 * data and the table a picture of it: a change goes to the list first, and Rebuild then refills
 * the rows in the same order, which is what lets a selected row serve as a list index. An update
 * puts a newly made attachment in the old one's place instead of changing it, so objects shared
 * with the caller's list stay as they were.
 */
#include "ui/template/FormConfigMailAttached.h"

#include <QMenu>

#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/template/DialogButtons.h"
#include "ui/template/FormConfigMailAttachedEdit.h"
#include "ui/template/ListViewBinding.h"
#include "ui_FormConfigMailAttached.h"

TFormConfigMailAttached::TFormConfigMailAttached(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormConfigMailAttached>()) {
    FUi->setupUi(this);
    ShowStatusTips(*this, *FUi->StatusBar1);
    FPopupMenuListView = new QMenu(this);
    FPopupMenuListView->setObjectName(QStringLiteral("PopupMenuListView"));
    // The order of the headings, path and then name, must match the order in which Rebuild fills a
    // row.
    FListView = new TListViewBinding(*FUi->ListViewAddress,
                                     {QStringLiteral("ファイルのパス"), QStringLiteral("ファイル名")},
                                     TListViewBinding::TColumnWidths::Shared);
    FListView->BindActions(*FPopupMenuListView, *FUi->ActionAttachedInsert, *FUi->ActionAttachedUpdate,
                           *FUi->ActionAttachedDelete);
    // The tool buttons carry the same actions as the list binding, so one triggered connection per
    // action serves both.
    FUi->BtnInsert->setDefaultAction(FUi->ActionAttachedInsert);
    FUi->SpeedButton2->setDefaultAction(FUi->ActionAttachedUpdate);
    FUi->SpeedButton3->setDefaultAction(FUi->ActionAttachedDelete);
    SetHint(FUi->ActionAttachedInsert, QStringLiteral("添付ファイルを追加します。|添付ファイルを追加します。"
                                                      "添付ファイルの編集画面を表示します。"));
    SetHint(FUi->ActionAttachedUpdate, QStringLiteral("選択している添付ファイルを修正します。|"
                                                      "選択している添付ファイルを修正します。"
                                                      "添付ファイルの編集画面を表示します。"));
    SetHint(FUi->ActionAttachedDelete, QStringLiteral("選択している添付ファイルを削除します。|"
                                                      "選択している添付ファイルを削除します。"));
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。"));
    // No check is passed, so OK accepts the list as it stands, even when it is empty.
    TDialogButtons::Bind(*this, *FUi->BtnOk, *FUi->BtnCancel, *FUi->BtnHelp, 10);
    connect(FUi->ActionAttachedInsert, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionAttachedInsertExecute(); }));
    connect(FUi->ActionAttachedUpdate, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionAttachedUpdateExecute(); }));
    connect(FUi->ActionAttachedDelete, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionAttachedDeleteExecute(); }));
}

TFormConfigMailAttached::~TFormConfigMailAttached() = default;

void TFormConfigMailAttached::SetAttachedList(const TMailDataAttachedDynArray& list) {
    FAttachedList = list;
    Rebuild();
}

void TFormConfigMailAttached::ActionAttachedInsertExecute() {
    TFormConfigMailAttachedEdit dialog(this);
    dialog.EnableTagEdit();
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    FAttachedList.push_back(dialog.GetMailDataAttached());
    Rebuild();
}

void TFormConfigMailAttached::ActionAttachedUpdateExecute() {
    const int index = FListView->GetSelectedIndex();
    // A negative index means that no row is selected; cast to size_t it would become a huge number
    // and read far outside the list.
    if (index < 0)
        return;
    TFormConfigMailAttachedEdit dialog(this);
    dialog.EnableTagEdit();
    dialog.SetMailDataAttached(FAttachedList[size_t(index)]);
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    // The index was taken before the editor opened, so this relies on the list not changing while
    // the editor is up.
    FAttachedList[size_t(index)] = dialog.GetMailDataAttached();
    Rebuild();
}

void TFormConfigMailAttached::ActionAttachedDeleteExecute() {
    const int index = FListView->GetSelectedIndex();
    if (index < 0)
        return;
    if (UiServices().MessageDlg(this,
                                QStringLiteral("選択されている添付ファイルを削除します。\nよろしいですか？"),
                                TMsgDlgType::Information, TMsgDlgButtons::YesNoCancel) != TModalResult::Yes)
        return;
    // Later entries move down by one index: after deleting index 1 of three, the former index 2 is
    // index 1. The table has to be rebuilt before a row index is used again.
    FAttachedList.erase(FAttachedList.begin() + index);
    Rebuild();
}

void TFormConfigMailAttached::Rebuild() {
    QList<QStringList> rows;
    // No entry may be skipped here, or the rows after it would lead update and delete to the wrong
    // attachment.
    for (const IMailDataAttachedPtr& attached : FAttachedList)
        rows.append({attached->GetPath(), attached->GetName()});
    FListView->Rebuild(rows);
}
