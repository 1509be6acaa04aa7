/*
 * Checks tab painting by reading pixels back. One test calls the drawing routine directly on an
 * image, the other grabs the tab bar of a shown widget, to prove that the widget's own painting
 * gives the same colours. Both use a palette of three distinct colours, so a sampled pixel tells
 * which role was painted: the page colour for the active tab, the button colour for the others.
 */
#include "ui/common/DrawnTabWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include "support/QtPrinters.h"

namespace {

const QColor WindowColor(250, 240, 230), FaceColor(40, 120, 40), TextColor(0, 0, 255);

QPalette TabPalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, WindowColor);
    palette.setColor(QPalette::Button, FaceColor);
    palette.setColor(QPalette::Text, TextColor);
    return palette;
}

// Whether some pixel inside rect has the colour.
bool Holds(const QImage& image, const QRect& rect, const QColor& color) {
    // right() and bottom() are the last column and row inside a QRect, hence the <=. QRect(10, 0,
    // 20, 30) covers columns 10 to 29. The rectangle must lie within the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

TEST(DrawnTabWidgetTest, ActiveTabLooksLikeThePageOthersLikeTheDialog) {
    QTabBar bar;
    bar.setPalette(TabPalette());
    bar.addTab(QStringLiteral("送信済み"));
    for (const bool active : {true, false}) {
        // The tab takes columns 10 to 109 of 120, which leaves black margins where stray drawing
        // would show.
        QImage image(120, 30, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            PageControlDrawTab(painter, bar, 0, QRect(10, 0, 100, 30), active);
        }
        const QColor fill = active ? WindowColor : FaceColor;
        // The samples lie one pixel inside opposite corners, clear of the centred caption.
        EXPECT_EQ(image.pixelColor(11, 1), fill);
        EXPECT_EQ(image.pixelColor(108, 28), fill);
        EXPECT_EQ(image.pixelColor(5, 15), QColor(Qt::black));  // nothing outside the rectangle
        EXPECT_TRUE(Holds(image, QRect(10, 0, 100, 30), TextColor)) << "caption drawn";
        // A left-aligned caption would put text pixels into these first 20 columns.
        EXPECT_FALSE(Holds(image, QRect(10, 0, 20, 30), TextColor)) << "caption centred";
    }
}

TEST(DrawnTabWidgetTest, PageControlPaintsItsTabsItself) {
    TDrawnTabWidget pages;
    pages.setPalette(TabPalette());
    pages.addTab(new QLabel(QStringLiteral("a")), QStringLiteral("送信待ち"));
    pages.addTab(new QLabel(QStringLiteral("b")), QStringLiteral("送信失敗"));
    pages.resize(300, 200);
    // The second tab becomes current so that the first shows the inactive colour.
    pages.setCurrentIndex(1);
    pages.show();  // lays the tab bar out
    ASSERT_NE(qobject_cast<TDrawnTabBar*>(pages.tabBar()), nullptr);
    const QImage image = pages.tabBar()->grab().toImage();
    const QRect first = pages.tabBar()->tabRect(0), second = pages.tabBar()->tabRect(1);
    EXPECT_EQ(image.pixelColor(first.topLeft() + QPoint(1, 1)), FaceColor);
    EXPECT_EQ(image.pixelColor(second.topLeft() + QPoint(1, 1)), WindowColor);
}

}  // namespace
