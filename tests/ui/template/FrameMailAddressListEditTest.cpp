#include "ui/template/FrameMailAddressListEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "support/MailAddressPairs.h"
#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"

namespace {

// Starts with three rows, the last without a name and with a merge tag as address, so the tests
// also meet a row that is not a plain address.
class AddressList : public ::testing::Test {
protected:
    AddressList()
        : FList(Pairs(
              {{"山田", "yamada@example.com"}, {"鈴木", "suzuki@example.com"}, {"", "<#p col=\"C\">"}})) {
        FFrame.SetAddressList(FList);
    }
    QTreeView& View() { return *Control<QTreeView>(FFrame, "ListViewAddress"); }
    void Click(const char* button) { Control<QToolButton>(FFrame, button)->click(); }

    TTestUiServices FServices;
    // Keeps the original pairs alive beside the frame, so a test can tell an untouched pair from
    // an equal copy and see that the old texts survive an edit.
    TMailAddressPairDynArray FList;
    TFrameMailAddressListEdit FFrame;
};

TEST_F(AddressList, ShowsEachPairAndSelectsTheFirstRow) {
    EXPECT_EQ(ListRows(View()),
              (QStringList{"山田|yamada@example.com", "鈴木|suzuki@example.com", "|<#p col=\"C\">"}));
    EXPECT_EQ(SelectedRow(View()), 0);
    EXPECT_EQ(FFrame.GetAddressList(), FList);  // the same pair objects
    EXPECT_EQ(Control<QAction>(FFrame, "ActionAddressInsert")->text(), "追加(&I)");
    EXPECT_EQ(Control<QAction>(FFrame, "ActionAddressUpdate")->statusTip(),
              "選択している宛先を修正します。 メールアドレス編集画面を表示します。");
    auto* menu = Control<QMenu>(FFrame, "PopupMenuListView");
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[2]->objectName(), "ActionAddressDelete");
}

TEST_F(AddressList, InsertAppendsAndKeepsTheSelection) {
    // A row other than the first, because the frame selects row 0 by itself and a lost selection
    // would go unnoticed there.
    SelectRow(View(), 2);
    FServices.AnswerDialog(TypeAddress("", "yamada@example.com"));
    Click("BtnInsert");
    ASSERT_EQ(FServices.Dialogs, QStringList{"TFormConfigMailEdit"});
    const TMailAddressPairDynArray list = FFrame.GetAddressList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3]->GetAddress(), "yamada@example.com");  // the same address twice is fine
    EXPECT_EQ(SelectedRow(View()), 2);
}

TEST_F(AddressList, UpdateReplacesThePairAndLeavesTheOldObjectAlone) {
    SelectRow(View(), 1);
    FServices.AnswerDialog([](QDialog& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, "EditName")->text(), "鈴木");
        EXPECT_EQ(Control<QLineEdit>(dialog, "EditAddress")->text(), "suzuki@example.com");
        // TypeAddress returns a handler, which is called at once here, after the old texts have
        // been checked in the same dialog.
        return TypeAddress("鈴木 一郎", " ichiro@example.com")(dialog);
    });
    // Emitting the signal by hand stands for a double click on the selected row, which must open
    // the same editing as the update button.
    View().doubleClicked(View().currentIndex());
    const TMailAddressPairDynArray list = FFrame.GetAddressList();
    EXPECT_EQ(list[1]->GetName(), "鈴木 一郎");
    EXPECT_EQ(list[1]->GetAddress(), " ichiro@example.com");  // stored as typed
    EXPECT_EQ(FList[1]->GetName(), "鈴木");
    // The neighbouring row keeps its very object; only the edited pair is exchanged.
    EXPECT_EQ(list[0], FList[0]);
    EXPECT_EQ(SelectedRow(View()), 1);

    // Cancel changes nothing.
    FServices.AnswerDialog(PressOnly("BtnCancel"));
    Click("BtnUpdate");
    EXPECT_EQ(FFrame.GetAddressList(), list);
}

