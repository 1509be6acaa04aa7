#include "ui/template/FormConfigMailAttached.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "support/QtPrinters.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/template/FormConfigMailAttachedEdit.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

class Attachments : public ::testing::Test {
protected:
    Attachments()
        : FList({EMail::CreateMailDataAttached("/home/user/案内.pdf", "案内.pdf"),
                 EMail::CreateMailDataAttached("/home/user/<#p col=\"D\">.xlsx", "見積書.xlsx"),
                 EMail::CreateMailDataAttached("/home/user/map.png", "")}),
          FDialog(nullptr) {
        FDialog.SetAttachedList(FList);
    }
    QTreeView& View() { return *Control<QTreeView>(FDialog, "ListViewAddress"); }
    void Click(const char* button) { Control<QToolButton>(FDialog, button)->click(); }

    TTestUiServices FServices;
    TMailDataAttachedDynArray FList;
    TFormConfigMailAttached FDialog;
};

TEST_F(Attachments, EditsAreTheDialogsOwnUntilTheCallerTakesThem) {
    EXPECT_EQ(ListRows(View()),
              (QStringList{"/home/user/案内.pdf|案内.pdf", "/home/user/<#p col=\"D\">.xlsx|見積書.xlsx",
                           "/home/user/map.png|"}));
    const TMailDataAttachedDynArray before = FList;
    SelectRow(View(), 0);
    FServices.AnswerMessage(TModalResult::Yes);
    Click("SpeedButton3");
    EXPECT_EQ(FServices.Messages[0].Text, "選択されている添付ファイルを削除します。\nよろしいですか？");
    EXPECT_EQ(FServices.Messages[0].Buttons, TMsgDlgButtons::YesNoCancel);
    FServices.AnswerDialog(TypeAttachment("/tmp/x.txt", "x.txt"));
    Click("SpeedButton2");
    FServices.AnswerDialog(TypeAttachment("  /tmp/<#p col=\"E\">", ""));
    Click("BtnInsert");

    const TMailDataAttachedDynArray list = FDialog.GetAttachedList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->GetPath(), "/tmp/x.txt");
    EXPECT_EQ(list[1], FList[2]);
    EXPECT_EQ(list[2]->GetPath(), "  /tmp/<#p col=\"E\">");  // leading blanks and tags kept
    EXPECT_EQ(list[2]->GetContentType(), EMail::CreateMailDataAttached("x")->GetContentType());
    // The caller's list and its objects are untouched.
    EXPECT_EQ(FList, before);
    EXPECT_EQ(FList[1]->GetPath(), "/home/user/<#p col=\"D\">.xlsx");
    EXPECT_EQ(FServices.Dialogs, (QStringList{"TFormConfigMailAttachedEdit", "TFormConfigMailAttachedEdit"}));
}

TEST_F(Attachments, UpdateAndDeleteWithoutASelectedRowDoNothing) {
    SelectRow(View(), -1);
    Click("SpeedButton2");
    Click("SpeedButton3");
    View().doubleClicked(QModelIndex());
    EXPECT_TRUE(FServices.Dialogs.isEmpty());
    EXPECT_TRUE(FServices.Messages.isEmpty());
    EXPECT_EQ(FDialog.GetAttachedList(), FList);
}

TEST_F(Attachments, TheTemplatesEditDialogTakesMergeTags) {
    SelectRow(View(), 1);
    FServices.AnswerDialog([](QDialog& dialog) {
        auto* path = Control<QLineEdit>(dialog, "EditPath");
        EXPECT_EQ(path->text(), "/home/user/<#p col=\"D\">.xlsx");
        EXPECT_TRUE(path->findChild<QAction*>("EditPathTagButton")->isVisible());
        EXPECT_NE(path->findChild<TTagEditorPopupMenu*>(), nullptr);
        return Press(dialog, "BtnCancel");
    });
    View().doubleClicked(View().currentIndex());
    EXPECT_EQ(FDialog.GetAttachedList(), FList);
    SaveScreenshot(FDialog);
}

}  // namespace
