/*
 * Checks the user interface services, mostly the real TQtUiServices with its message boxes and
 * file dialogs, and partly the choice of a picker's starting folder by way of test services. While
 * the fixture's tests run, addresses meant for the desktop go to a recording object. A modal
 * dialog blocks the call that opens it, so its checks are queued with WhenModalOpens first and
 * must also close the dialog, or the test would not go on. Values gathered in such a check are
 * compared after the call has returned.
 */
#include "ui/common/UiServices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/QtPrinters.h"
#include "support/TestFiles.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"

namespace {

// Catches what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // This has to be a slot with exactly this name: QDesktopServices finds it at run time by the
    // text "Open" passed in SetUp, so renaming it here alone would still compile but break the
    // redirection.
    void Open(const QUrl& url) { urls.append(url); }
};

// URL handlers belong to the whole process, so they are set for each test and taken away again.
class UiServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* scheme : Schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
    }
    // TearDown runs before the members are destroyed, so no handler is left pointing at a dead
    // catcher.
    void TearDown() override {
        for (const char* scheme : Schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // The list holds refused schemes as well as accepted ones. If the services let a refused one
    // through, it would land in the catcher and raise the count instead of starting a program.
    static constexpr const char* Schemes[] = {"http", "https", "mailto", "file", "ftp", "javascript", "smb"};
    UrlCatcher catcher;
    TQtUiServices services;
};

TEST_F(UiServicesTest, OpensOnlyWebAndMailAddresses) {
    // The address in capitals passes too, since QUrl turns the scheme into lower case.
    for (const char* url : {"http://example.com/a", "HTTPS://example.com/", "mailto:a@example.com"})
        EXPECT_TRUE(services.OpenUrl(QUrl(QString::fromLatin1(url)))) << url;
    for (const char* url :
         {"ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)", "smb://host/share", ""})
        EXPECT_FALSE(services.OpenUrl(QUrl(QString::fromLatin1(url)))) << url;
    // Three addresses were accepted and five refused. The count shows that the refused ones did
    // not reach the handler in spite of the false result.
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[2], QUrl(QStringLiteral("mailto:a@example.com")));
}

TEST_F(UiServicesTest, OpensLocalPathsAsFiles) {
    // In a URL, # starts the fragment and % an escape. Both must be encoded on the way in, or
    // toLocalFile would not give the same path back.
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
    // The end of the block destroyed the scope, which has to put the earlier services back.
    EXPECT_EQ(&UiServices(), before);
}

// Every picker starts in the folder its request names, else where the last file was picked, else
// at home; the program's working folder is never where a picker opens.
TEST(UiServicesPickerTest, StartsInTheNamedFolderElseTheLastOneElseAtHome) {
    // Three separate folders, so that the recorded start folder tells which rule chose it.
    QTemporaryDir named, last, working;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    // The working folder belongs to the whole process, so the guard restores it even when an
    // ASSERT leaves early. Being declared after the temporary folders, it runs before they are
    // removed.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    TTestUiServices services;

    TFileDialogRequest open;
    // The file does not exist, but its folder does, and that is enough to start there.
    open.FileName = named.filePath(QStringLiteral("まだない.csv"));
    // This answer makes last the remembered folder, which the next two pickers are expected to
    // start in.
    services.AnswerOpenFile(last.filePath(QStringLiteral("会員.csv")));
    ASSERT_TRUE(UiServices().GetOpenFileName(nullptr, open));
    TFileDialogRequest save;
    save.FileName = QStringLiteral("送信済み.csv");  // a bare name: the working folder's
    services.AnswerSaveFile(QString());
    EXPECT_FALSE(UiServices().GetSaveFileName(nullptr, save));
    QString folder;
    services.AnswerFolder(QString());
    // The request names no folder. The place remembered from picking a file must serve the folder
    // picker as well.
    EXPECT_FALSE(UiServices().SelectDirectory(nullptr, {}, folder));
    // With the remembered folder gone from disk, the next picker has to fall through to home.
    ASSERT_TRUE(last.remove());
    TFileDialogRequest afterwards;
    services.AnswerOpenFile(QString());
    EXPECT_FALSE(UiServices().GetOpenFileName(nullptr, afterwards));

    ASSERT_EQ(services.FileRequests.size(), 3);
    EXPECT_EQ(services.FileRequests[0].InitialFolder, named.path());
    EXPECT_EQ(services.FileRequests[1].InitialFolder, last.path());
    EXPECT_EQ(services.FileRequests[1].FileName, QStringLiteral("送信済み.csv"));
    // value(0) gives a default request if the list is empty, where an index would be out of range.
    EXPECT_EQ(services.FolderRequests.value(0).InitialFolder, last.path());
    EXPECT_EQ(services.FileRequests[2].InitialFolder, QDir::homePath());
}

