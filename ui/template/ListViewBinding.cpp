/*
 * Makes a tree view behave as a flat table with one selectable row, and reduces its selection to a
 * row number, -1 for none. Rebuild replaces the rows and keeps the selection where it can: it
 * reads the old row, lets ReselectedRow adapt it to the new count, and ShowRows loads the model
 * before selecting. A caller that already knows the row it wants can use ShowRows directly.
 */
#include "ui/template/ListViewBinding.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QTreeView>

#include "ui/template/TextRowsModel.h"

// The view owns this object and this object owns the model, so both go away with the view.
TListViewBinding::TListViewBinding(QTreeView& view, const QStringList& titles, TColumnWidths widths)
    : QObject(&view), FView(view), FModel(new TTextRowsModel(titles, this)) {
    FView.setModel(FModel);
    FView.setRootIsDecorated(false);
    FView.setItemsExpandable(false);
    FView.setUniformRowHeights(true);
    FView.setAllColumnsShowFocus(true);
    FView.setSelectionBehavior(QAbstractItemView::SelectRows);
    FView.setSelectionMode(QAbstractItemView::SingleSelection);
    FView.setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView.setTextElideMode(Qt::ElideRight);
    FView.header()->setStretchLastSection(false);
    FView.header()->setSectionsMovable(false);
    // Shared divides the view's width among the columns; otherwise each column is as wide as its
    // content, and the columns together may be wider than the view.
    FView.header()->setSectionResizeMode(widths == TColumnWidths::Shared ? QHeaderView::Stretch
                                                                         : QHeaderView::ResizeToContents);
}

void TListViewBinding::BindActions(QMenu& popupMenu, QAction& insert, QAction& update, QAction& remove) {
    insert.setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    update.setIcon(QIcon::fromTheme(QStringLiteral("document-edit")));
    remove.setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    // A button shows an action's icon text, which without this would lose the mnemonic.
    for (QAction* action : {&insert, &update, &remove})
        action->setIconText(action->text());
    popupMenu.addAction(&insert);
    popupMenu.addAction(&update);
    popupMenu.addAction(&remove);
    // Without this policy the view does not emit the signal connected below.
    FView.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&FView, &QWidget::customContextMenuRequested, &popupMenu,
            [this, &popupMenu](const QPoint& at) { popupMenu.popup(FView.viewport()->mapToGlobal(at)); });
    // A double-click acts through trigger, which does nothing while the action is disabled.
    connect(&FView, &QAbstractItemView::doubleClicked, &update, [&update] { update.trigger(); });
}

int TListViewBinding::GetSelectedIndex() const {
    const QModelIndexList rows = FView.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListViewBinding::SetSelectedIndex(int index) {
    // Any index outside the rows, -1 included, means no selection.
    if (index < 0 || index >= FModel->rowCount()) {
        FView.selectionModel()->clearSelection();
        return;
    }
    // The first call moves the keyboard position and scrolls the row into view; the second makes
    // sure that the whole row is selected, and nothing else.
    FView.setCurrentIndex(FModel->index(index, 0));
    FView.selectionModel()->select(FModel->index(index, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TListViewBinding::Rebuild(const QList<QStringList>& rows) {
    // The old selection is read while the arguments are evaluated, before ShowRows replaces the
    // rows it refers to.
    ShowRows(rows, ReselectedRow(GetSelectedIndex(), int(rows.size())));
}

void TListViewBinding::ShowRows(const QList<QStringList>& rows, int selected) {
    FModel->SetRows(rows);
    SetSelectedIndex(selected);
}

// Examples: row 1 stays 1 among 3 rows; row 2 of only 2 rows falls back to 0; -1 with rows present
// gives 0, so a filled list gets a selection; with no rows the result is -1.
int TListViewBinding::ReselectedRow(int remembered, int rowCount) {
    if (remembered >= 0 && remembered < rowCount)
        return remembered;
    return rowCount > 0 ? 0 : -1;
}
