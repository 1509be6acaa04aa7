// The main window driven by the keyboard alone: the menus' letters against every other mnemonic of
// the window, the letters pressed on both pages, and the CSV grid reached and used by keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "mail/project/ConfigFile.h"
#include "mail/project/Project.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "ui/grid/CsvGrid.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/DataModuleTagEdit.h"

namespace {

class FormMainKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        TConfigFile::Clear();
        FForm = std::make_unique<TFormMain>(TConfigFile::GetInstance(), TGlobalCsv::GetInstance());
        ASSERT_TRUE(WaitUntil([&] { return FForm->isVisible(); }));
        FForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    }
    void TearDown() override {
        FForm.reset();
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        TConfigFile::Clear();
    }

    template <class T>
    T& Get(const char* name) const {
        T* control = Control<T>(*FForm, name);
        if (control == nullptr)
            throw std::runtime_error(name);
        return *control;
    }
    // The menu bar's menus by their letters.
    QMap<QKeySequence, QMenu*> Menus() const {
        QMap<QKeySequence, QMenu*> menus;
        for (QAction* action : Get<QMenuBar>("MainMenu1").actions())
            menus.insert(QKeySequence::mnemonic(action->text()), action->menu());
        return menus;
    }

    ScopedXdgHome FHome;
    TTestUiServices FServices;
    TDataModuleTagEdit FTagEdit;
    std::unique_ptr<TFormMain> FForm;
};

// Qt cycles among controls that share a letter instead of acting, so a letter may serve one
// control of the window only, and never one of a menu's, on either page.
TEST_F(FormMainKeysTest, EveryMnemonicOfTheWindowIsItsOwnAndNoneIsAMenus) {
    ASSERT_EQ(Menus().size(), 4);
    auto& pages = Get<QTabWidget>("PageControl1");
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        EXPECT_EQ(MnemonicClashes(*FForm), QStringList()) << "page " << page;
    }
    // The fields that lost the menus' letters.
    EXPECT_EQ(Get<QLabel>("LabelFromName").text(), QStringLiteral("差出人(From)の名前(&O)"));
    EXPECT_EQ(Get<QLabel>("LabelSubject").text(), QStringLiteral("件名(Subjec)(&J)"));
}

TEST_F(FormMainKeysTest, AMenusLetterOpensItsMenuFromEveryPageAndTypesNothing) {
    auto& pages = Get<QTabWidget>("PageControl1");
    auto& path = Get<QLineEdit>("EditCsvPath");
    auto& subject = Get<QLineEdit>("EditSubject");
    path.setText(QStringLiteral("/data/会員.csv"));
    subject.setText(QStringLiteral("ご案内"));
    const struct {
        int FPage;
        QLineEdit* FField;
    } pageCases[] = {{0, &path}, {1, &subject}};
    for (const auto& page : pageCases) {
        pages.setCurrentIndex(page.FPage);
        page.FField->setFocus();
        const QString text = page.FField->text();
        const QMap<QKeySequence, QMenu*> menus = Menus();
        for (auto menu = menus.begin(); menu != menus.end(); ++menu) {
            SCOPED_TRACE(menu.key().toString().toStdString() + " on page " + std::to_string(page.FPage));
            PressKey(menu.key()[0].key(), Qt::AltModifier);
            EXPECT_EQ(QApplication::activePopupWidget(), menu.value());
            PressKey(Qt::Key_Escape);
            ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
            EXPECT_EQ(page.FField->text(), text);
        }
    }

    // Alt+S, C on the mail page: 設定 > 環境設定, and the subject stays as it was.
    subject.setFocus();
    FServices.AnswerDialog([](QDialog&) { return int(QDialog::Rejected); });
    PressKey(Qt::Key_S, Qt::AltModifier);
    PressKey(Qt::Key_C);
    EXPECT_EQ(FServices.Dialogs, QStringList{QStringLiteral("TFormConfigEnv")});
    EXPECT_EQ(subject.text(), QStringLiteral("ご案内"));
    // Alt+F leaves the sender's name alone: the first Escape closes the menu, the second leaves the
    // menu bar, and typing goes on where it stood.
    auto& fromName = Get<QLineEdit>("EditFromName");
    fromName.setText(QStringLiteral("事務局"));
    fromName.setFocus();
    PressKey(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), &Get<QMenu>("MenuFile"));
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_X);
    EXPECT_EQ(fromName.text(), QStringLiteral("事務局x"));
    // The fields' own letters still reach them.
    PressKey(Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), &subject);
    PressKey(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), &fromName);
}

// The mail page's frame is made after the window's first paint, yet the keys pressed as soon as the
// window shows find it: the page's letter opens it, a field's letter reaches its field, typing fills it.
TEST_F(FormMainKeysTest, TheMailPageAnswersItsKeysAsSoonAsTheWindowShows) {
    PressKey(Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(Get<QTabWidget>("PageControl1").currentWidget()->objectName(),
              QStringLiteral("TabSheetConfigMail"));
    PressKey(Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(FocusName(), QStringLiteral("EditSubject"));
    PressKey(Qt::Key_A);
    PressKey(Qt::Key_B);
    EXPECT_EQ(Get<QLineEdit>("EditSubject").text(), QStringLiteral("ab"));
    PressKey(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(Get<QTabWidget>("PageControl1").currentWidget()->objectName(),
              QStringLiteral("TabSheetCsvFile"));
}

TEST_F(FormMainKeysTest, TabReachesTheGridAfterTheViewFilterAndItsKeysMoveCheckAndCopy) {
    const QString csv = FHome.Path("members.csv");
    WriteTestFile(csv, "番号,氏名\r\n1,山田 太郎\r\n2,鈴木 花子\r\n3,佐藤 次郎\r\n");
    ASSERT_TRUE(FForm->LoadCsvFile(csv, false));
    auto& grid = Get<TCsvGrid>("CsvGrid");
    grid.SetAllChecked(false);
    EXPECT_EQ(
        TabChain(Get<QLineEdit>("EditCsvPath"), 4),
        (QStringList{"EditCsvPath", "BtnCsvOpen", "CheckBoxCsvFirstLine", "ComboBoxViewRowType", "CsvGrid"}));

    // Down twice and Right once from the first data cell: the second column of CSV row 2.
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(grid.GetCsvRow(grid.Row()), 2);
    EXPECT_EQ(grid.Col(), grid.FixedCols() + 1);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(grid.GetCheckedRows(), QList<int>{2});
    PressKey(Qt::Key_Up);
    PressKey(Qt::Key_Space);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(grid.GetCheckedRows(), QList<int>{1});
    PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(FServices.Clipboard, QStringLiteral("鈴木 花子"));
    EXPECT_EQ(Get<QStatusBar>("StatusBar1").currentMessage(),
              QStringLiteral("セルの値をクリップボードにコピーしました。"));

    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("BtnMailPreview"));
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusName(), QStringLiteral("CsvGrid"));
    SaveScreenshot(*FForm, QStringLiteral("TFormMain_GridFocused"));
}

}  // namespace
