#include "ui/template/FrameMailAddressListEdit.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <memory>

#include "support/MailAddressPairs.h"
#include "support/QtPrinters.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/template/FormConfigMailCc.h"
#include "ui/template/FormConfigMailEdit.h"
#include "ui/template/ListViewBinding.h"
#include "ui/template/TagEditorPopupMenu.h"
#include "ui/template/TextRowsModel.h"

namespace {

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
    TMailAddressPairDynArray FList;
    TFrameMailAddressListEdit FFrame;
};

TEST(ListViewBindingTest, ReselectionKeepsTheRowOrFallsBackToTheFirst) {
    struct {
        int remembered, count, expected;
    } const cases[] = {{2, 3, 2}, {2, 2, 0}, {-1, 3, 0}, {0, 0, -1}, {-1, 0, -1}, {5, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TListViewBinding::ReselectedRow(c.remembered, c.count), c.expected)
            << c.remembered << " of " << c.count;

    TTextRowsModel model({"名前", "メールアドレス"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetRows({{"<b>太字</b>", "a@example.com"}, {"&Ann", "ann@example.com"}});
    model.SetRows({});
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "メールアドレス");
}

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
        return TypeAddress("鈴木 一郎", " ichiro@example.com")(dialog);
    });
    View().doubleClicked(View().currentIndex());
    const TMailAddressPairDynArray list = FFrame.GetAddressList();
    EXPECT_EQ(list[1]->GetName(), "鈴木 一郎");
    EXPECT_EQ(list[1]->GetAddress(), " ichiro@example.com");  // stored as typed
    EXPECT_EQ(FList[1]->GetName(), "鈴木");
    EXPECT_EQ(list[0], FList[0]);
    EXPECT_EQ(SelectedRow(View()), 1);

    // Cancel changes nothing.
    FServices.AnswerDialog(PressOnly("BtnCancel"));
    Click("BtnUpdate");
    EXPECT_EQ(FFrame.GetAddressList(), list);
}

TEST_F(AddressList, DeleteAsksAndOnlyYesRemoves) {
    SelectRow(View(), 2);
    for (TModalResult answer : {TModalResult::No, TModalResult::Cancel}) {
        FServices.AnswerMessage(answer);
        Click("BtnDelete");
        EXPECT_EQ(FFrame.GetAddressList(), FList);
    }
    FServices.AnswerMessage(TModalResult::Yes);
    Click("BtnDelete");
    ASSERT_EQ(FServices.Messages.size(), 3);
    EXPECT_EQ(FServices.Messages[0].Text, "選択されているメールアドレスを削除します。\nよろしいですか？");
    EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Information);
    EXPECT_EQ(FServices.Messages[0].Buttons, TMsgDlgButtons::YesNoCancel);
    EXPECT_EQ(FFrame.GetAddressList(), (TMailAddressPairDynArray{FList[0], FList[1]}));
    EXPECT_EQ(SelectedRow(View()), 0);  // the deleted last row's index is gone
}

TEST_F(AddressList, UpdateAndDeleteWithoutASelectedRowDoNothing) {
    SelectRow(View(), -1);
    Click("BtnUpdate");
    Click("BtnDelete");
    FFrame.SetAddressList({});
    Click("BtnUpdate");
    Click("BtnDelete");
    EXPECT_TRUE(FServices.Dialogs.isEmpty());
    EXPECT_TRUE(FServices.Messages.isEmpty());
}

TEST(FormConfigMailEditTest, AnAddressOfBlanksIsRefusedAndKeptForCorrection) {
    TTestUiServices services;
    services.AnswerMessage(TModalResult::Ok);
    TFormConfigMailEdit dialog(nullptr);
    dialog.show();
    auto* address = Control<QLineEdit>(dialog, "EditAddress");
    EXPECT_EQ(TypeAddress("山田", " \t")(dialog), QDialog::Rejected);
    ASSERT_EQ(services.Messages.size(), 1);
    EXPECT_EQ(services.Messages[0].Text, "メールアドレスが設定されていません。");
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), address);
    EXPECT_EQ(address->text(), " \t");
    EXPECT_EQ(Control<QLineEdit>(dialog, "EditName")->text(), "山田");

    // A pasted line break, shown as a blank, would cost every mail that address.
    for (const char* field : {"EditName", "EditAddress"}) {
        services.AnswerMessage(TModalResult::Ok);
        const bool name = QByteArray(field) == "EditName";
        EXPECT_EQ(TypeAddress(name ? "山田\n太郎" : "山田",
                              name ? "a@example.com" : "a@example.com\r\nBcc: x@example.com")(dialog),
                  QDialog::Rejected);
        EXPECT_EQ(services.Messages.back().Text,
                  (name ? QStringLiteral("名前") : QStringLiteral("メールアドレス")) +
                      "に改行が含まれています。\n改行を取り除いてください。");
        EXPECT_EQ(dialog.focusWidget(), Control<QLineEdit>(dialog, field));
    }

    // What the sender cannot judge before the row is known passes as typed.
    for (const QString& typed :
         {QStringLiteral("<#p col=\"B\">"), QStringLiteral("  a@example.com"), QStringLiteral("\u3000")}) {
        EXPECT_EQ(TypeAddress("", typed)(dialog), QDialog::Accepted) << typed.toStdString();
        EXPECT_EQ(dialog.GetMailAddressPair()->GetAddress(), typed);
        EXPECT_EQ(dialog.GetMailAddressPair()->GetName(), "");
        dialog.setResult(QDialog::Rejected);
    }
}

