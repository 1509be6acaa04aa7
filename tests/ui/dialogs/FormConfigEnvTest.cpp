#include "ui/dialogs/FormConfigEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "mail/project/ConfigFile.h"
#include "shared/Tavolex.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"

namespace {

class FormConfigEnvTest : public testing::Test {
protected:
    // The configuration is one shared instance, so it is initialised before and cleared after each
    // test to keep values from leaking into the next. FHome is a member and therefore exists
    // before SetUp and outlives TearDown.
    void SetUp() override { TConfigFile::GetInstance().Init(); }
    void TearDown() override { TConfigFile::Clear(); }
    TConfigFile& Config() { return TConfigFile::GetInstance(); }

    ScopedXdgHome FHome;
    TTestUiServices FServices;
};

TEST_F(FormConfigEnvTest, OkChecksTheIntervalsAndTheLogCountAndWritesTheSettings) {
    // Must come before the dialog is built, which copies the value into EditLogAutoSaveCount.
    Config().SetLogAutoSaveCount(-1);
    TFormConfigEnv dialog(nullptr);
    auto* count = Control<QLineEdit>(dialog, "EditCount");
    auto* second = Control<QLineEdit>(dialog, "EditSecond");
    auto* logCount = Control<QLineEdit>(dialog, "EditLogAutoSaveCount");
    auto* pages = Control<QTabWidget>(dialog, "PageControlMain");
    auto* ok = Control<QPushButton>(dialog, "BtnOk");
    EXPECT_EQ(logCount->text(), QStringLiteral("-1"));
    dialog.show();
    SaveScreenshot(dialog);

    struct {
        QLineEdit* edit;
        const char* text;
        const char* message;
    } const refusals[] = {
        {count, "0", "メール送信間隔の件数が不正な値です。"},
        {count, "", "メール送信間隔の件数が不正な値です。"},
        {second, "0", "メール送信間隔の秒数が不正な値です。"},
    };
    // Both intervals are put back to valid values first, so the one field under test is the sole
    // cause of the refusal. Going back to page 0 undoes any page change left by the previous
    // round. An empty count gets the same message as a count of 0, and the focus must land in the
    // offending field.
    for (const auto& r : refusals) {
        count->setText(QStringLiteral("50"));
        second->setText(QStringLiteral("30"));
        r.edit->setText(QString::fromLatin1(r.text));
        pages->setCurrentIndex(0);
        FServices.AnswerMessage(TModalResult::Ok);
        ok->click();
        EXPECT_EQ(FServices.Messages.constLast().Text, QString::fromUtf8(r.message));
        EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheetSendMail"));
        EXPECT_EQ(QApplication::focusWidget(), r.edit);
    }
    count->setText(QStringLiteral("50"));
    second->setText(QStringLiteral("30"));

    // The protocol log switched on with the -1 it showed while off.
    Control<QCheckBox>(dialog, "CheckBoxLogAutoSave")->setChecked(true);
    FServices.AnswerMessage(TModalResult::Ok);
    ok->click();
    EXPECT_EQ(FServices.Messages.constLast().Text,
              QStringLiteral("保存するログの最大件数には0以上の整数を入力して下さい。"));
    EXPECT_EQ(Control<QTabWidget>(dialog, "PageControlLog")->currentWidget()->objectName(),
              QStringLiteral("TabSheetProtocolLog"));
    // Four clicks on OK have been refused by now, and none may have left a settings file behind.
    EXPECT_FALSE(QFile::exists(TConfigFile::GetConfigFileName()));

    // Zero is the lowest log count accepted. The emptied cancel time is not refused but stored as
    // 0, unlike the empty count above. No answer is queued for this click, since no message is
    // expected.
    logCount->setText(QStringLiteral("0"));
    Control<QLineEdit>(dialog, "EditSendCancelSecond")->clear();
    Control<QLineEdit>(dialog, "EditLogAutoSaveDir")->setText(QStringLiteral("/var/ログ/"));
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Config().GetLogAutoSaveCount(), 0);
    EXPECT_EQ(Config().GetSendCancelSecond(), 0);
    EXPECT_EQ(Config().GetSendMailIntervalCount(), 50);
    // A second object that reads the file shows that the values were written to disk and not
    // merely set in the shared instance; the non-ASCII folder name must survive the round trip.
    TConfigFile reread;
    reread.LoadToFile(TConfigFile::GetConfigFileName());
    EXPECT_EQ(reread.GetSendMailIntervalSecond(), 30);
    EXPECT_EQ(reread.GetLogAutoSaveDir(), QStringLiteral("/var/ログ/"));
}

