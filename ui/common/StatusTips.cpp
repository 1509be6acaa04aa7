/*
 * Sends the status tips of a window and the given menus to one status bar, through a single event
 * filter that the bar owns.
 */
#include "ui/common/StatusTips.h"

#include <QEvent>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>

namespace {

class TStatusTipFilter : public QObject {
public:
    explicit TStatusTipFilter(QStatusBar& bar) : QObject(&bar), FBar(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::StatusTip)
            return QObject::eventFilter(watched, event);
        FBar.showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }

private:
    QStatusBar& FBar;
};

}  // namespace

void ShowStatusTipsIn(QWidget& window, QStatusBar& bar, std::initializer_list<QMenu*> menus) {
    auto* filter = new TStatusTipFilter(bar);
    window.installEventFilter(filter);
    // A pop-up menu is a window of its own, where status tip events stop, so each needs the
    // filter.
    for (QMenu* menu : menus)
        menu->installEventFilter(filter);
}