TEST_F(AddressList, DeleteAsksAndOnlyYesRemoves) {
    SelectRow(View(), 2);
    // No and Cancel both have to leave the list alone, so a test for anything other than an
    // explicit Yes would be caught.
    for (TModalResult answer : {TModalResult::No, TModalResult::Cancel}) {
        FServices.AnswerMessage(answer);
        Click("BtnDelete");
        EXPECT_EQ(FFrame.GetAddressList(), FList);
    }
    FServices.AnswerMessage(TModalResult::Yes);
    Click("BtnDelete");
    // Three clicks, three questions: the two refused ones were asked as well.
    ASSERT_EQ(FServices.Messages.size(), 3);
    EXPECT_EQ(FServices.Messages[0].Text, "選択されているメールアドレスを削除します。\nよろしいですか？");
    EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Information);
    EXPECT_EQ(FServices.Messages[0].Buttons, TMsgDlgButtons::YesNoCancel);
    EXPECT_EQ(FFrame.GetAddressList(), (TMailAddressPairDynArray{FList[0], FList[1]}));
    EXPECT_EQ(SelectedRow(View()), 0);  // the deleted last row's index is gone
}

TEST_F(AddressList, UpdateAndDeleteWithoutASelectedRowDoNothing) {
    // Row -1 clears the selection while the list still has rows; the empty list further down is
    // the other way to have no selected row. No answers are queued, as neither a dialog nor a
    // question may appear.
    SelectRow(View(), -1);
    Click("BtnUpdate");
    Click("BtnDelete");
    FFrame.SetAddressList({});
    Click("BtnUpdate");
    Click("BtnDelete");
    EXPECT_TRUE(FServices.Dialogs.isEmpty());
    EXPECT_TRUE(FServices.Messages.isEmpty());
}

// The To list of the main window's mail page driven by keys and the mouse: Alt+I adds, the arrows
// select, Alt+U changes the selected address, a double-click opens it too (Escape keeps it), and
// the list's pop-up menu deletes by its letter after the question.
TEST(AddressListRoadTest, KeysAndTheMouseAddChangeAndDeleteAddresses) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    auto& frame = *Control<TFrameMailAddressListEdit>(*window, "FrameMailAddressListEdit");
    QTreeView& view = *Control<QTreeView>(frame, "ListViewAddress");
    const auto type = [](const QString& text) { TypeText(QApplication::focusWidget(), text); };
    PressKey(Qt::Key_2, Qt::AltModifier);
    for (const auto& pair : {std::pair{"山田", "yamada@example.com"}, {"鈴木", "suzuki@example.com"}}) {
        services.DriveDialog([&](QDialog&) {
            type(QString::fromUtf8(pair.first));
            PressKey(Qt::Key_Tab);
            type(QString::fromLatin1(pair.second));
            PressKey(Qt::Key_Return);
        });
        PressKey(Qt::Key_I, Qt::AltModifier);
    }
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualRect(view.model()->index(0, 0)).center());
    PressKey(Qt::Key_Down);
    services.DriveDialog([&](QDialog& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, "EditName")->text(), QStringLiteral("鈴木"));
        PressKey(Qt::Key_M, Qt::AltModifier);
        type(QStringLiteral("hanako.suzuki@example.com"));
        PressKey(Qt::Key_Return);
    });
    PressKey(Qt::Key_U, Qt::AltModifier);
    const QPoint first = view.visualRect(view.model()->index(0, 0)).center();
    services.DriveDialog([&](QDialog& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, "EditName")->text(), QStringLiteral("山田"));
        type(QStringLiteral("山田 太郎"));
        PressKey(Qt::Key_Escape);
    });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, first);  // a double-click's first half
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(SelectedRow(view), 0);
    RightClick(*view.viewport(), first);
    ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("PopupMenuListView"));
    services.AnswerMessage(TModalResult::Yes);
    PressKey(Qt::Key_D);
    EXPECT_EQ(services.Messages.constLast().Text,
              QStringLiteral("選択されているメールアドレスを削除します。\nよろしいですか？"));
    EXPECT_EQ(ListRows(view), QStringList{QStringLiteral("鈴木|hanako.suzuki@example.com")});
    const TMailAddressPairDynArray list = frame.GetAddressList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetAddress(), QStringLiteral("hanako.suzuki@example.com"));
}

}  // namespace
