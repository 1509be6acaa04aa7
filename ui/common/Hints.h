#pragma once

#include <QString>

class QAction;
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
