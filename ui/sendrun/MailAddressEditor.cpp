/*
 * Edits names and addresses in a two-column table driven from the keyboard. Key presses add,
 * remove or jump to rows, and whatever they do not handle goes on to QTableWidget. New rows go
 * through one helper that also makes them current, and CanAddRow holds back another empty row
 * until the current one has an address.
 */
#include "ui/sendrun/MailAddressEditor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace {
constexpr int NameColumn = 0;
constexpr int AddressColumn = 1;
}  // namespace

TMailAddressEditor::TMailAddressEditor(QWidget* owner) : QTableWidget(0, 2, owner) {
    setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("メールアドレス")});
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(NameColumn, 160);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TMailAddressEditor::AppendRow(const QString& name, const QString& address) {
    const int row = rowCount();
    insertRow(row);
    setItem(row, NameColumn, new QTableWidgetItem(name));
    setItem(row, AddressColumn, new QTableWidgetItem(address));
}

QString TMailAddressEditor::Name(int row) const {
    // A cell without an item reads as empty text.
    const QTableWidgetItem* cell = item(row, NameColumn);
    return cell != nullptr ? cell->text() : QString();
}

QString TMailAddressEditor::Address(int row) const {
    const QTableWidgetItem* cell = item(row, AddressColumn);
    return cell != nullptr ? cell->text() : QString();
}

// Does nothing when a current cell exists, so a repeated call neither adds rows nor moves the
// user.
void TMailAddressEditor::OfferRow() {
    if (rowCount() == 0)
        InsertEmptyRow(0);
    else if (currentRow() < 0)
        setCurrentCell(0, NameColumn);
}

bool TMailAddressEditor::CanAddRow() const {
    return currentRow() >= 0 && !Address(currentRow()).isEmpty();
}

void TMailAddressEditor::InsertEmptyRow(int at) {
    insertRow(at);
    setItem(at, NameColumn, new QTableWidgetItem());
    setItem(at, AddressColumn, new QTableWidgetItem());
    // The column is kept, so someone typing down the addresses stays in that column; with no
    // current cell the name column is taken.
    setCurrentCell(at, currentColumn() < 0 ? NameColumn : currentColumn());
}

void TMailAddressEditor::DeleteCurrentRow() {
    const int row = currentRow();
    if (row < 0)
        return;
    // Read before the removal, which can itself move the current cell.
    const int column = std::max(currentColumn(), 0);
    removeRow(row);
    OfferRow();
    // The row that moved up takes the place of the removed one. Deleting row 2 of rows 0 to 2
    // leaves two rows, so row 1 becomes current. OfferRow has already refilled an emptied table,
    // so the index is not negative.
    setCurrentCell(std::min(row, rowCount() - 1), column);
}

void TMailAddressEditor::keyPressEvent(QKeyEvent* event) {
    const bool down = event->key() == Qt::Key_Down;
    if (down && event->modifiers() == Qt::ControlModifier && rowCount() > 0) {
        setCurrentCell(rowCount() - 1, qMax(0, currentColumn()));
        return;
    }
    // In a table without rows both sides are -1, and CanAddRow then refuses.
    if (down && event->modifiers() == Qt::NoModifier && currentRow() == rowCount() - 1 && CanAddRow()) {
        InsertEmptyRow(rowCount());
        return;
    }
    if (event->key() == Qt::Key_Insert && CanAddRow()) {
        // The new row goes above the current one, which moves down.
        InsertEmptyRow(currentRow());
        return;
    }
    if (event->key() == Qt::Key_Delete &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ControlModifier)) {
        DeleteCurrentRow();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
