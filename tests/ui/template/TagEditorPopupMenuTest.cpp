#include "ui/template/TagEditorPopupMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/FormEditParam.h"

namespace {

// The menu's commands by their row in the menu, separators counted (1-based).
QAction* Item(TTagEditorPopupMenu& menu, int row) {
    // Rows start at 1 while the action list starts at 0. A row past the end fails inside at(), so
    // inserting a menu entry means renumbering the rows used below it.
    return menu.actions().at(row - 1);
}

TEST(TagEditorPopupMenuTest, ItemsInTheirOrder) {
    QLineEdit edit;
    TTagEditorPopupMenu* menu = TTagEditorPopupMenu::Attach(&edit);
    // The edit is the menu's QObject parent, so it deletes the menu and no test does.
    EXPECT_EQ(menu->parent(), &edit);
    EXPECT_EQ(menu->TargetEdit, &edit);
    QStringList captions;
    for (QAction* action : menu->actions())
        captions += action->isSeparator() ? QStringLiteral("-") : action->text();
    EXPECT_EQ(captions,
              (QStringList{"元に戻す(&U)", "-", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除(&D)", "-",
                           "すべて選択(&A)", "-", "IMEを閉じる(&E)", "-", "タグ編集(&W)"}));
}

TEST(TagEditorPopupMenuTest, StatesFollowTheEdit) {
    // The clipboard is shared by the whole application. Text left there by another test would
    // enable paste and break the first check of row 5.
    QApplication::clipboard()->clear();
    QLineEdit edit(QStringLiteral("件名 <#p col=\"A\">"));
    TTagEditorPopupMenu* menu = TTagEditorPopupMenu::Attach(&edit);
    menu->UpdateItems();
    // With no selection, an empty clipboard and no edit made yet, there is nothing to undo, cut,
    // copy, paste or delete.
    for (int row : {1, 3, 4, 5, 6})
        EXPECT_FALSE(Item(*menu, row)->isEnabled()) << row;
    EXPECT_TRUE(Item(*menu, 8)->isEnabled());
    EXPECT_TRUE(Item(*menu, 10)->isEnabled());
    EXPECT_TRUE(Item(*menu, 12)->isEnabled());

    // Selects the first two characters, 件名, which the copy, delete and paste steps below follow
    // through.
    edit.setSelection(0, 2);
    menu->UpdateItems();
    for (int row : {3, 4, 6, 8})
        EXPECT_TRUE(Item(*menu, row)->isEnabled()) << row;
    Item(*menu, 4)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "件名");
    Item(*menu, 6)->trigger();
    EXPECT_EQ(edit.text(), " <#p col=\"A\">");
    // The copy has filled the clipboard and the delete has made an undo step, so rows 5 and 1 must
    // now be enabled.
    menu->UpdateItems();
    EXPECT_TRUE(Item(*menu, 1)->isEnabled());
    EXPECT_TRUE(Item(*menu, 5)->isEnabled());
    Item(*menu, 5)->trigger();
    EXPECT_EQ(edit.text(), "件名 <#p col=\"A\">");
    Item(*menu, 1)->trigger();
    EXPECT_EQ(edit.text(), " <#p col=\"A\">");

    Item(*menu, 8)->trigger();
    EXPECT_EQ(edit.selectedText(), edit.text());
    // Select all is expected to be off in two cases: here, where everything is already selected,
    // and below, where the cut has left the field empty.
    menu->UpdateItems();
    EXPECT_FALSE(Item(*menu, 8)->isEnabled());
    Item(*menu, 3)->trigger();
    EXPECT_EQ(edit.text(), "");
    menu->UpdateItems();
    EXPECT_FALSE(Item(*menu, 8)->isEnabled());
}

TEST(TagEditorPopupMenuTest, InputMethodItemSwitchesTheField) {
    QPlainTextEdit body;
    TTagEditorPopupMenu* menu = TTagEditorPopupMenu::Attach(&body);
    ASSERT_TRUE(body.testAttribute(Qt::WA_InputMethodEnabled));
    menu->UpdateItems();
    EXPECT_EQ(Item(*menu, 10)->text(), "IMEを閉じる(&E)");
    Item(*menu, 10)->trigger();
    EXPECT_FALSE(body.testAttribute(Qt::WA_InputMethodEnabled));
    menu->UpdateItems();
    EXPECT_EQ(Item(*menu, 10)->text(), "IMEを開く(&O)");
    Item(*menu, 10)->trigger();
    EXPECT_TRUE(body.testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(TagEditorPopupMenuTest, ContextMenuOpensItAndTagItemOpensTheEditor) {
    TTestUiServices services;
    QPlainTextEdit body(QStringLiteral("本文"));
    TTagEditorPopupMenu* menu = TTagEditorPopupMenu::Attach(&body);
    body.show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            body.viewport()->mapToGlobal(QPoint(5, 5)));
    // A text edit is a scroll area and gets its mouse-related events through the viewport, so the
    // event goes there and carries viewport coordinates plus their global position.
    QApplication::sendEvent(body.viewport(), &event);
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    // UpdateItems is not called in this test, so this expects cut to be disabled, with nothing
    // selected, by the time the menu is showing.
    EXPECT_FALSE(Item(*menu, 3)->isEnabled());
    menu->close();

    body.selectAll();
    // The answer is set up before the trigger, because the text is checked right after it. Index 2
    // of the column box gives col="C", and the tag replaces the selected text 本文.
    services.AnswerDialog([](QDialog& dialog) {
        Control<QComboBox>(dialog, "ComboBoxCol")->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    Item(*menu, 12)->trigger();
    EXPECT_EQ(body.toPlainText(), "<#p col=\"C\">");
}

// Opened by a right click in the body on the mail page, its items chosen by their letters: select
// all, copy, cut, paste, the input method off and on again, and the tag editor for the selection.
TEST(TagEditorPopupMenuRoadTest, EachItemWorksByItsLetterInTheBody) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    PressKey(Qt::Key_2, Qt::AltModifier);
    auto& body = *Control<QPlainTextEdit>(*window, "EditBody");
    QTest::mouseClick(body.viewport(), Qt::LeftButton);
    TypeText(&body, QStringLiteral("本文です"));
    const auto choose = [&](int letter) {
        RightClick(*body.viewport());
        ASSERT_TRUE(
            WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        auto* menu = qobject_cast<TTagEditorPopupMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(MnemonicClashes(*menu), QStringList());
        PressKey(letter);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    };
    QApplication::clipboard()->clear();
    choose(Qt::Key_A);
    choose(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("本文です"));
    choose(Qt::Key_T);
    EXPECT_TRUE(body.toPlainText().isEmpty());
    choose(Qt::Key_P);
    EXPECT_EQ(body.toPlainText(), QStringLiteral("本文です"));
    choose(Qt::Key_E);
    EXPECT_FALSE(body.testAttribute(Qt::WA_InputMethodEnabled));
    choose(Qt::Key_O);
    EXPECT_TRUE(body.testAttribute(Qt::WA_InputMethodEnabled));
    choose(Qt::Key_A);
    services.DriveDialog([](QDialog& editor) {
        EXPECT_EQ(editor.metaObject()->className(), std::string("TFormEditParam"));
        PressKey(Qt::Key_Return);  // a selection that is no tag starts at column A
    });
    choose(Qt::Key_W);
    EXPECT_EQ(body.toPlainText(), QStringLiteral("<#p col=\"A\">"));
}

}  // namespace
