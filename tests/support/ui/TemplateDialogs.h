#pragma once

#include <QString>
#include <QStringList>

#include "support/ui/TestUiServices.h"

class QDialog;
class QTreeView;
class QWidget;

// Dialog answers for the template windows' tests: each types into the dialog's fields by their
// object names, presses a button and returns the dialog's result, as a user would.

// Presses the named button and returns the result (0 while the dialog stays open).
int Press(QDialog& dialog, const char* button);
// The address dialog filled and confirmed.
TTestUiServices::TDialogHandler TypeAddress(const QString& name, const QString& address);
// The attachment dialog filled and confirmed.
TTestUiServices::TDialogHandler TypeAttachment(const QString& path, const QString& name);
// The header dialog: each "name=data" entered through the name box, the data field and Add, then OK.
TTestUiServices::TDialogHandler TypeHeaders(const QStringList& entries);
// Just the button.
TTestUiServices::TDialogHandler PressOnly(const char* button);

// Those of the named controls that Tab reaches, in the order it reaches them from the window.
QStringList TabOrder(QWidget& window, const QStringList& names);

// The rows of a list view as "column0|column1" texts.
QStringList ListRows(const QTreeView& view);
// Selects a row of a list view (-1: none).
void SelectRow(QTreeView& view, int row);
int SelectedRow(const QTreeView& view);