TEST_F(FormConfigEnvTest, DigitsOnlyBoxesTakeNoMinusSign) {
    Config().SetLogAutoSaveCount(-1);
    TFormConfigEnv dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* pages = Control<QTabWidget>(dialog, "PageControlMain");
    QTest::keyClick(&dialog, Qt::Key_B, Qt::AltModifier);
    ASSERT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheetSendMail"));
    for (const char* name : {"EditCount", "EditSecond", "EditSendCancelSecond"}) {
        SCOPED_TRACE(name);
        auto* edit = Control<QLineEdit>(dialog, name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("-4-2"));
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, QStringLiteral("-"));
        EXPECT_EQ(edit->text(), QStringLiteral("42"));
    }
    SaveScreenshot(dialog, QStringLiteral("TFormConfigEnv-SendMail"));
    // The -1 of the protocol log that is off keeps its sign until the user deletes it.
    QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
    QTabBar* logTabs = Control<QTabWidget>(dialog, "PageControlLog")->findChild<QTabBar*>();
    QTest::mouseClick(logTabs, Qt::LeftButton, {}, logTabs->tabRect(1).center());
    ASSERT_EQ(Control<QTabWidget>(dialog, "PageControlLog")->currentWidget()->objectName(),
              QStringLiteral("TabSheetProtocolLog"));
    auto* count = Control<QLineEdit>(dialog, "EditLogAutoSaveCount");
    count->setFocus();
    QTest::keyClick(count, Qt::Key_End);
    QTest::keyClicks(count, QStringLiteral("-3"));
    QTest::keyClick(count, Qt::Key_Home);
    QTest::keyClicks(count, QStringLiteral("-"));
    EXPECT_EQ(count->text(), QStringLiteral("-13"));
    QTest::keyClick(count, Qt::Key_Home);
    QTest::keyClick(count, Qt::Key_Delete);
    QTest::keyClicks(count, QStringLiteral("-"));
    EXPECT_EQ(count->text(), QStringLiteral("13"));
    SaveScreenshot(dialog, QStringLiteral("TFormConfigEnv-ProtocolLog"));
}

