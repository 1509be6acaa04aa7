/*
 * Paints the tabs by hand: the bar's paint event hands each tab's rectangle to PageControlDrawTab
 * in index order, and the tab widget installs such a bar when it is built.
 */
#include "ui/common/DrawnTabWidget.h"

#include <QPainter>

#include "ui/common/FontAdapter.h"

void PageControlDrawTab(QPainter& painter, const QTabBar& tabBar, int tabIndex, const QRect& rect,
                        bool active) {
    const QPalette& palette = tabBar.palette();
    // Colours are resolved against the bar's own palette, so a palette set on the bar shows in its
    // tabs.
    painter.fillRect(rect, TFontAdapter::ToQColor(active ? Colors::clWindow : Colors::clBtnFace, palette));
    painter.setPen(TFontAdapter::ToQColor(Colors::clWindowText, palette));
    // As the tab bar itself does: "&A" is the tab's accelerator, shown underlined.
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic,
                     tabBar.tabText(tabIndex));
}

void PageControlDrawTab(QPainter& painter, const QTabWidget& pageControl, int tabIndex, const QRect& rect,
                        bool active) {
    PageControlDrawTab(painter, *pageControl.tabBar(), tabIndex, rect, active);
}

TDrawnTabBar::TDrawnTabBar(QWidget* parent) : QTabBar(parent) {}

void TDrawnTabBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    for (int i = 0; i < count(); ++i)
        PageControlDrawTab(painter, *this, i, tabRect(i), i == currentIndex());
}

TDrawnTabWidget::TDrawnTabWidget(QWidget* parent) : QTabWidget(parent) {
    // Qt requires the bar to be set before the first tab is added, hence here.
    setTabBar(new TDrawnTabBar(this));  // owned by this widget
}
