#include "ui/common/UiServices.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QObject>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "support/QtPrinters.h"
#include "support/ui/TestUiServices.h"

namespace {

// Catches what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

class UiServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* scheme : Schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
    }
    void TearDown() override {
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
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[2], QUrl(QStringLiteral("mailto:a@example.com")));
}

TEST_F(UiServicesTest, OpensLocalPathsAsFiles) {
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

// Every picker starts in the folder its request names, else where the last file was picked, else
// at home; the program's working folder is never where a picker opens.
TEST(UiServicesPickerTest, StartsInTheNamedFolderElseTheLastOneElseAtHome) {
    QTemporaryDir named, last, working;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    TTestUiServices services;

    TFileDialogRequest open;
    open.FileName = named.filePath(QStringLiteral("まだない.csv"));
    services.AnswerOpenFile(last.filePath(QStringLiteral("会員.csv")));
    ASSERT_TRUE(UiServices().GetOpenFileName(nullptr, open));
    TFileDialogRequest save;
    save.FileName = QStringLiteral("送信済み.csv");  // a bare name: the working folder's
    services.AnswerSaveFile(QString());
    EXPECT_FALSE(UiServices().GetSaveFileName(nullptr, save));
    QString folder;
    services.AnswerFolder(QString());
    EXPECT_FALSE(UiServices().SelectDirectory(nullptr, {}, folder));
    ASSERT_TRUE(last.remove());
    TFileDialogRequest afterwards;
    services.AnswerOpenFile(QString());
    EXPECT_FALSE(UiServices().GetOpenFileName(nullptr, afterwards));

    ASSERT_EQ(services.FileRequests.size(), 3);
    EXPECT_EQ(services.FileRequests[0].InitialFolder, named.path());
    EXPECT_EQ(services.FileRequests[1].InitialFolder, last.path());
    EXPECT_EQ(services.FileRequests[1].FileName, QStringLiteral("送信済み.csv"));
    EXPECT_EQ(services.FolderRequests.value(0).InitialFolder, last.path());
    EXPECT_EQ(services.FileRequests[2].InitialFolder, QDir::homePath());
}

}  // namespace

#include "UiServicesTest.moc"
