/*
 * Checks folder selection at two levels: the free SelectDirectory function against test services
 * that hand out queued answers and record requests, and TQtUiServices against a real QFileDialog.
 * At both levels a cancelled choice returns false and leaves the caller's folder as it was. The Qt
 * dialog blocks its caller, so the checks on it are queued beforehand and run while it is open.
 */
#include "ui/common/SelectDirectory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "support/QtPrinters.h"
#include "support/ui/TestUiServices.h"

namespace {

TEST(SelectDirectoryTest, AsksTheServicesWithAllFilesAsTheOneType) {
    TTestUiServices services;
    // Answers are used up in the order they are queued: the empty one stands for a cancelled
    // dialog, the path for a picked folder.
    services.AnswerFolder(QString());
    services.AnswerFolder(QStringLiteral("/data/logs"));
    QString folder = QStringLiteral("unchanged");
    EXPECT_FALSE(SelectDirectory(nullptr, QStringLiteral("ログの保存先"), QStringLiteral("フォルダ"),
                                 QStringLiteral("/tmp"), folder));
    EXPECT_EQ(folder, QStringLiteral("unchanged"));
    EXPECT_EQ(services.FolderRequests[0].Title, QStringLiteral("ログの保存先"));
    EXPECT_EQ(services.FolderRequests[0].Prompt, QStringLiteral("フォルダ"));
    EXPECT_EQ(services.FolderRequests[0].InitialFolder, QStringLiteral("/tmp"));
    // This is an ASSERT because the next lines index the list.
    ASSERT_EQ(services.FolderRequests[0].FileTypes.size(), 1);
    EXPECT_EQ(services.FolderRequests[0].FileTypes[0].DisplayName, QStringLiteral("すべてのファイル"));
    EXPECT_EQ(services.FolderRequests[0].FileTypes[0].FileMask, QStringLiteral("*.*"));

    EXPECT_TRUE(SelectDirectory(nullptr, QString(), QString(), QString(), folder));
    EXPECT_EQ(folder, QStringLiteral("/data/logs"));
}

// Runs check on the folder dialog once it is open, then closes it with its own answer.
void WhenDialogOpens(const std::function<void(QFileDialog&)>& check) {
    // A zero timer fires once an event loop runs, here the one the modal dialog starts, so this
    // function must be called before the blocking call. The lambda keeps its own copy of check, as
    // the parameter may be gone by then.
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
    });
}

TEST(SelectDirectoryTest, QtDialogPicksFoldersAndCancelKeepsTheFolder) {
    QTemporaryDir root;
    // The folder name holds a blank and Japanese characters, so the path has to pass through the
    // dialog intact.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("選択 先")));
    const QString chosen = root.filePath(QStringLiteral("選択 先"));
    TQtUiServices desktop;
    const TSelectDirectoryRequest request{
        QStringLiteral("保存先"),
        QStringLiteral("フォルダ名"),
        root.path(),
        {TFileDialogFileType::Create(QStringLiteral("CSV"), QStringLiteral("*.csv"))}};

    WhenDialogOpens([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), request.Title);
        EXPECT_EQ(dialog.labelText(QFileDialog::FileName), request.Prompt);
        // Canonical paths are compared, since the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(root.path()).canonicalPath());
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
        dialog.setDirectory(chosen);
        // QFileDialog declares accept as protected, QDialog as public. The call through the base
        // reference is still virtual and runs the file dialog's version.
        static_cast<QDialog&>(dialog).accept();  // the dialog's own accept, as its button does
    });
    QString folder;
    EXPECT_TRUE(desktop.SelectDirectory(nullptr, request, folder));
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(chosen).canonicalPath());

    // The earlier timer fired once and is spent, so the second dialog needs its own.
    WhenDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
    folder = QStringLiteral("kept");
    EXPECT_FALSE(desktop.SelectDirectory(nullptr, request, folder));
    EXPECT_EQ(folder, QStringLiteral("kept"));
}

}  // namespace
