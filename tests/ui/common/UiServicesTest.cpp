/*
 * Checks which addresses and paths the Qt services pass on to the desktop, and that a scope object
 * swaps the current services and puts the former ones back. The fixture registers a catcher as URL
 * handler, so nothing is really opened and the tests can look at what arrived.
 */
#include "ui/common/UiServices.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>

namespace {

// Catches what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to stay a slot of this name, because QDesktopServices calls it through the string
    // "Open".
    void Open(const QUrl& url) { urls.append(url); }
};

class UiServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The schemes expected to be refused are caught too, so a URL passed on by mistake shows
        // up in the count.
        for (const char* scheme : Schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
    }
    void TearDown() override {
        // Handlers are registered for the whole process, while the catcher dies with the fixture.
        for (const char* scheme : Schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    static constexpr const char* Schemes[] = {"http", "https", "mailto", "file", "ftp", "javascript", "smb"};
    UrlCatcher catcher;
    TQtUiServices services;
};

TEST_F(UiServicesTest, OpensOnlyWebAndMailAddresses) {
    for (const char* url : {"http://example.com/a", "HTTPS://example.com/", "mailto:a@example.com"})
        EXPECT_TRUE(services.OpenUrl(QUrl(QString::fromLatin1(url)))) << url;
    for (const char* url :
         {"ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)", "smb://host/share", ""})
        EXPECT_FALSE(services.OpenUrl(QUrl(QString::fromLatin1(url)))) << url;
    // Three accepted addresses and no more: the refused ones never reached the desktop.
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[2], QUrl(QStringLiteral("mailto:a@example.com")));
}

TEST_F(UiServicesTest, OpensLocalPathsAsFiles) {
    // Parsed as a URL, the '#' would begin a fragment and the '%' an escape, so the path must be
    // converted as a local file.
    EXPECT_TRUE(services.OpenPath(QStringLiteral("/tmp/a b/#1%.txt")));
    EXPECT_FALSE(services.OpenPath(QString()));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), QStringLiteral("/tmp/a b/#1%.txt"));
}

TEST_F(UiServicesTest, ScopeInstallsOtherServices) {
    TQtUiServices other;
    IUiServices* before = &UiServices();
    {
        TUiServicesScope scope(other);
        EXPECT_EQ(&UiServices(), &other);
    }
    EXPECT_EQ(&UiServices(), before);
}

}  // namespace

#include "UiServicesTest.moc"
