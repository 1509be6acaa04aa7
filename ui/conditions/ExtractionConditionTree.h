#pragma once

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "mail/project/CsvExtractionConditionItem.h"

// A node of the condition tree: its own test (column, word, type) without children; the
// condition's children are the node's child nodes.
class TCsvExtractionConditionItemNode : public QTreeWidgetItem {
public:
    explicit TCsvExtractionConditionItemNode(const QString& text);

    const ICsvExtractionConditionItemPtr& Item() const { return FItem; }
    void SetItem(const ICsvExtractionConditionItemPtr& item) { FItem = item; }

private:
    ICsvExtractionConditionItemPtr FItem;
};

// The tree of alternatives and child conditions. A node dragged within the tree onto another one
// becomes that node's last child; it never becomes top-level and never goes below itself.
class TExtractionConditionTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TExtractionConditionTree(QWidget* parent = nullptr);

    // The selected node, or null.
    TCsvExtractionConditionItemNode* SelectedNode() const;
    // Moves node with everything below it to the end of target's children and expands it;
    // false (and nothing moves) for the node itself or one of its descendants.
    bool MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target);

protected:
    // The drop moves the node itself, so the drag only carries it: nothing is removed afterwards,
    // whatever action the drag ends with.
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
