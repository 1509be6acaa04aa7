#include "ui/template/FormConfigMailHeader.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "support/QtPrinters.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

class HeaderDialog : public ::testing::Test {
protected:
    HeaderDialog() : FDialog(nullptr) {
        FDialog.SetHeaders({"Reply-To=info@example.com", "X-Id=<#p col=\"A\">"});
    }
    void Enter(const QString& name, const QString& data) {
        Control<QComboBox>(FDialog, "ComboBoxHeader")->setCurrentText(name);
        Control<QLineEdit>(FDialog, "EditData")->setText(data);
        Control<QPushButton>(FDialog, "BtnAdd")->click();
    }
    QTreeView& View() { return *Control<QTreeView>(FDialog, "ListViewHeader"); }

    TTestUiServices FServices;
    TFormConfigMailHeader FDialog;
};

TEST_F(HeaderDialog, SuggestionsAndFreeNamesGoInThroughTheControls) {
    auto* combo = Control<QComboBox>(FDialog, "ComboBoxHeader");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items += combo->itemText(i);
    EXPECT_EQ(items, (QStringList{"Disposition-Notification-To", "Reply-To", "Sender", "Mail-Followup-To",
                                  "Mail-Reply-To", "Organization", "Precedence", "Return-Receipt-To"}));
    EXPECT_EQ(SelectedRow(View()), -1);
    Enter("reply-to", "support@example.com");
    Enter("X-Mailer-Campaign", "春の案内 <#p col=\"C\">");
    EXPECT_EQ(ListRows(View()), (QStringList{"reply-to|support@example.com", "X-Id|<#p col=\"A\">",
                                             "X-Mailer-Campaign|春の案内 <#p col=\"C\">"}));
    EXPECT_EQ(FDialog.GetHeaders(), (QStringList{"reply-to=support@example.com", "X-Id=<#p col=\"A\">",
                                                 "X-Mailer-Campaign=春の案内 <#p col=\"C\">"}));
    EXPECT_TRUE(FServices.Messages.isEmpty());
    EXPECT_NE(Control<QLineEdit>(FDialog, "EditData")->findChild<TTagEditorPopupMenu*>(), nullptr);
    SaveScreenshot(FDialog);
}

TEST_F(HeaderDialog, AnUnsendableNameIsRefusedWithAMessageAndKeptForCorrection) {
    FDialog.show();
    FServices.AnswerMessage(TModalResult::Ok);
    Enter("Ｒｅｐｌｙ－Ｔｏ", "a@example.com");
    ASSERT_EQ(FServices.Messages.size(), 1);
    EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_TRUE(FServices.Messages[0].Text.startsWith("ヘッダ名に使えない文字が含まれています。"));
    EXPECT_EQ(FDialog.focusWidget(), Control<QComboBox>(FDialog, "ComboBoxHeader"));
    EXPECT_EQ(Control<QComboBox>(FDialog, "ComboBoxHeader")->currentText(), "Ｒｅｐｌｙ－Ｔｏ");
    EXPECT_EQ(Control<QLineEdit>(FDialog, "EditData")->text(), "a@example.com");
    EXPECT_EQ(View().model()->rowCount(), 2);
    FServices.AnswerMessage(TModalResult::Ok);
    Enter("X-Id", "1\n2");
    EXPECT_EQ(FServices.Messages.back().Text,
              "ヘッダのデータに改行が含まれています。\n改行を取り除いてください。");
    EXPECT_EQ(FDialog.focusWidget(), Control<QLineEdit>(FDialog, "EditData"));
    EXPECT_EQ(FDialog.GetHeaders()[1], "X-Id=<#p col=\"A\">");
    FServices.Messages.removeLast();
    // Empty data or an empty name adds nothing, without a word.
    Enter("Organization", "");
    Enter("", "data");
    EXPECT_EQ(View().model()->rowCount(), 2);
    EXPECT_EQ(FServices.Messages.size(), 1);
}

TEST_F(HeaderDialog, ClickFillsTheFieldsAndDeleteRemovesTheSelectedRowAtOnce) {
    Control<QPushButton>(FDialog, "BtnDelete")->click();  // nothing selected
    EXPECT_EQ(View().model()->rowCount(), 2);
    SelectRow(View(), 1);
    View().clicked(View().currentIndex());
    EXPECT_EQ(Control<QComboBox>(FDialog, "ComboBoxHeader")->currentText(), "X-Id");
    EXPECT_EQ(Control<QLineEdit>(FDialog, "EditData")->text(), "<#p col=\"A\">");
    Control<QPushButton>(FDialog, "BtnDelete")->click();
    EXPECT_EQ(FDialog.GetHeaders(), QStringList{"Reply-To=info@example.com"});
    EXPECT_EQ(SelectedRow(View()), -1);
    EXPECT_TRUE(FServices.Messages.isEmpty());
    EXPECT_EQ(Press(FDialog, "BitBtn3"), QDialog::Rejected);
}

}  // namespace
