/*
 * Compares the about box's labels with the application's own name and version data, then sends
 * mouse releases to the URL label and counts what gets opened. The test services object is created
 * before the dialog and collects the opened addresses in OpenedUrls, which is where the second
 * half of the test looks.
 */
#include "ui/dialogs/FormAboutBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "support/QtPrinters.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/system/kAppInfo.h"

namespace {

TEST(FormAboutBoxTest, ShowsTitleFileVersionAndCopyrightAndOpensOnlyTheWebPage) {
    TTestUiServices services;
    TFormAboutBox box(nullptr);
    const TkAppInfo info;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(Control<QLabel>(box, "ProductName")->text(), QApplication::applicationName());
    EXPECT_EQ(Control<QLabel>(box, "Version")->text(), info.GetVersionInfo(3));
    EXPECT_EQ(Control<QLabel>(box, "Copyright")->text(),
              QStringLiteral("Copyright ") + info.GetVersionInfo(5));
    EXPECT_TRUE(Control<QPushButton>(box, "OKButton")->isDefault());
    SaveScreenshot(box);

    auto* url = Control<QLabel>(box, "URL");
    EXPECT_TRUE(url->text().startsWith(QLatin1String("https://")));
    // Sends a bare release straight to the label, with no press before it, so the release alone
    // has to trigger the opening.
    const auto click = [&] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), url->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(url, &release);
    };
    click();
    ASSERT_EQ(services.OpenedUrls.size(), 1);
    EXPECT_EQ(services.OpenedUrls[0], QUrl(TFormAboutBox::ProductUrl()));
    // With another address in the label the same click must open nothing, so the count stays at 1.
    url->setText(QStringLiteral("file:///etc/passwd"));
    click();
    EXPECT_EQ(services.OpenedUrls.size(), 1);
}

}  // namespace
