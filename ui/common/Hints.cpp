#include "ui/common/Hints.h"

#include <QAction>
#include <QWidget>

THint THint::Parse(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

void SetHint(QWidget* widget, const QString& hint) {
    const THint parts = THint::Parse(hint);
    widget->setToolTip(parts.Short);
    widget->setStatusTip(parts.Long);
}

void SetHint(QAction* action, const QString& hint) {
    const THint parts = THint::Parse(hint);
    action->setToolTip(parts.Short);
    action->setStatusTip(parts.Long);
}
