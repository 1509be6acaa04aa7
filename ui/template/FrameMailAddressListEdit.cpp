/*
 * Edits an ordered address list that is kept in FAddressList and shown as rows of name and
 * address. The view holds only text made from the list, so every change to the list must be
 * followed by Rebuild. Row n of the view is entry n of the list, which is why the actions can use
 * the selected row as an index. Buttons, context menu and double-click all end in the same three
 * actions.
 */
#include "ui/template/FrameMailAddressListEdit.h"

#include <QMenu>

#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/template/FormConfigMailEdit.h"
#include "ui/template/ListViewBinding.h"
#include "ui_FrameMailAddressListEdit.h"

TFrameMailAddressListEdit::TFrameMailAddressListEdit(QWidget* owner)
    : QWidget(owner), FUi(std::make_unique<Ui::TFrameMailAddressListEdit>()) {
    FUi->setupUi(this);
    FPopupMenuListView = new QMenu(this);
    FPopupMenuListView->setObjectName(QStringLiteral("PopupMenuListView"));
    // The binding is a child of the list view and the menu a child of this frame, so Qt deletes
    // both and the raw pointers need no cleanup.
    FListView = new TListViewBinding(*FUi->ListViewAddress,
                                     {QStringLiteral("名前"), QStringLiteral("メールアドレス")},
                                     TListViewBinding::TColumnWidths::Shared);
    FListView->BindActions(*FPopupMenuListView, *FUi->ActionAddressInsert, *FUi->ActionAddressUpdate,
                           *FUi->ActionAddressDelete);
    // A tool button takes its text, icon and tips from its default action, so SetHints needs to
    // set them only on the actions.
    FUi->BtnInsert->setDefaultAction(FUi->ActionAddressInsert);
    FUi->BtnUpdate->setDefaultAction(FUi->ActionAddressUpdate);
    FUi->BtnDelete->setDefaultAction(FUi->ActionAddressDelete);
    SetHints(QString(),
             QStringLiteral("宛先を追加します。|宛先を追加します。メールアドレス編集画面を表示します。"),
             QStringLiteral("選択している宛先を修正します。|選択している宛先を修正します。 "
                            "メールアドレス編集画面を表示します。"),
             QStringLiteral("選択している宛先を削除します。|選択している宛先を削除します。"));
    connect(FUi->ActionAddressInsert, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionAddressInsertExecute(); }));
    connect(FUi->ActionAddressUpdate, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionAddressUpdateExecute(); }));
    connect(FUi->ActionAddressDelete, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionAddressDeleteExecute(); }));
}

TFrameMailAddressListEdit::~TFrameMailAddressListEdit() = default;

void TFrameMailAddressListEdit::SetAddressList(const TMailAddressPairDynArray& list) {
    FAddressList = list;
    Rebuild();
}

void TFrameMailAddressListEdit::SetHints(const QString& list, const QString& insert, const QString& update,
                                         const QString& remove) {
    SetHint(FUi->ListViewAddress, list);
    SetHint(FUi->ActionAddressInsert, insert);
    SetHint(FUi->ActionAddressUpdate, update);
    SetHint(FUi->ActionAddressDelete, remove);
}

void TFrameMailAddressListEdit::ActionAddressInsertExecute() {
    TFormConfigMailEdit dialog(this);
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    // The new pair goes to the end and the selection stays: with row 1 of 3 selected, the address
    // lands in row 3 and row 1 remains selected. In an empty list the new row 0 gets selected.
    FAddressList.push_back(dialog.GetMailAddressPair());
    Rebuild();
}

void TFrameMailAddressListEdit::ActionAddressUpdateExecute() {
    const int index = FListView->GetSelectedIndex();
    // The action can be triggered with no row selected; the index is then -1 and must not reach
    // the list.
    if (index < 0)
        return;
    TFormConfigMailEdit dialog(this);
    dialog.SetMailAddressPair(FAddressList[size_t(index)]);
    if (UiServices().ExecDialog(dialog) != QDialog::Accepted)
        return;
    FAddressList[size_t(index)] = dialog.GetMailAddressPair();
    Rebuild();
}

void TFrameMailAddressListEdit::ActionAddressDeleteExecute() {
    const int index = FListView->GetSelectedIndex();
    if (index < 0)
        return;
    // Only Yes deletes; any other answer leaves the list alone.
    if (UiServices().MessageDlg(
            this, QStringLiteral("選択されているメールアドレスを削除します。\nよろしいですか？"),
            TMsgDlgType::Information, TMsgDlgButtons::YesNoCancel) != TModalResult::Yes)
        return;
    FAddressList.erase(FAddressList.begin() + index);
    // The selection keeps its row number if that row still exists. Deleting row 1 of 3 selects the
    // entry that moved up into row 1; deleting the last row moves the selection to row 0.
    Rebuild();
}

void TFrameMailAddressListEdit::Rebuild() {
    QList<QStringList> rows;
    // The rows must follow the list's order without gaps, or the selected row would point at
    // another entry.
    for (const IMailAddressPairPtr& pair : FAddressList)
        rows.append({pair->GetName(), pair->GetAddress()});
    FListView->Rebuild(rows);
}
