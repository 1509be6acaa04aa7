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
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/template/FormConfigMailCc.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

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

}  // namespace