TEST_F(FormConfigEnvTest, AFailedWriteLeavesTheSettingsAsTheyWereBeforeOk) {
    Config().SetSendMailIntervalCount(50);
    Config().SetLogAutoSaveCount(-1);
    Config().SetLogAutoSaveDir(QStringLiteral("/var/log/pelmora/"));
    // A file where the settings folder's parent belongs: the folder cannot be made.
    WriteTestFile(FHome.ConfigHome() + QStringLiteral("/Brelvane"), "not a folder");
    TFormConfigEnv dialog(nullptr);
    dialog.show();
    auto* count = Control<QLineEdit>(dialog, "EditCount");
    count->setFocus();
    QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(count, QStringLiteral("7"));
    QTest::mouseClick(Control<QCheckBox>(dialog, "CheckBoxStartingRestoredFile"), Qt::LeftButton);
    auto* logCount = Control<QLineEdit>(dialog, "EditLogAutoSaveCount");
    QTest::mouseClick(Control<QCheckBox>(dialog, "CheckBoxLogAutoSave"), Qt::LeftButton);
    QTest::keyClick(logCount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(logCount, QStringLiteral("5"));
    Control<QLineEdit>(dialog, "EditLogAutoSaveDir")->setText(QStringLiteral("/tmp/other/"));

    FServices.AnswerMessage(TModalResult::Ok);
    QTest::mouseClick(Control<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
    ASSERT_EQ(FServices.Messages.size(), 1);
    EXPECT_TRUE(FServices.Messages.constLast().Text.contains(QStringLiteral("に書き込めません。")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Config().GetSendMailIntervalCount(), 50);
    EXPECT_FALSE(Config().GetStartingRestoredFile());
    EXPECT_EQ(Config().GetLogAutoSaveCount(), -1);
    EXPECT_EQ(Config().GetLogAutoSaveDir(), QStringLiteral("/var/log/pelmora/"));

    QTest::mouseClick(Control<QPushButton>(dialog, "BtnCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Config().GetSendMailIntervalCount(), 50);
    EXPECT_FALSE(Config().GetStartingRestoredFile());
}

TEST_F(FormConfigEnvTest, TabGoesThroughThePageAndThenTheButtons) {
    TFormConfigEnv dialog(nullptr);
    dialog.show();
    QWidget* tabs = Control<QTabWidget>(dialog, "PageControlMain")->findChild<QTabBar*>();
    const QStringList buttons{"BtnOk", "BtnCancel", "BtnHelp", "qt_tabwidget_tabbar"};
    EXPECT_EQ(TabChain(*tabs, 6), QStringList({"qt_tabwidget_tabbar", "CheckBoxStartingRestoredFormSize",
                                               "CheckBoxStartingRestoredFile"}) +
                                      buttons);
    // The arrow keys on the tabs go to the next page.
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(TabChain(*tabs, 8), QStringList({"qt_tabwidget_tabbar", "EditCount", "EditSecond",
                                               "EditSendCancelSecond", "CheckBoxSendMailConfirmDialog"}) +
                                      buttons);
    // No page shares a letter among its controls, the buttons and the tabs.
    auto* pages = Control<QTabWidget>(dialog, "PageControlMain");
    auto* logPages = Control<QTabWidget>(dialog, "PageControlLog");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        for (int logPage = 0; logPage < logPages->count(); ++logPage) {
            logPages->setCurrentIndex(logPage);
            EXPECT_EQ(MnemonicClashes(dialog), QStringList()) << page << " " << logPage;
        }
    }
}

TEST_F(FormConfigEnvTest, TheBodyFontIsChosenOrResetAndCancelWritesNothing) {
    Config().SetMailBodyFont(
        TFontDescription{1, Colors::clWindowText, QStringLiteral("Noto Sans CJK JP"), 14, 0});
    {
        TFormConfigEnv dialog(nullptr);
        auto* values = Control<QTableWidget>(dialog, "ValueListEditorFont");
        // Row 1, column 1 of the font table holds the size, so it goes from 14 to 11 once the
        // queued font is chosen.
        EXPECT_EQ(values->item(1, 1)->text(), QStringLiteral("14"));
        QFont chosen(QStringLiteral("Noto Serif CJK JP"), 11);
        FServices.AnswerFont(chosen);
        Control<QPushButton>(dialog, "BtnFontConfig")->click();
        EXPECT_EQ(values->item(1, 1)->text(), QStringLiteral("11"));
        Control<QPushButton>(dialog, "BtnCancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The chosen font lives in the dialog until OK: after Cancel the configuration still has
        // size 14 and no file exists.
        EXPECT_EQ(Config().GetMailBodyFont()->Size, 14);
        EXPECT_FALSE(QFile::exists(TConfigFile::GetConfigFileName()));
    }
    TFormConfigEnv dialog(nullptr);
    Control<QPushButton>(dialog, "BtnFontDefault")->click();
    Control<QPushButton>(dialog, "BtnOk")->click();
    // Resetting stores no font at all, so the optional is empty instead of holding a default
    // description.
    EXPECT_FALSE(Config().GetMailBodyFont().has_value());
}

TEST_F(FormConfigEnvTest, AssociationButtonsHandTheRequestToTheToolAtOnce) {
    // A stand-in for the tool beside this program keeps the request it is given.
    const QString tool = QDir(QApplication::applicationDirPath()).filePath(TTavolex::ProgramName);
    // Stops the test if a real tool is already there, because the script would overwrite it and
    // the cleanup below would delete it.
    ASSERT_FALSE(QFile::exists(tool));
    const QString kept = FHome.Path(QStringLiteral("request.ini"));
    // The script copies the file named by its first argument to a path the test knows. The copy is
    // needed because the original request file is gone once the click returns, as the check for an
    // empty temporary folder shows.
    WriteTestFile(tool, ("#!/bin/sh\ncp \"$1\" '" + kept + "'\n").toUtf8());
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Removes the script on every return from the test, including an early one from a failed
    // ASSERT.
    struct Cleanup {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup{tool};

    TFormConfigEnv dialog(nullptr);
    Control<QPushButton>(dialog, "BtnExtCurrentUserLink")->click();
    // Read directly after the click without waiting, so the button has to return no sooner than
    // the tool has finished.
    TParamFile request = TTavolex::LoadParamFile(kept);
    EXPECT_EQ(request.Ext, QStringLiteral(".PLMX"));
    EXPECT_EQ(request.TaskCommand, TTavolex::CommandLink);
    // Program path and placeholder are quoted separately, giving for example "/opt/app" "%1", so
    // that spaces in either path do not split it.
    EXPECT_EQ(request.Command,
              QLatin1Char('"') + QApplication::applicationFilePath() + QStringLiteral("\" \"%1\""));
    EXPECT_EQ(request.FileType, QStringLiteral("Pelmoraファイル"));
    EXPECT_FALSE(request.UserAll);
    EXPECT_TRUE(QDir(FHome.Temp()).entryList(QDir::Files).isEmpty());

    Control<QPushButton>(dialog, "BtnExtCurrentUserUnlink")->click();
    request = TTavolex::LoadParamFile(kept);
    EXPECT_EQ(request.TaskCommand, TTavolex::CommandUnlink);
    EXPECT_TRUE(request.Command.isEmpty());
    EXPECT_TRUE(FServices.Messages.isEmpty());
}

TEST_F(FormConfigEnvTest, TheLogFolderPickerStartsInTheFolderTheFieldNames) {
    const QString logs = FHome.Path(QStringLiteral("ログ"));
    ASSERT_TRUE(QDir().mkpath(logs));
    TFormConfigEnv dialog(nullptr);
    auto* field = Control<QLineEdit>(dialog, "EditLogAutoSaveDir");
    field->setText(logs);
    FServices.AnswerFolder(FHome.Path(QStringLiteral("新しいログ")));
    Control<QPushButton>(dialog, "BtnLogAutoSaveDirChange")->click();
    ASSERT_EQ(FServices.FolderRequests.size(), 1);
    EXPECT_EQ(FServices.FolderRequests[0].InitialFolder, logs);
    EXPECT_EQ(field->text(), FHome.Path(QStringLiteral("新しいログ")));
}

}  // namespace
