/*
 * Exercises the template's attachment dialog at two levels: directly through its widgets, and
 * through the main window by keys and a right click. The fixture fills a dialog with three
 * attachments; its tests click buttons or emit view signals, then compare the rows, the recorded
 * messages and the list the dialog returns. Replies to nested dialogs and message boxes have to be
 * queued on the test services before the action that asks for them. The last test nests such
 * scripted dialogs and afterwards reads the outcome from the main window's template.
 */
#include "ui/template/FormConfigMailAttached.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TemplateDialogs.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/FormConfigMailAttachedEdit.h"
#include "ui/template/TagEditorPopupMenu.h"

namespace {

// FServices is declared before FDialog, so it is constructed first and destroyed last, and the
// dialog lives entirely within its lifetime. Keep that order when adding members.
class Attachments : public ::testing::Test {
protected:
    // The entries cover a plain path, a path with a merge tag and quotes in it, and an entry
    // without a display name. The tests address them by index 0 to 2.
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
    // Comparing FList with this copy shows that the caller still holds equal elements; the
    // separate path check on FList[1] covers the content of the entry that the dialog updated.
    const TMailDataAttachedDynArray before = FList;
    SelectRow(View(), 0);
    FServices.AnswerMessage(TModalResult::Yes);
    // Traced through the three clicks: deleting row 0 leaves the spreadsheet and the map, updating
    // replaces the spreadsheet by x.txt, and inserting appends, which gives x.txt, map.png and the
    // tagged path.
    Click("SpeedButton3");
    EXPECT_EQ(FServices.Messages[0].Text, "選択されている添付ファイルを削除します。\nよろしいですか？");
    EXPECT_EQ(FServices.Messages[0].Buttons, TMsgDlgButtons::YesNoCancel);
    FServices.AnswerDialog(TypeAttachment("/tmp/x.txt", "x.txt"));
    // No row is selected again after the deletion, so this relies on the dialog moving the
    // selection to the row that took index 0.
    Click("SpeedButton2");
    FServices.AnswerDialog(TypeAttachment("  /tmp/<#p col=\"E\">", ""));
    Click("BtnInsert");

    const TMailDataAttachedDynArray list = FDialog.GetAttachedList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->GetPath(), "/tmp/x.txt");
    // The entry nobody edited comes back equal to the caller's own element, now one place further
    // up.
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
    // Emits the signal by hand with an invalid index, the case of a double click that hits no row.
    View().doubleClicked(QModelIndex());
    EXPECT_TRUE(FServices.Dialogs.isEmpty());
    EXPECT_TRUE(FServices.Messages.isEmpty());
    EXPECT_EQ(FDialog.GetAttachedList(), FList);
}

TEST_F(Attachments, TheTemplatesEditDialogTakesMergeTags) {
    SelectRow(View(), 1);
    // The reply ends with Cancel, so the comparison after it also proves that opening an entry and
    // giving up changes nothing.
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

// Opened by the mail page's Alt+A and driven by keys: Alt+I and Alt+U open the edit dialog, typed
// into and confirmed with Enter, the list's pop-up menu deletes by its letter, Tab goes round the
// list, its buttons and OK, Cancel, Help, and Enter hands the list to the template.
TEST(AttachmentsRoadTest, TheKeysEditTheListAndEnterHandsItToTheTemplate) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    // Only queues the reply, so it must run before the key that opens the edit dialog. The inner
    // lambda copies the path because it runs after this call has returned.
    const auto typePath = [&](const QString& path) {
        services.DriveDialog([=](QDialog& edit) {
            EXPECT_EQ(FocusName(), QStringLiteral("EditPath"));
            // Selects the old text first, so that typing replaces it; this matters for Alt+U,
            // where the field already holds the row's path.
            PressKey(Qt::Key_A, Qt::ControlModifier);
            TypeText(QApplication::focusWidget(), path);
            PressKey(Qt::Key_Return);
            EXPECT_EQ(edit.result(), QDialog::Accepted);
        });
    };
    // Nothing in this block runs until Alt+A opens the dialog further down.
    services.DriveDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("添付ファイル設定"));
        EXPECT_EQ(MnemonicClashes(dialog), QStringList());
        QTreeView& view = *Control<QTreeView>(dialog, "ListViewAddress");
        // Seven steps give eight names, the last being the start again, which proves that the ring
        // closes.
        EXPECT_EQ(TabChain(view, 7),
                  QStringList({"ListViewAddress", "BtnInsert", "SpeedButton2", "SpeedButton3", "BtnOk",
                               "BtnCancel", "BtnHelp", "ListViewAddress"}));
        typePath(QStringLiteral("/srv/案内.pdf"));
        PressKey(Qt::Key_I, Qt::AltModifier);
        typePath(QStringLiteral("/srv/<#p col=\"C\">.pdf"));
        PressKey(Qt::Key_I, Qt::AltModifier);
        typePath(QStringLiteral("/srv/地図.png"));
        PressKey(Qt::Key_U, Qt::AltModifier);  // the first row
        PressKey(Qt::Key_Down);
        RightClick(*view.viewport(), view.visualRect(view.currentIndex()).center());
        // The letter D is meant for the menu, so it may be sent only once the pop-up is active.
        ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        services.AnswerMessage(TModalResult::Yes);
        PressKey(Qt::Key_D);
        // The first row was changed from 案内.pdf to 地図.png and the tagged second row deleted, so
        // one row is left; nothing follows the bar because no name was typed.
        EXPECT_EQ(ListRows(view), QStringList{QStringLiteral("/srv/地図.png|")});
        PressKey(Qt::Key_Return);
    });
    PressKey(Qt::Key_2, Qt::AltModifier);
    PressKey(Qt::Key_A, Qt::AltModifier);
    const TMailDataAttachedDynArray attached = window.Template()->GetAttached();
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0]->GetPath(), QStringLiteral("/srv/地図.png"));
    EXPECT_EQ(Control<QPushButton>(*window, "BtnAttachedFile")->text(), QStringLiteral("添付ファイル(&A)*"));
}

}  // namespace
