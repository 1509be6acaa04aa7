/*
 * Builds the main window over the program-wide settings and CSV holder, works its menus with key
 * and mouse events, and reads its mail template back. The settings are cleared both before the
 * window is made and after it is gone, so that one test's values do not reach the next.
 */
#include "support/ui/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "mail/project/ConfigFile.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/DataModuleTagEdit.h"
#include "ui/template/FrameConfigMail.h"

TMainWindowUnderTest::TMainWindowUnderTest() {
    TConfigFile::Clear();
    FTagEdit = std::make_unique<TDataModuleTagEdit>();
    FForm = std::make_unique<TFormMain>(TConfigFile::GetInstance(), TGlobalCsv::GetInstance());
    // Shown and ready for the user: its mail page's frame made.
    EXPECT_TRUE(WaitUntil([&] {
        return FForm->isVisible() && FForm->findChild<QWidget*>(QStringLiteral("FrameConfigMail")) != nullptr;
    }));
    ShowActive(*FForm);
}

TMainWindowUnderTest::~TMainWindowUnderTest() {
    // Goes first, because the window was built on the two shared objects that are emptied below.
    FForm.reset();
    TGlobalCsv::GetInstance().SetCsv(nullptr);
    TConfigFile::Clear();
}

void TMainWindowUnderTest::Choose(QAction& action) const {
    for (QAction* entry : FForm->menuBar()->actions()) {
        QMenu* menu = entry->menu();
        if (menu == nullptr || !menu->actions().contains(&action))
            continue;
        // For a caption such as "&File", mnemonic() gives Alt+F and key() the F alone; Alt is
        // passed separately.
        const QKeySequence menuKey = QKeySequence::mnemonic(entry->text());
        ASSERT_FALSE(menuKey.isEmpty()) << entry->text().toStdString();
        PressKey(menuKey[0].key(), Qt::AltModifier);
        ASSERT_EQ(QApplication::activePopupWidget(), menu) << entry->text().toStdString();
        // Once the menu is open the letter alone picks the item, so the Alt in the mnemonic is
        // dropped.
        const QKeySequence itemKey = QKeySequence::mnemonic(action.text());
        if (itemKey.isEmpty())
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(&action).center());
        else
            PressKey(itemKey[0].key());
        return;
    }
    ADD_FAILURE() << "no menu holds " << action.text().toStdString();
}

IMailDataPtr TMainWindowUnderTest::Template() const {
    IMailDataPtr mail = EMail::CreateMailData();
    // Without the frame, the new mail data is returned unfilled.
    if (const auto* frame = Control<TFrameConfigMail>(*FForm, "FrameConfigMail"))
        frame->GetMailData(*mail);
    return mail;
}
