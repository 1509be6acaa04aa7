/*
 * Lets the user regroup conditions by dragging one node onto another within the same tree.
 * startDrag carries the selected node, the enter and move handlers admit only drags that began
 * here, and dropEvent passes the node and the item under the pointer to MoveNode. The node object
 * itself is moved, never copied, so its condition and its children stay with it.
 */
#include "ui/conditions/ExtractionConditionTree.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

TCsvExtractionConditionItemNode::TCsvExtractionConditionItemNode(const QString& text)
    : QTreeWidgetItem(QStringList{text}, UserType) {
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
}

TExtractionConditionTree::TExtractionConditionTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    // The selection stays as visible when the focus goes to the input boxes.
    QPalette colors = palette();
    // Many styles grey the selection of an unfocused view; copying the active colours to the
    // inactive group prevents that.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colors.setColor(QPalette::Inactive, role, colors.color(QPalette::Active, role));
    setPalette(colors);
}

TCsvExtractionConditionItemNode* TExtractionConditionTree::SelectedNode() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The cast is unchecked, so every item put into this tree must be a
    // TCsvExtractionConditionItemNode.
    return selected.isEmpty() ? nullptr : static_cast<TCsvExtractionConditionItemNode*>(selected.first());
}

bool TExtractionConditionTree::MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target) {
    if (node == nullptr || target == nullptr)
        return false;
    // Climbs from the target to the root, starting with the target itself, so dropping a node on
    // itself is refused as well as dropping it below itself.
    for (QTreeWidgetItem* up = target; up != nullptr; up = up->parent()) {
        if (up == node)
            return false;
    }
    // Detached first, because Qt does not add an item that still has a parent or a tree. Neither
    // way of removing deletes it.
    QTreeWidgetItem* parent = node->parent();
    if (parent != nullptr)
        parent->removeChild(node);
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    target->addChild(node);
    // Expansion is kept by the view, not the item, so it can be set only once the node is back in
    // the tree.
    node->setExpanded(true);
    setCurrentItem(node);
    return true;
}

void TExtractionConditionTree::startDrag(Qt::DropActions /*supportedActions*/) {
    TCsvExtractionConditionItemNode* node = SelectedNode();
    if (node == nullptr)
        return;
    // Parented to the tree; Qt deletes it when the drag is over.
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData({indexFromItem(node)}));
    const QRect rect = visualItemRect(node);
    drag->setPixmap(viewport()->grab(rect));
    // The pointer's offset within the row, so the picture stays where it was grabbed.
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - rect.topLeft());
    // Blocks until the drag ends, and the drop is handled within this call. The result is ignored
    // because MoveNode has already done the move.
    drag->exec(Qt::MoveAction);
}

void TExtractionConditionTree::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TExtractionConditionTree::dragMoveEvent(QDragMoveEvent* event) {
    // The base class runs first for auto-scrolling and the drop indicator; its verdict is then
    // overruled, so that only a spot over an item accepts.
    QTreeWidget::dragMoveEvent(event);
    if (event->source() == this && itemAt(event->position().toPoint()) != nullptr)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TExtractionConditionTree::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // Over empty space the target is null and MoveNode leaves the tree as it is.
    MoveNode(SelectedNode(), itemAt(event->position().toPoint()));
    event->acceptProposedAction();
    // The base handler is not called, as it would move items by itself, so its clean-up of
    // scrolling and drag state is done here.
    stopAutoScroll();
    setState(NoState);
}
