#pragma once

#include <QRect>
#include <QTabBar>
#include <QTabWidget>

class QPainter;

// Paints one tab: the active tab in the window colour, like the page body, the others in the button
// face colour, like the dialog around them; the caption centred on one line.
void PageControlDrawTab(QPainter& painter, const QTabBar& tabBar, int tabIndex, const QRect& rect,
                        bool active);
void PageControlDrawTab(QPainter& painter, const QTabWidget& pageControl, int tabIndex, const QRect& rect,
                        bool active);

// A tab bar whose tabs are painted by PageControlDrawTab.
class TDrawnTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TDrawnTabBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A page control with a TDrawnTabBar.
class TDrawnTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit TDrawnTabWidget(QWidget* parent = nullptr);
};
