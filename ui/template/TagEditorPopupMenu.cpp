/*
 * Builds a pop-up menu that takes over the context menu of one edit control. Attach installs the
 * menu as an event filter; a context-menu event then leads to Popup, which refreshes the items
 * from the control's current state before it shows them. A chosen item wraps TargetEdit in a fresh
 * TTagEditTarget and runs its command on that.
 */
#include "ui/template/TagEditorPopupMenu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>

#include "ui/common/SlotGuard.h"
#include "ui/template/FormEditParam.h"
#include "ui/template/TagEditTarget.h"

TTagEditorPopupMenu::TTagEditorPopupMenu(QWidget* owner) : QMenu(owner) {
    auto item = [this](const QString& caption, auto command) {
        QAction* action = addAction(caption);
        // TargetEdit is read when the item is triggered, not when the menu is built, so Attach can
        // set it after the constructor.
        connect(action, &QAction::triggered, this, GuardedSlot(this, [this, command] {
                    TTagEditTarget target(TargetEdit);
                    command(target);
                }));
        return action;
    };
    FItemUndo = item(QStringLiteral("元に戻す(&U)"), [](TTagEditTarget& t) { t.Undo(); });
    addSeparator();
    FItemCut = item(QStringLiteral("切り取り(&T)"), [](TTagEditTarget& t) { t.Cut(); });
    FItemCopy = item(QStringLiteral("コピー(&C)"), [](TTagEditTarget& t) { t.Copy(); });
    FItemPaste = item(QStringLiteral("貼り付け(&P)"), [](TTagEditTarget& t) { t.Paste(); });
    FItemDelete = item(QStringLiteral("削除(&D)"), [](TTagEditTarget& t) {
        // Without a selection nothing is inserted, not even an empty text.
        if (t.HasSelection())
            t.ReplaceSelection(QString());
    });
    addSeparator();
    FItemSelectAll = item(QStringLiteral("すべて選択(&A)"), [](TTagEditTarget& t) { t.SelectAll(); });
    addSeparator();
    FItemIme = item(QStringLiteral("IMEを閉じる(&E)"), [this](TTagEditTarget&) { ImeClick(); });
    addSeparator();
    FItemTagEdit = item(QStringLiteral("タグ編集(&W)"), [](TTagEditTarget& t) { ShowTagEditor(t.Widget()); });
}

TTagEditorPopupMenu* TTagEditorPopupMenu::Attach(QWidget* edit) {
    auto* menu = new TTagEditorPopupMenu(edit);
    menu->TargetEdit = edit;
    // A scroll area's own context-menu events come from its viewport.
    edit->installEventFilter(menu);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(edit))
        area->viewport()->installEventFilter(menu);
    return menu;
}

bool TTagEditorPopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && TargetEdit != nullptr) {
        Popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Returning true stops the event here, so the control's standard menu does not open as
        // well.
        return true;
    }
    return QMenu::eventFilter(watched, event);
}

void TTagEditorPopupMenu::UpdateItems() {
    const TTagEditTarget target(TargetEdit);
    const bool selected = target.HasSelection();
    FItemUndo->setEnabled(target.CanUndo());
    FItemCut->setEnabled(selected);
    FItemCopy->setEnabled(selected);
    FItemDelete->setEnabled(selected);
    FItemPaste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    const QString text = target.Text();
    // Disabled when nothing would change: with the text "abc", a selection of "ab" leaves the item
    // enabled, "abc" disables it.
    FItemSelectAll->setEnabled(!text.isEmpty() && text != target.SelectedText());
    if (TargetEdit != nullptr) {
        // The input method's open state is whether the field takes input-method text.
        FImeOpens = !TargetEdit->testAttribute(Qt::WA_InputMethodEnabled);
        // Caption and FImeOpens change together, as ImeClick carries out what the caption offers.
        // A field that takes input-method text gives false and the closing caption; the click then
        // clears the attribute, and the next opening offers to open it.
        FItemIme->setText(FImeOpens ? QStringLiteral("IMEを開く(&O)") : QStringLiteral("IMEを閉じる(&E)"));
    }
}

void TTagEditorPopupMenu::Popup(const QPoint& globalPos) {
    UpdateItems();
    // popup returns at once, without waiting for a choice, so the commands run later from the
    // triggered signals.
    popup(globalPos);
}

void TTagEditorPopupMenu::ImeClick() {
    if (TargetEdit == nullptr)
        return;
    // Uses the value from the last UpdateItems instead of reading the attribute again.
    TargetEdit->setAttribute(Qt::WA_InputMethodEnabled, FImeOpens);
    // The input method serves the focused widget, so it needs to be told at once only if that is
    // this field.
    if (TargetEdit->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}
