#pragma once

#include <QTableWidget>

// The name/address table of the address dialog: one row per address under the title row; Down on
// the last row and Insert add an empty row when the current row has an address.
class TMailAddressEditor : public QTableWidget {
    Q_OBJECT
public:
    explicit TMailAddressEditor(QWidget* owner = nullptr);

    void AppendRow(const QString& name, const QString& address);
    QString Name(int row) const;
    QString Address(int row) const;
    bool CanAddRow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InsertEmptyRow(int at);
};
