/*
 * Lets the user manage the mail servers on a working copy held by the model, which feeds both the
 * list view and the combo for the server in use. Each command finds the selected row, opens the
 * editor or asks for confirmation where needed, and then changes the model inside Apply, which
 * brings the selection and the combo back in line. A choice in the combo goes straight to the
 * model. Cancel simply leaves the copy unused.
 */
#include "ui/servers/FormConfigSmtpList.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui/servers/ConfigSmtpListModel.h"
#include "ui/servers/FormConfigSmtp.h"
#include "ui_FormConfigSmtpList.h"

TFormConfigSmtpList::TFormConfigSmtpList(QWidget* owner, const TNamedMailServerConfigList& list)
    : QDialog(owner),
      FUi(std::make_unique<Ui::TFormConfigSmtpList>()),
      FModel(new TConfigSmtpListModel(list, this)) {
    FUi->setupUi(this);
    FUi->ListViewConf->setModel(FModel);
    FUi->ListViewConf->header()->setSectionResizeMode(QHeaderView::Stretch);
    FUi->ComboBoxSelected->setModel(FModel);
    FUi->ComboBoxSelected->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Setting the model makes the combo pick its first row by itself. This empty command puts it
    // on the server in use, and it runs before the combo's signal is connected, so nothing is
    // written back.
    Apply([] { return -1; });

    const std::pair<QAction*, QPushButton*> commands[] = {
        {FUi->ActionConfigInsert, FUi->BtnConfigInsert},
        {FUi->ActionConfigUpdate, FUi->BtnConfigUpdate},
        {FUi->ActionConfigDelete, FUi->BtnConfigDelete},
        {FUi->ActionConfigCopy, FUi->BtnConfigCopy},
    };
    // Buttons and the double click only trigger the actions, so each command has one guarded entry
    // point.
    for (const auto& [action, button] : commands)
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(FUi->ActionConfigInsert, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionConfigInsertExecute(); }));
    connect(FUi->ActionConfigUpdate, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionConfigUpdateExecute(); }));
    connect(FUi->ActionConfigDelete, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionConfigDeleteExecute(); }));
    connect(FUi->ActionConfigCopy, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionConfigCopyExecute(); }));
    connect(FUi->ListViewConf, &QAbstractItemView::doubleClicked, FUi->ActionConfigUpdate, &QAction::trigger);
    connect(FUi->ComboBoxSelected, &QComboBox::currentIndexChanged, this,
            [this] { ComboBoxSelectedChange(); });
    connect(FUi->BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormConfigSmtpList::~TFormConfigSmtpList() = default;

const TNamedMailServerConfigList& TFormConfigSmtpList::GetConfigList() const {
    return FModel->GetConfigList();
}

int TFormConfigSmtpList::SelectedRow() const {
    // selectedRows counts a row only when all its columns are selected, which is why Apply selects
    // with the Rows flag.
    const QModelIndexList rows = FUi->ListViewConf->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void TFormConfigSmtpList::Apply(const std::function<int()>& command) {
    int row = -1;
    {
        // The combo follows the model's rows by itself; the server in use is the model's to say.
        const QSignalBlocker blocker(FUi->ComboBoxSelected);
        row = command();
        FUi->ComboBoxSelected->setCurrentIndex(FModel->GetItemIndex());
    }
    if (row < 0) {
        FUi->ListViewConf->clearSelection();
        return;
    }
    // Made after the command, so it points into the rows as they are now; after a delete, row 0 is
    // the new first row.
    const QModelIndex index = FModel->index(row, 0);
    FUi->ListViewConf->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FUi->ListViewConf->scrollTo(index);
}

void TFormConfigSmtpList::ComboBoxSelectedChange() {
    // An empty combo choice is -1, which the model keeps as no server in use.
    FModel->SetItemIndex(FUi->ComboBoxSelected->currentIndex());
}

void TFormConfigSmtpList::ActionConfigInsertExecute() {
    TFormConfigSmtp form(this);
    if (UiServices().ExecDialog(form) != QDialog::Accepted)
        return;
    TNamedMailServerConfig server;
    form.GetConfig(server);
    // Capturing by reference works because Apply runs the command before it returns.
    Apply([&] { return FModel->Insert(server); });
}

void TFormConfigSmtpList::ActionConfigUpdateExecute() {
    const int row = SelectedRow();
    // The pointer and the row are used again after the editor closes, so the list must not change
    // while it is open.
    const TNamedMailServerConfig* selected = FModel->GetServer(row);
    if (selected == nullptr)
        return;
    TFormConfigSmtp form(this);
    form.SetConfig(*selected);
    if (UiServices().ExecDialog(form) != QDialog::Accepted)
        return;
    // Starts from the existing server, not from defaults, so settings the editor does not show are
    // kept.
    TNamedMailServerConfig server(*selected);
    form.GetConfig(server);
    Apply([&] { return FModel->Update(row, server); });
}

void TFormConfigSmtpList::ActionConfigDeleteExecute() {
    const int row = SelectedRow();
    // Checked before the question, so nothing is asked when no row is selected.
    if (FModel->GetServer(row) == nullptr)
        return;
    if (UiServices().MessageDlg(this, QStringLiteral("選択されている項目を削除します。\nよろしいですか？"),
                                TMsgDlgType::Confirmation, TMsgDlgButtons::YesNoCancel) != TModalResult::Yes)
        return;
    Apply([&] { return FModel->Delete(row); });
}

void TFormConfigSmtpList::ActionConfigCopyExecute() {
    const int row = SelectedRow();
    // No check is needed here: without a selection the model answers -1 and Apply just clears the
    // selection. Otherwise the copy, appended as the last row, becomes the selected one.
    Apply([&] { return FModel->Copy(row); });
}
