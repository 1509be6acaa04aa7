/*
 * Splits a hint into tooltip and status tip, sets them on widgets and actions, and shows status
 * tips on a chosen bar through an event filter on the window.
 */
#include "ui/common/Hints.h"

#include <QAction>
#include <QEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>

namespace {

// Takes the status tips that reach the window and puts them on the status line.
class TStatusTipFilter : public QObject {
public:
    // A child of the bar, so the filter goes when the bar goes.
    explicit TStatusTipFilter(QStatusBar& statusBar) : QObject(&statusBar), FStatusBar(statusBar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StatusTip) {
            FStatusBar.showMessage(static_cast<QStatusTipEvent*>(event)->tip());
            // True stops the event, so the window's own handling does not see it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QStatusBar& FStatusBar;
};

}  // namespace

THint THint::Parse(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    // Only the first bar splits: "Open|A|B" gives "Open" and "A|B", and "|Long" gives an empty
    // short text.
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

void ShowStatusTips(QWidget& window, QStatusBar& statusBar) {
    window.installEventFilter(new TStatusTipFilter(statusBar));
}
