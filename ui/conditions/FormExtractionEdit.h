#pragma once

#include <QDialog>
#include <memory>

#include "mail/project/CsvExtractionConditionItem.h"

namespace Ui {
class TFormExtractionEdit;
}
class QTreeWidgetItem;
class TCsvExtractionConditionItemNode;

// The modal dialog "選択条件": the extraction conditions as a tree whose top-level nodes are the
// alternatives and whose child nodes must hold together with their parent. It works on copies:
// the caller's list stays as it was until it takes GetExtractionConditionItems after OK.
class TFormExtractionEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormExtractionEdit(QWidget* owner);
    ~TFormExtractionEdit() override;

    // Adds copies of the conditions to the tree. Raises Exception for a condition of an unknown
    // type (its text cannot be built).
    void SetExtractionConditionItems(const ICsvExtractionConditionItemListPtr& items);
    // A new list from the tree as it stands.
    ICsvExtractionConditionItemListPtr GetExtractionConditionItems() const;
    // Column entries up to count; entries there already stay.
    void AddColumnItems(int count);

    void ActionItemAndExecute();
    void ActionItemOrExecute();
    void ActionItemUpdateExecute();
    void ActionItemDeleteExecute();
    void ActionPreviewExecute();
    void TreeViewItemDblClick();
    void TreeViewItemDragDrop(QTreeWidgetItem* target);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    TCsvExtractionConditionItemNode* AddConditionNode(QTreeWidgetItem* parent,
                                                      const ICsvExtractionConditionItem& item);
    ICsvExtractionConditionItemPtr BuildConditionItem(const QTreeWidgetItem& node) const;
    bool ValidateInput();
    ICsvExtractionConditionItemPtr CreateItemFromInput();
    // A node for the input under parent (top-level when null), selected; nothing for invalid input.
    void AddInputNode(QTreeWidgetItem* parent);
    void ComboBoxTypeChange();
    void ShowWordFor(int type);

    std::unique_ptr<Ui::TFormExtractionEdit> FUi;
};
