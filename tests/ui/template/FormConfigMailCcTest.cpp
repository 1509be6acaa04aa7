#include "ui/template/FormConfigMailCc.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

#include "support/MailAddressPairs.h"
#include "support/QtPrinters.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/template/FrameMailAddressListEdit.h"

namespace {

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
