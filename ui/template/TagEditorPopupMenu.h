#pragma once

#include <QMenu>
#include <QPoint>

class QAction;

// The pop-up menu of an edit control that accepts merge tags: the editing commands, the input
// method switch and the tag editor.
class TTagEditorPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TTagEditorPopupMenu(QWidget* owner = nullptr);

    // Makes a menu the edit's pop-up menu; the edit owns it.
    static TTagEditorPopupMenu* Attach(QWidget* edit);

    // Sets the items' states and the input-method item for TargetEdit, then opens at the point.
    void Popup(const QPoint& globalPos);
    // The states the menu opens with.
    void UpdateItems();

    // The edit control the menu serves.
    QWidget* TargetEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ImeClick();

    QAction* FItemUndo;
    QAction* FItemCut;
    QAction* FItemCopy;
    QAction* FItemPaste;
    QAction* FItemDelete;
    QAction* FItemSelectAll;
    QAction* FItemIme;
    QAction* FItemTagEdit;
    bool FImeOpens = false;  // what the input-method item does: open (true) or close it
};
