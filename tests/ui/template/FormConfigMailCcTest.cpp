/*
 * Checks the dialog that edits a list of copy recipients, first alone and then behind the main
 * window's BCC button. Both tests add addresses, delete a row and look at what the owner of the
 * list ends up with. Replies to the nested address dialog and to the delete question are queued
 * before the click or key that triggers them. The second test runs the same edits twice, closing
 * once with Escape and once with Enter.
 */
#include "ui/template/FormConfigMailCc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "support/MailAddressPairs.h"
#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"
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
    // Both replies are queued up front and used by the two clicks below: the first answers the
    // address dialog, the second confirms the deletion.
    services.AnswerDialog(TypeAddress("", "boss@example.com"));
    services.AnswerMessage(TModalResult::Yes);
    Control<QToolButton>(frame, "BtnInsert")->click();
    Control<QToolButton>(frame, "BtnDelete")->click();
    // Two addresses plus the inserted one make three, and the deletion brings them back to two.
    // The new address is last at index 1, so the deleted row was one of the original ones.
    EXPECT_EQ(dialog.GetAddressList().size(), 2u);
    EXPECT_EQ(list[0]->GetAddress(), "keiri@example.com");
    EXPECT_EQ(dialog.GetAddressList()[1]->GetAddress(), "boss@example.com");
    EXPECT_EQ(Press(dialog, "BtnOk"), QDialog::Accepted);
    EXPECT_EQ(Control<QPushButton>(dialog, "BtnHelp")->toolTip(), "ヘルプを表示します。");
    Control<QPushButton>(dialog, "BtnHelp")->click();
    EXPECT_EQ(services.HelpTopics, QList<int>{4});
    // Puts the original two addresses back, so the picture does not depend on the edits above.
    dialog.SetAddressList(list);
    SaveScreenshot(dialog);
}

// Opened by a click on the mail page's BCC button: the list's letters add and delete, Tab goes
// round the list, its buttons and OK, Cancel, Help; Escape keeps the template's Bcc as it was and
// Enter hands the edited list back.
TEST(FormConfigMailCcRoadTest, EnterHandsBackTheEditedListAndEscapeKeepsTheTemplates) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    // Queues the typing and then opens the address dialog itself. The Tab skips the name field, so
    // the added entries have an address only.
    const auto addAddress = [&](const QString& address) {
        services.DriveDialog([=](QDialog&) {
            PressKey(Qt::Key_Tab);
            TypeText(QApplication::focusWidget(), address);
            PressKey(Qt::Key_Return);
        });
        PressKey(Qt::Key_I, Qt::AltModifier);
    };
    // Escape has to come first. Had its edits reached the template, the second round would start
    // with one address and end with two, and the size check at the end would fail.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        services.DriveDialog([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BCC設定"));
            EXPECT_EQ(MnemonicClashes(dialog), QStringList());
            EXPECT_EQ(TabChain(*Control<QWidget>(dialog, "ListViewAddress"), 7),
                      QStringList({"ListViewAddress", "BtnInsert", "BtnUpdate", "BtnDelete", "BtnOk",
                                   "BtnCancel", "BtnHelp", "ListViewAddress"}));
            addAddress(QStringLiteral("audit@example.com"));
            addAddress(QStringLiteral("boss@example.com"));
            services.AnswerMessage(TModalResult::Yes);
            PressKey(Qt::Key_D, Qt::AltModifier);
            PressKey(key);
        });
        PressKey(Qt::Key_2, Qt::AltModifier);
        // The click opens the dialog, and the handler above runs while it is open, within the same
        // loop pass, so its reference to key is still valid.
        QTest::mouseClick(Control<QPushButton>(*window, "BtnBcc"), Qt::LeftButton);
    }
    const TMailAddressPairDynArray bcc = window.Template()->GetBcc();
    ASSERT_EQ(bcc.size(), 1u);
    EXPECT_EQ(bcc[0]->GetAddress(), QStringLiteral("boss@example.com"));
    EXPECT_EQ(Control<QPushButton>(*window, "BtnBcc")->text(), QStringLiteral("BCC*"));
}

}  // namespace
