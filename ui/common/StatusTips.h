#pragma once

#include <initializer_list>

class QMenu;
class QStatusBar;
class QWidget;

// Shows the status tips of a dialog's controls and of its pop-up menus' actions in the dialog's
// status bar, as a main window does with its own.
void ShowStatusTipsIn(QWidget& window, QStatusBar& bar, std::initializer_list<QMenu*> menus = {});
