/*
 * Builds scripted handlers for the dialog queue of TTestUiServices and reads back list views and
 * the Tab chain. Each handler fills fields by object name and ends in Press, whose click runs the
 * dialog's own slots before the result is read. A missing control is reported by Control as a test
 * failure and then skipped, so a handler still goes on to its button.
 */
#include "support/ui/TemplateDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "support/ui/WindowTest.h"

int Press(QDialog& dialog, const char* button) {
    if (auto* control = Control<QPushButton>(dialog, button))
        control->click();
    return dialog.result();
}

namespace {

void Type(QDialog& dialog, const char* field, const QString& text) {
    if (auto* edit = Control<QLineEdit>(dialog, field))
        edit->setText(text);
}

}  // namespace

TTestUiServices::TDialogHandler TypeAddress(const QString& name, const QString& address) {
    // Captures copies, because the handler is queued and runs after the caller's strings may be
    // gone.
    return [=](QDialog& dialog) {
        Type(dialog, "EditName", name);
        Type(dialog, "EditAddress", address);
        return Press(dialog, "BtnOk");
    };
}

TTestUiServices::TDialogHandler TypeAttachment(const QString& path, const QString& name) {
    return [=](QDialog& dialog) {
        Type(dialog, "EditPath", path);
        Type(dialog, "EditName", name);
        return Press(dialog, "BtnOk");
    };
}

TTestUiServices::TDialogHandler TypeHeaders(const QStringList& entries) {
    return [=](QDialog& dialog) {
        for (const QString& entry : entries) {
            if (auto* combo = Control<QComboBox>(dialog, "ComboBoxHeader"))
                combo->setCurrentText(entry.section(u'=', 0, 0));
            // The data is everything after the first '=': "X=a=b" gives the name "X" and the data
            // "a=b", and an entry without '=' gives empty data.
            Type(dialog, "EditData", entry.section(u'=', 1));
            Press(dialog, "BtnAdd");
        }
        return Press(dialog, "BitBtn2");
    };
}

TTestUiServices::TDialogHandler PressOnly(const char* button) {
    return [button](QDialog& dialog) { return Press(dialog, button); };
}

QStringList ListRows(const QTreeView& view) {
    QStringList rows;
    const QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells += model->index(row, column).data().toString();
        rows += cells.join(u'|');
    }
    return rows;
}

void SelectRow(QTreeView& view, int row) {
    // An invalid current index is not used for "none"; the selection itself is cleared, which
    // SelectedRow then reports as -1.
    if (row < 0) {
        view.selectionModel()->clearSelection();
        return;
    }
    view.setCurrentIndex(view.model()->index(row, 0));
}

int SelectedRow(const QTreeView& view) {
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QStringList TabOrder(QWidget& window, const QStringList& names) {
    QStringList order;
    // The focus chain is a ring, so the walk ends when it is back at the window. A name shared by
    // several widgets is listed once, at its first place.
    for (QWidget* widget = window.nextInFocusChain(); widget != &window; widget = widget->nextInFocusChain())
        if ((widget->focusPolicy() & Qt::TabFocus) && names.contains(widget->objectName()) &&
            !order.contains(widget->objectName()))
            order += widget->objectName();
    return order;
}
