/*
 * Drives the attachment editor through its named controls and by keys, with TTestUiServices
 * standing in for the file dialog and the message boxes. Answers are queued before the action that
 * asks for them, and the requests recorded on the way are compared afterwards. The first two tests
 * work on the dialog alone. The last goes through the main window and two nested dialogs, down to
 * the attachments the template holds.
 */
#include "ui/template/FormConfigMailAttachedEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

// The name is taken from the picked path, so one choice fills both fields.
TEST(FormConfigMailAttachedEditTest, BrowseFillsPathAndTheNameBehindTheLastSlash) {
    TTestUiServices services;
    TFormConfigMailAttachedEdit dialog(nullptr);
    auto* path = Control<QLineEdit>(dialog, "EditPath");
    auto* name = Control<QLineEdit>(dialog, "EditName");
    // Without EnableTagEdit (the test mail): no tag buttons, the standard menu.
    EXPECT_FALSE(path->findChild<QAction*>("EditPathTagButton")->isVisible());
    // The dialog has to leave the tag menu out until EnableTagEdit is called, which the next test
    // does.
    EXPECT_EQ(path->findChild<TTagEditorPopupMenu*>(), nullptr);
    EXPECT_EQ(name->findChild<TTagEditorPopupMenu*>(), nullptr);

    // The backslash is part of the file name here. Cutting at it would give 版.tar.gz; cutting at
    // the last slash gives 見積 2024\版.tar.gz.
    services.AnswerOpenFile("/home/user/資料/見積 2024\\版.tar.gz");
    Control<QToolButton>(dialog, "SpeedButton1")->click();
    EXPECT_EQ(path->text(), "/home/user/資料/見積 2024\\版.tar.gz");
    EXPECT_EQ(name->text(), "見積 2024\\版.tar.gz");
    ASSERT_EQ(services.FileRequests.size(), 1);
    // In Qt's form the patterns stand between the last brackets, separated by blanks instead of
    // semicolons, and *.* becomes *, which also matches names without a dot.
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

// One dialog is used for both attempts, so the second also shows that a refusal leaves it fit for
// another OK.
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
    // Asks the dialog for its focus widget and not the application, so the check does not depend
    // on the window being active.
    EXPECT_EQ(dialog.focusWidget(), Control<QLineEdit>(dialog, "EditPath"));
    EXPECT_EQ(Control<QLineEdit>(dialog, "EditName")->text(), "名前.txt");
    EXPECT_TRUE(dialog.isVisible());
    // A tag is accepted as the path although it names no file, and the name may be empty. No
    // further answer is queued, as no message is expected.
    EXPECT_EQ(TypeAttachment("<#p col=\"E\">", "")(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.GetMailDataAttached()->GetPath(), "<#p col=\"E\">");
    EXPECT_EQ(dialog.GetMailDataAttached()->GetName(), "");
}

// Opened from the attachment dialog's Alt+I on the mail page: Tab goes path, 参照, name, OK,
// Cancel, Help; Enter with a path of blanks is refused and goes back to the path; Alt+R picks the
// file and names it; Enter is OK and the template holds what was picked and typed.
TEST(FormConfigMailAttachedEditRoadTest, APickedFileIsNamedAndEnterConfirmsIt) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    const QString file = window.Home().Path(QStringLiteral("資料/見積 2024.xlsx"));
    services.DriveDialog([&](QDialog& list) {
        services.DriveDialog([&](QDialog& edit) {
            EXPECT_EQ(edit.windowTitle(), QStringLiteral("添付ファイルの編集"));
            EXPECT_EQ(MnemonicClashes(edit), QStringList());
            // Six steps give seven names, the last being the first again, so the ring is closed.
            EXPECT_EQ(TabChain(*Control<QLineEdit>(edit, "EditPath"), 6),
                      QStringList({"EditPath", "SpeedButton1", "EditName", "BtnOk", "BtnCancel", "BtnHelp",
                                   "EditPath"}));
            TypeText(QApplication::focusWidget(), QStringLiteral(" \t"));
            services.AnswerMessage(TModalResult::Ok);
            PressKey(Qt::Key_Return);
            EXPECT_EQ(services.Messages.constLast().Text,
                      QStringLiteral("添付ファイルが設定されていません。"));
            EXPECT_EQ(FocusName(), QStringLiteral("EditPath"));
            services.AnswerOpenFile(file);
            PressKey(Qt::Key_R, Qt::AltModifier);
            // The picked path replaces the blanks left from the refused attempt.
            EXPECT_EQ(Control<QLineEdit>(edit, "EditPath")->text(), file);
            PressKey(Qt::Key_N, Qt::AltModifier);
            // Alt+N selects the name that the pick filled in, so typing replaces 見積 2024.xlsx
            // instead of adding to it.
            TypeText(QApplication::focusWidget(), QStringLiteral("見積書.xlsx"));
            PressKey(Qt::Key_Return);
            EXPECT_EQ(edit.result(), QDialog::Accepted);
        });
        PressKey(Qt::Key_I, Qt::AltModifier);
        // The editor has closed by now, so this Enter goes to the list and confirms it too.
        PressKey(Qt::Key_Return);
        EXPECT_EQ(list.result(), QDialog::Accepted);
    });
    PressKey(Qt::Key_2, Qt::AltModifier);
    PressKey(Qt::Key_A, Qt::AltModifier);
    const TMailDataAttachedDynArray attached = window.Template()->GetAttached();
    // Ends the test on any other count, before element 0 is read.
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0]->GetPath(), file);
    EXPECT_EQ(attached[0]->GetName(), QStringLiteral("見積書.xlsx"));
}

}  // namespace
