#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QTreeView;
class TTextRowsModel;

// A read-only list in report view bound to its editing actions: whole-row single selection, the
// columns titled and sharing the width (or sized to their content), a pop-up menu of the actions
// and a double-click that runs the update action. Rebuilding it keeps the selected row where
// that row still exists.
class TListViewBinding : public QObject {
    Q_OBJECT
public:
    enum class TColumnWidths { Shared, FitContent };

    TListViewBinding(QTreeView& view, const QStringList& titles, TColumnWidths widths);

    // The pop-up menu and the double-click; insert, update, delete in that order.
    void BindActions(QMenu& popupMenu, QAction& insert, QAction& update, QAction& remove);

    // -1 when no row is selected.
    int GetSelectedIndex() const;
    void SetSelectedIndex(int index);
    // Replaces the rows; the row selected before stays selected when it still exists, else row 0.
    void Rebuild(const QList<QStringList>& rows);
    // Replaces the rows and selects that one (-1: none).
    void ShowRows(const QList<QStringList>& rows, int selected);
    TTextRowsModel& GetModel() { return *FModel; }

    // The row to select after a rebuild: the remembered one when it is still there, else the first.
    static int ReselectedRow(int remembered, int rowCount);

private:
    QTreeView& FView;
    TTextRowsModel* FModel;
};
