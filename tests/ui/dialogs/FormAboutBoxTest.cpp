#include "ui/dialogs/FormAboutBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/system/kAppInfo.h"
#include "ui/mainwindow/FormMain.h"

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

// From the help menu by its letters: a click on the address opens the page, Enter is OK and Escape
// closes the box as well.
TEST(FormAboutBoxTest, OpensFromTheHelpMenuAndClosesWithEnterOrEscape) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        services.DriveDialog([&](QDialog& box) {
            EXPECT_EQ(box.metaObject()->className(), std::string("TFormAboutBox"));
            EXPECT_EQ(box.parentWidget(), &*window);
            EXPECT_EQ(MnemonicClashes(box), QStringList());
            if (key == Qt::Key_Return) {
                QTest::mouseClick(Control<QLabel>(box, "URL"), Qt::LeftButton);
                EXPECT_EQ(services.OpenedUrls, QList<QUrl>{QUrl(TFormAboutBox::ProductUrl())});
            }
            PressKey(key);
            EXPECT_EQ(box.result(), key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
        });
        window.Choose(*window->ActionHelpVersion);
    }
    EXPECT_EQ(services.Dialogs, QStringList(2, QStringLiteral("TFormAboutBox")));
}

}  // namespace
