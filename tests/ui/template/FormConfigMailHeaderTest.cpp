/*
 * Covers the dialog for additional mail headers, which takes and returns them as name=data strings
 * and shows them as two-column rows. The fixture starts with two headers and enters more through
 * the name box, the data field and the add button; the checks compare rows, returned strings,
 * messages and focus. Adding a name that is already listed replaces that row, and a refused entry
 * leaves the rows alone. The last test does the same by keys and clicks from the main window and
 * reads the headers from the template after Enter.
 */
#include "ui/template/FormConfigMailHeader.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

// FServices comes before FDialog, so it outlives the dialog that reports its messages to it.
class HeaderDialog : public ::testing::Test {
protected:
    // Each string is split at the equals sign into a row; row 0 is Reply-To and row 1 is X-Id.
    // Quotes and equals signs inside the data, as in the merge tag, stay part of the data.
    HeaderDialog() : FDialog(nullptr) {
        FDialog.SetHeaders({"Reply-To=info@example.com", "X-Id=<#p col=\"A\">"});
    }
    // Selects no row, so whether a row is added or replaced depends on the name alone. A message
    // that the click will raise has to be queued before the call.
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
    // With nothing selected, the replacement below can only come from matching the name.
    EXPECT_EQ(SelectedRow(View()), -1);
    // The match ignores case: reply-to takes the place of Reply-To in row 0 and brings its own
    // spelling along. The next name matches no row and is appended as the third.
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
    // Shown because the test checks where the focus goes after a refusal.
    FDialog.show();
    FServices.AnswerMessage(TModalResult::Ok);
    // The name is written in full-width letters with a full-width hyphen, which a header name
    // cannot hold because it is limited to ASCII.
    Enter("Ｒｅｐｌｙ－Ｔｏ", "a@example.com");
    ASSERT_EQ(FServices.Messages.size(), 1);
    EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_TRUE(FServices.Messages[0].Text.startsWith("ヘッダ名に使えない文字が含まれています。"));
    EXPECT_EQ(FDialog.focusWidget(), Control<QComboBox>(FDialog, "ComboBoxHeader"));
    EXPECT_EQ(Control<QComboBox>(FDialog, "ComboBoxHeader")->currentText(), "Ｒｅｐｌｙ－Ｔｏ");
    EXPECT_EQ(Control<QLineEdit>(FDialog, "EditData")->text(), "a@example.com");
    EXPECT_EQ(View().model()->rowCount(), 2);
    FServices.AnswerMessage(TModalResult::Ok);
    // The name is valid and already listed, so the line break in the data is the only reason to
    // refuse; the check on the second header shows that its old data was kept.
    Enter("X-Id", "1\n2");
    EXPECT_EQ(FServices.Messages.back().Text,
              "ヘッダのデータに改行が含まれています。\n改行を取り除いてください。");
    EXPECT_EQ(FDialog.focusWidget(), Control<QLineEdit>(FDialog, "EditData"));
    EXPECT_EQ(FDialog.GetHeaders()[1], "X-Id=<#p col=\"A\">");
    // Leaves one message in the record, so the final count of one proves that the two entries
    // below raised none.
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
    // Selecting a row from code does not emit clicked, and it is the click that fills the two
    // fields, so the signal is emitted here.
    View().clicked(View().currentIndex());
    EXPECT_EQ(Control<QComboBox>(FDialog, "ComboBoxHeader")->currentText(), "X-Id");
    EXPECT_EQ(Control<QLineEdit>(FDialog, "EditData")->text(), "<#p col=\"A\">");
    Control<QPushButton>(FDialog, "BtnDelete")->click();
    EXPECT_EQ(FDialog.GetHeaders(), QStringList{"Reply-To=info@example.com"});
    // No neighbouring row is selected after the deletion, so a second click on the button would
    // not remove another header.
    EXPECT_EQ(SelectedRow(View()), -1);
    EXPECT_TRUE(FServices.Messages.isEmpty());
    EXPECT_EQ(Press(FDialog, "BitBtn3"), QDialog::Rejected);
}

// Opened by the mail page's Alt+M and driven by keys and a click: Alt+H and Alt+T reach the name and
// the data (the help button takes no letter of its own), Alt+A adds or replaces (a full-width name
// is refused and goes back to the name box), a click on a row
// fills both fields, Alt+D deletes at once, and Enter hands the rows to the template.
TEST(HeaderDialogRoadTest, HeadersEnteredByKeysReachTheTemplateOnEnter) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    const auto type = [](const QString& text) { TypeText(QApplication::focusWidget(), text); };
    // Goes through the complete path by letters: name, data, add. Each typed text must replace
    // what the previous entry left in the field, or the rows would not match at the end.
    const auto enter = [&](const QString& name, const QString& data) {
        PressKey(Qt::Key_H, Qt::AltModifier);
        EXPECT_EQ(FocusName(), QStringLiteral("ComboBoxHeader"));
        type(name);
        PressKey(Qt::Key_T, Qt::AltModifier);
        type(data);
        PressKey(Qt::Key_A, Qt::AltModifier);
    };
    services.DriveDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("送出ヘッダ"));
        EXPECT_EQ(MnemonicClashes(dialog), QStringList());
        QTreeView& view = *Control<QTreeView>(dialog, "ListViewHeader");
        EXPECT_EQ(TabChain(view, 8),
                  QStringList({"ListViewHeader", "ComboBoxHeader", "EditData", "BtnAdd", "BtnDelete",
                               "BitBtn1", "BitBtn2", "BitBtn3", "ListViewHeader"}));
        enter(QStringLiteral("Reply-To"), QStringLiteral("support@example.com"));
        enter(QStringLiteral("X-Campaign"), QStringLiteral("<#p col=\"A\">"));
        enter(QStringLiteral("Organization"), QStringLiteral("本社"));
        services.AnswerMessage(TModalResult::Ok);
        // The first letter alone is full-width, which is enough for a refusal. No row is added, so
        // the row numbers used below still hold.
        enter(QStringLiteral("Ｘ-Note"), QStringLiteral("全角"));
        EXPECT_EQ(FocusName(), QStringLiteral("ComboBoxHeader"));
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the view. It hits the data column of row 0, while the later click hits the name column
        // of row 2; both count as a click on the row.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(view.model()->index(0, 1)).center());
        EXPECT_EQ(Control<QComboBox>(dialog, "ComboBoxHeader")->currentText(), QStringLiteral("Reply-To"));
        PressKey(Qt::Key_T, Qt::AltModifier);
        type(QStringLiteral("info@example.com"));
        PressKey(Qt::Key_A, Qt::AltModifier);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(view.model()->index(2, 0)).center());
        // The rows are Reply-To, X-Campaign and Organization, and the click chose index 2, so
        // Organization is the one deleted.
        PressKey(Qt::Key_D, Qt::AltModifier);
        SaveScreenshot(dialog);
        PressKey(Qt::Key_T, Qt::AltModifier);
        // Pressed inside the data field, Enter accepts the dialog. It does not act as the add
        // button, as the two headers in the template confirm.
        PressKey(Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    PressKey(Qt::Key_2, Qt::AltModifier);
    PressKey(Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(window.Template()->GetHeader(),
              QStringList({"Reply-To=info@example.com", "X-Campaign=<#p col=\"A\">"}));
    EXPECT_EQ(Control<QPushButton>(*window, "BtnHeader")->text(), QStringLiteral("ヘッダ(&M)*"));
}

}  // namespace
