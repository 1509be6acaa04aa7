#include "ui/template/FormConfigMailAttachedEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include "support/QtPrinters.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

TEST(FormConfigMailAttachedEditTest, BrowseFillsPathAndTheNameBehindTheLastSlash) {
    TTestUiServices services;
    TFormConfigMailAttachedEdit dialog(nullptr);
    auto* path = Control<QLineEdit>(dialog, "EditPath");
    auto* name = Control<QLineEdit>(dialog, "EditName");
    // Without EnableTagEdit (the test mail): no tag buttons, the standard menu.
    EXPECT_FALSE(path->findChild<QAction*>("EditPathTagButton")->isVisible());
    EXPECT_EQ(path->findChild<TTagEditorPopupMenu*>(), nullptr);
    EXPECT_EQ(name->findChild<TTagEditorPopupMenu*>(), nullptr);

    services.AnswerOpenFile("/home/user/資料/見積 2024\\版.tar.gz");
    Control<QToolButton>(dialog, "SpeedButton1")->click();
    EXPECT_EQ(path->text(), "/home/user/資料/見積 2024\\版.tar.gz");
    EXPECT_EQ(name->text(), "見積 2024\\版.tar.gz");
    ASSERT_EQ(services.FileRequests.size(), 1);
    EXPECT_EQ(ToQtNameFilters(services.FileRequests[0].Filter),
              (QStringList{"すべてのファイル(*.*) (*)",
                           "圧縮ファイル(*.lzh;*.zip;*.cab;*.7z;*.tar.gz;*.tar.bz2;*.gza;*.bza;*.yz1) "
                           "(*.lzh *.zip *.cab *.7z *.tar.gz *.tar.bz2 *.gza *.bza *.yz1)"}));
    EXPECT_EQ(services.FileRequests[0].FilterIndex, 1);

    services.AnswerOpenFile(QString());  // cancelled: both fields stay
    Control<QToolButton>(dialog, "SpeedButton1")->click();
    EXPECT_EQ(name->text(), "見積 2024\\版.tar.gz");
    SaveScreenshot(dialog);
}

TEST(FormConfigMailAttachedEditTest, APathOfBlanksIsRefusedAndKeptForCorrection) {
    TTestUiServices services;
    services.AnswerMessage(TModalResult::Ok);
    TFormConfigMailAttachedEdit dialog(nullptr);
    dialog.EnableTagEdit();
    dialog.show();
    EXPECT_EQ(TypeAttachment(" \t ", "名前.txt")(dialog), QDialog::Rejected);
    ASSERT_EQ(services.Messages.size(), 1);
    EXPECT_EQ(services.Messages[0].Text, "添付ファイルが設定されていません。");
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_EQ(dialog.focusWidget(), Control<QLineEdit>(dialog, "EditPath"));
    EXPECT_EQ(Control<QLineEdit>(dialog, "EditName")->text(), "名前.txt");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(TypeAttachment("<#p col=\"E\">", "")(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.GetMailDataAttached()->GetPath(), "<#p col=\"E\">");
    EXPECT_EQ(dialog.GetMailDataAttached()->GetName(), "");
}

}  // namespace
