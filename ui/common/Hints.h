#pragma once

#include <QString>

class QAction;
class QStatusBar;
class QWidget;

// A hint is "short|long" or one text for both: the short text is the tooltip, the long one the
// status tip that the window's status line shows.
struct THint {
    QString Short;
    QString Long;
    static THint Parse(const QString& hint);
};

void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);

// Shows the status tips of the window's controls on its own status line (a dialog has no main
// window's bar to show them).
void ShowStatusTips(QWidget& window, QStatusBar& statusBar);
