#pragma once

#include <QTableWidget>

// The name/address table of the address dialog: one row per address under the title row; Down on
// the last row and Insert add an empty row when the current row has an address, Delete and
// Ctrl+Delete remove the current row. A table without addresses offers one empty row to type into.
class TMailAddressEditor : public QTableWidget {
    Q_OBJECT
public:
    explicit TMailAddressEditor(QWidget* owner = nullptr);

    void AppendRow(const QString& name, const QString& address);
    // The empty row of a table without rows, and a current cell to type into.
    void OfferRow();
    QString Name(int row) const;
    QString Address(int row) const;
    bool CanAddRow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InsertEmptyRow(int at);
    void DeleteCurrentRow();
};
