/*
 * Publishes one action that opens the tag editor and makes its holder reachable through a
 * file-level pointer. The constructor sets that pointer and the destructor clears it. The action
 * and the tag buttons end in the same handler, which tests its target first.
 */
#include "ui/template/DataModuleTagEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>

#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/template/FormEditParam.h"
#include "ui/template/TagEditTarget.h"

namespace {

TDataModuleTagEdit* Instance = nullptr;

}  // namespace

TDataModuleTagEdit::TDataModuleTagEdit(QObject* parent)
    : QObject(parent), ActionShowTagForm(new QAction(QStringLiteral("タグ編集画面の表示"), this)) {
    ActionShowTagForm->setObjectName(QStringLiteral("ActionShowTagForm"));
    SetHint(ActionShowTagForm, QStringLiteral("タグ編集画面の表示"));
    connect(ActionShowTagForm, &QAction::triggered, this,
            GuardedSlot(nullptr, [this] { ActionShowTagFormExecute(QApplication::focusWidget()); }));
    Instance = this;
}

TDataModuleTagEdit::~TDataModuleTagEdit() {
    // With two objects alive, destroying the older one leaves the newer one published.
    if (Instance == this)
        Instance = nullptr;
}

void TDataModuleTagEdit::ActionShowTagFormExecute(QObject* sender) {
    const TTagEditTarget target(sender);
    if (target.IsEdit())
        ShowTagEditor(target.Widget());
}

void TDataModuleTagEdit::ConnectTagButton(QAbstractButton* button, QWidget* edit) {
    // With the edit as context the connection ends when the edit is destroyed, so the captured
    // pointer is not used after that.
    connect(button, &QAbstractButton::clicked, edit,
            GuardedSlot(edit, [this, edit] { ActionShowTagFormExecute(edit); }));
}

TDataModuleTagEdit* DataModuleTagEdit() {
    return Instance;
}
