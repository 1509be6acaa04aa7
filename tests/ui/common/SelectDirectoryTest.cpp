#include "ui/common/SelectDirectory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

// Answers the picker as a test says and keeps what it was asked.
class FakeUiServices : public IUiServices {
public:
    bool OpenPath(const QString&) override { return false; }
    bool OpenUrl(const QUrl&) override { return false; }
    bool SelectDirectory(QWidget*, const TSelectDirectoryRequest& request, QString& folder) override {
        asked = request;
        if (answer.isEmpty())
            return false;
        folder = answer;
        return true;
    }
    TSelectDirectoryRequest asked;
    QString answer;
};

TEST(SelectDirectoryTest, AsksTheServicesWithAllFilesAsTheOneType) {
    FakeUiServices fake;
    TUiServicesScope scope(fake);
    QString folder = QStringLiteral("unchanged");
    EXPECT_FALSE(SelectDirectory(nullptr, QStringLiteral("ログの保存先"), QStringLiteral("フォルダ"),
                                 QStringLiteral("/tmp"), folder));
    EXPECT_EQ(folder, QStringLiteral("unchanged"));
    EXPECT_EQ(fake.asked.Title, QStringLiteral("ログの保存先"));
    EXPECT_EQ(fake.asked.Prompt, QStringLiteral("フォルダ"));
    EXPECT_EQ(fake.asked.InitialFolder, QStringLiteral("/tmp"));
    ASSERT_EQ(fake.asked.FileTypes.size(), 1);
    EXPECT_EQ(fake.asked.FileTypes[0].DisplayName, QStringLiteral("すべてのファイル"));
    EXPECT_EQ(fake.asked.FileTypes[0].FileMask, QStringLiteral("*.*"));

    fake.answer = QStringLiteral("/data/logs");
    EXPECT_TRUE(SelectDirectory(nullptr, QString(), QString(), QString(), folder));
    EXPECT_EQ(folder, QStringLiteral("/data/logs"));
}

// Runs check on the folder dialog once it is open, then closes it with its own answer.
void WhenDialogOpens(const std::function<void(QFileDialog&)>& check) {
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
    });
}

TEST(SelectDirectoryTest, QtDialogPicksFoldersAndCancelKeepsTheFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("選択 先")));
    const QString chosen = root.filePath(QStringLiteral("選択 先"));
    TQtUiServices services;
    const TSelectDirectoryRequest request{
        QStringLiteral("保存先"),
        QStringLiteral("フォルダ名"),
        root.path(),
        {TFileDialogFileType::Create(QStringLiteral("CSV"), QStringLiteral("*.csv"))}};

    WhenDialogOpens([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), request.Title);
        EXPECT_EQ(dialog.labelText(QFileDialog::FileName), request.Prompt);
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(root.path()).canonicalPath());
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
        dialog.setDirectory(chosen);
        static_cast<QDialog&>(dialog).accept();  // the dialog's own accept, as its button does
    });
    QString folder;
    EXPECT_TRUE(services.SelectDirectory(nullptr, request, folder));
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(chosen).canonicalPath());

    WhenDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
    folder = QStringLiteral("kept");
    EXPECT_FALSE(services.SelectDirectory(nullptr, request, folder));
    EXPECT_EQ(folder, QStringLiteral("kept"));
}

}  // namespace