// Runs check on the modal widget once it is open.
template <class T>
void WhenModalOpens(std::function<void(T&)> check) {
    // The timer fires in the dialog's own event loop, so this has to be called before the call
    // that blocks. The lambda's copy of check outlives this function.
    QTimer::singleShot(0, [check] {
        // The cast gives null both when no modal widget is open and when it is of another type.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
    });
}

TEST(UiServicesPickerTest, FiltersBecomeQtNameFilters) {
    // Bars separate names and masks in turn. Qt takes the patterns from the last parentheses,
    // divided by blanks, so *.CSV;*.csv becomes (*.CSV *.csv). The mask *.* becomes *, which also
    // matches names without a dot.
    EXPECT_EQ(ToQtNameFilters(QStringLiteral("CSVファイル(*.csv)|*.CSV;*.csv|すべてのファイル(*.*)|*.*")),
              (QStringList{QStringLiteral("CSVファイル(*.csv) (*.CSV *.csv)"),
                           QStringLiteral("すべてのファイル(*.*) (*)")}));
    EXPECT_TRUE(ToQtNameFilters(QString()).isEmpty());
}

TEST(UiServicesDesktopTest, DesktopMessageBoxSpeaksJapaneseAndShowsTextPlain) {
    TQtUiServices desktop;
    QString buttons;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("確認"));
        // As plain text the tags in the question stay visible; automatic detection could render
        // them as bold type.
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        for (QAbstractButton* button : box.buttons())
            buttons += button->text() + QLatin1Char(' ');
        // The click closes the box, which lets MessageDlg return with No.
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(desktop.MessageDlg(nullptr, QStringLiteral("<b>送信しますか？</b>"), TMsgDlgType::Confirmation,
                                 TMsgDlgButtons::YesNoCancel),
              TModalResult::No);
    // Qt's own button texts come from its Japanese translation.
    EXPECT_TRUE(buttons.contains(QStringLiteral("はい"))) << buttons.toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.toStdString();
}

// What the user sees in Qt's own dialog: each type's name once, as the window gives it, and the
// files of either case that its mask names.
TEST(UiServicesDesktopTest, DesktopFilePickerShowsEachTypeOnceAndMatchesBothCases) {
    QTemporaryDir folder;
    // Two files with the extension in either case, and one that the CSV type must hide, hence the
    // two rows expected below.
    for (const char* name : {"会員.csv", "B.CSV", "memo.txt"})
        WriteTestFile(folder.filePath(QString::fromUtf8(name)), "1\r\n");
    TQtUiServices desktop;
    TFileDialogRequest request;
    request.Title = QStringLiteral("開く");
    request.Filter =
        QStringLiteral("CSVファイル(*.CSV)|*.CSV|テキストファイル(*.TXT)|*.TXT|すべてのファイル(*.*)|*.*");
    request.StartAt(folder.filePath(QStringLiteral("none.csv")));
    QStringList types;
    QStringList listed;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        // The lookups below use the object names of child widgets in Qt's own dialog, which a
        // native one would not have.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        const auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // If the combo box is not found, types stays empty and the comparison after the call fails
        // without a crash.
        for (int i = 0; combo != nullptr && i < combo->count(); ++i)
            types << combo->itemText(i);
        const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        // The dialog's file model is filled in the background, so the rows have to be waited for.
        // They are counted below the view's root index, which is the folder shown.
        EXPECT_TRUE(WaitUntil([&] { return view->model()->rowCount(view->rootIndex()) == 2; }));
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        SaveScreenshot(dialog, QStringLiteral("QFileDialog_Csv"));
        // The second type, and a file of it typed in: the answer names both.
        dialog.selectNameFilter(ToQtNameFilters(request.Filter).at(1));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral("memo.txt"));
        QTest::keyClick(name, Qt::Key_Return);
        // A dialog still open here would block the test for good, so the failure is noted and the
        // dialog closed.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog did not take the file";
            dialog.reject();
        }
    });
    ASSERT_TRUE(desktop.GetOpenFileName(nullptr, request));
    EXPECT_EQ(types,
              (QStringList{QStringLiteral("CSVファイル(*.CSV)"), QStringLiteral("テキストファイル(*.TXT)"),
                           QStringLiteral("すべてのファイル(*.*)")}));
    // Sorting makes the comparison independent of the order in which the dialog lists the files.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("B.CSV"), QStringLiteral("会員.csv")}));
    EXPECT_EQ(QFileInfo(request.FileName).fileName(), QStringLiteral("memo.txt"));
    // FilterIndex counts from 1, so the type chosen with at(1) comes back as 2.
    EXPECT_EQ(request.FilterIndex, 2);
}

}  // namespace

#include "UiServicesTest.moc"
