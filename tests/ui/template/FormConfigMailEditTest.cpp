/*
 * Drives the dialog that edits one mail address, covering its input checks, tab order, merge tag
 * buttons and status line, and then its use from the main window's To list. Input passes through
 * small callables that fill the fields and press OK; they are either applied to a dialog directly
 * or queued as the reply to one that opens later. A refused entry has to leave the dialog open
 * with its text intact and the focus on the field at fault. An accepted entry is returned exactly
 * as typed, leading blanks included.
 */
#include "ui/template/FormConfigMailEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <functional>
#include <memory>

#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/FormConfigMailCc.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

TEST(FormConfigMailEditTest, AnAddressOfBlanksIsRefusedAndKeptForCorrection) {
    TTestUiServices services;
    services.AnswerMessage(TModalResult::Ok);
    TFormConfigMailEdit dialog(nullptr);
    // The dialog is shown so that the checks on visibility and focus below have a real window to
    // look at.
    dialog.show();
    auto* address = Control<QLineEdit>(dialog, "EditAddress");
    // The callable is applied to the dialog here instead of being queued. A refused OK never sets
    // a result, so the dialog still reports Rejected, which is the initial value of a QDialog.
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
        // Decides which field gets the line break while the other one gets a valid value, so the
        // message and the focus can be tied to one field.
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
        // A merge tag, leading blanks and a lone ideographic space all pass, although the blank
        // and tab above did not: only plain white space counts as an empty address here.
        EXPECT_EQ(TypeAddress("", typed)(dialog), QDialog::Accepted) << typed.toStdString();
        EXPECT_EQ(dialog.GetMailAddressPair()->GetAddress(), typed);
        EXPECT_EQ(dialog.GetMailAddressPair()->GetName(), "");
        // The accepted result stays on the reused dialog and would hide a refusal in the next
        // pass, so it is reset.
        dialog.setResult(QDialog::Rejected);
    }
}

TEST(FormConfigMailEditTest, TabOrderFollowsTheControls) {
    struct {
        // A factory per window lets one loop handle different dialog classes; the unique_ptr in
        // the loop deletes each widget.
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
        // Picks the second column, because the editor refuses OK while no column is selected.
        services.AnswerDialog([](QDialog& editor) {
            Control<QComboBox>(editor, "ComboBoxCol")->setCurrentIndex(1);
            return Press(editor, "BtnOk");
        });
        // The action is found by the field's object name plus a suffix, for instance
        // EditNameTagButton inside EditName, so renaming a field breaks this lookup.
        edit->findChild<QAction*>(QString::fromLatin1(name) + "TagButton")->trigger();
        EXPECT_TRUE(edit->text().startsWith("<#p")) << edit->text().toStdString();
    }
    EXPECT_EQ(services.Dialogs, (QStringList{"TFormEditParam", "TFormEditParam"}));
    dialog.SetMailAddressPair(EMail::CreateMailAddressPair("山田 太郎", "yamada@example.com"));
    // The long hint of the control under the mouse goes to the dialog's status line.
    auto* address = Control<QLineEdit>(dialog, "EditAddress");
    // Sends the event that Qt would send when the mouse enters the control, so no pointer has to
    // be moved. Delivery is synchronous, which is why a local event object is enough.
    QStatusTipEvent tip(address->statusTip());
    QApplication::sendEvent(address, &tip);
    EXPECT_EQ(Control<QStatusBar>(dialog, "StatusBar1")->currentMessage(),
              "宛先のメールアドレスを指定します。");
    SaveScreenshot(dialog);
}

// Opened by the To list's Alt+I on the mail page: Tab goes name, address, OK, Cancel, Help; the
// letters reach both fields; Enter with an address of blanks is refused and goes back to the
// address, Enter with one is OK, and the To list holds it as typed; Escape adds nothing.
TEST(FormConfigMailEditRoadTest, EnterConfirmsATypedAddressAndRefusesBlanks) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    // Looks up the focus widget at each call, so the text goes wherever the preceding key left the
    // focus.
    const auto type = [](const QString& text) { TypeText(QApplication::focusWidget(), text); };
    services.DriveDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("メールアドレスの編集"));
        EXPECT_EQ(MnemonicClashes(dialog), QStringList());
        EXPECT_EQ(TabChain(*Control<QLineEdit>(dialog, "EditName"), 5),
                  QStringList({"EditName", "EditAddress", "BtnOk", "BtnCancel", "BtnHelp", "EditName"}));
        PressKey(Qt::Key_M, Qt::AltModifier);
        type(QStringLiteral("  "));
        services.AnswerMessage(TModalResult::Ok);
        PressKey(Qt::Key_Return);
        EXPECT_EQ(services.Messages.constLast().Text, QStringLiteral("メールアドレスが設定されていません。"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(FocusName(), QStringLiteral("EditAddress"));
        // The refusal put the focus back without selecting the text, so this is appended to the
        // two blanks. That is why the final address starts with two blanks.
        type(QStringLiteral("yamada@example.com"));
        PressKey(Qt::Key_N, Qt::AltModifier);
        type(QStringLiteral("山田 太郎"));
        PressKey(Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    PressKey(Qt::Key_2, Qt::AltModifier);
    PressKey(Qt::Key_I, Qt::AltModifier);
    // Registered after the first dialog has closed. It types a name and leaves with Escape, so the
    // To list must still hold one entry.
    services.DriveDialog([&](QDialog&) {
        type(QStringLiteral("鈴木"));
        PressKey(Qt::Key_Escape);
    });
    PressKey(Qt::Key_I, Qt::AltModifier);
    const IMailDataPtr mail = window.Template();
    ASSERT_EQ(mail->GetTo().size(), 1u);
    EXPECT_EQ(mail->GetTo()[0]->GetName(), QStringLiteral("山田 太郎"));
    EXPECT_EQ(mail->GetTo()[0]->GetAddress(), QStringLiteral("  yamada@example.com"));
}

}  // namespace