TEST(FormConfigMailEditTest, TabOrderFollowsTheControls) {
    struct {
        std::function<QWidget*()> create;
        QStringList order;
    } const windows[] = {
        {[] { return new TFormConfigMailEdit(nullptr); },
         {"EditName", "EditAddress", "BtnOk", "BtnCancel", "BtnHelp"}},
        {[] { return new TFormConfigMailCc(nullptr); },
         {"ListViewAddress", "BtnInsert", "BtnUpdate", "BtnDelete", "BtnOk", "BtnCancel", "BtnHelp"}},
    };
    for (const auto& window : windows) {
        std::unique_ptr<QWidget> widget(window.create());
        EXPECT_EQ(TabOrder(*widget, window.order), window.order) << widget->metaObject()->className();
    }
}

TEST(FormConfigMailEditTest, BothFieldsTakeMergeTagsFromTheTagEditor) {
    TTestUiServices services;
    TFormConfigMailEdit dialog(nullptr);
    for (const char* name : {"EditName", "EditAddress"}) {
        auto* edit = Control<QLineEdit>(dialog, name);
        ASSERT_NE(edit->findChild<TTagEditorPopupMenu*>(), nullptr) << name;
        services.AnswerDialog([](QDialog& editor) {
            Control<QComboBox>(editor, "ComboBoxCol")->setCurrentIndex(1);
            return Press(editor, "BtnOk");
        });
        edit->findChild<QAction*>(QString::fromLatin1(name) + "TagButton")->trigger();
        EXPECT_TRUE(edit->text().startsWith("<#p")) << edit->text().toStdString();
    }
    EXPECT_EQ(services.Dialogs, (QStringList{"TFormEditParam", "TFormEditParam"}));
    dialog.SetMailAddressPair(EMail::CreateMailAddressPair("山田 太郎", "yamada@example.com"));
    // The long hint of the control under the mouse goes to the dialog's status line.
    auto* address = Control<QLineEdit>(dialog, "EditAddress");
    QStatusTipEvent tip(address->statusTip());
    QApplication::sendEvent(address, &tip);
    EXPECT_EQ(Control<QStatusBar>(dialog, "StatusBar1")->currentMessage(),
              "宛先のメールアドレスを指定します。");
    SaveScreenshot(dialog);
}

TEST(FormConfigMailCcTest, CancelLeavesTheCallersListAndOkHandsTheEditedOneBack) {
    TTestUiServices services;
    const TMailAddressPairDynArray list =
        Pairs({{"経理部", "keiri@example.com"}, {"総務部", "soumu@example.com"}});
    TFormConfigMailCc dialog(nullptr);
    dialog.setWindowTitle("CC設定");
    dialog.SetAddressList(list);
    auto& frame = *Control<TFrameMailAddressListEdit>(dialog, "FrameMailAddressListEdit");
    services.AnswerDialog(TypeAddress("", "boss@example.com"));
    services.AnswerMessage(TModalResult::Yes);
    Control<QToolButton>(frame, "BtnInsert")->click();
    Control<QToolButton>(frame, "BtnDelete")->click();
    EXPECT_EQ(dialog.GetAddressList().size(), 2u);
    EXPECT_EQ(list[0]->GetAddress(), "keiri@example.com");
    EXPECT_EQ(dialog.GetAddressList()[1]->GetAddress(), "boss@example.com");
    EXPECT_EQ(Press(dialog, "BtnOk"), QDialog::Accepted);
    EXPECT_EQ(Control<QPushButton>(dialog, "BtnHelp")->toolTip(), "ヘルプを表示します。");
    Control<QPushButton>(dialog, "BtnHelp")->click();
    EXPECT_EQ(services.HelpTopics, QList<int>{4});
    dialog.SetAddressList(list);
    SaveScreenshot(dialog);
}

}  // namespace
