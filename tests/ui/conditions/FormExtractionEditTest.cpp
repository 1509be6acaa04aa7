// The condition editor offscreen, driven by its controls: the tree it builds and hands back, the
// input checks, the tree actions and moves, the column list, and the preview of the tree.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ExtractionTestConditions.h"
#include "ExtractionTestCsv.h"
#include "mail/project/CsvExtractionConditionItem.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "support/ScopedGlobalCsv.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "ui/conditions/ExtractionConditionTree.h"
#include "ui/conditions/FormExtractionEdit.h"
#include "ui/conditions/FormExtractionPreview.h"
#include "ui/conditions/GridCsvExtractionPreview.h"

namespace {

using Cond = ICsvExtractionConditionItemPtr;

// A condition editor on show over the customer list of ExtractionTestCsv. The tests work its
// controls with keys and clicks or call its handlers directly, then read the conditions back from
// the tree.
class FormExtractionEditTest : public ::testing::Test {
protected:
    FormExtractionEditTest() : FCsv(ExtractionTestCsv(), true), FForm(nullptr) { FForm.show(); }

    // Fills the input boxes as the user does, with the keys, and clicks the button. An entry of -1
    // (none chosen) is set directly: no key leaves a list without a choice.
    void Input(int col, const QString& word, int type, const char* button) {
        Choose(Control<QComboBox>(FForm, "ComboBoxCol"), col);
        auto* types = Control<QComboBox>(FForm, "ComboBoxType");
        auto* edit = Control<QLineEdit>(FForm, "EditWord");
        // The value first, while its box is shown; a hidden box shows again with its type.
        if (edit->isHidden())
            Choose(types, type);
        // Still hidden here means that the chosen type takes no value, and then the word is not
        // typed.
        if (!edit->isHidden()) {
            // Empties what an earlier call left in the box; with an empty word it stays empty.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            TypeText(edit, word);
        }
        // Chosen last, since a type such as 7 hides the value box and it could no longer be
        // cleared by keys.
        Choose(types, type);
        QTest::mouseClick(Control<QPushButton>(FForm, button), Qt::LeftButton);
    }
    static void Choose(QComboBox* list, int entry) {
        if (entry < 0)
            return list->setCurrentIndex(-1);
        // Counting from the top makes the result independent of the earlier choice: entry 2 is
        // Home, Down, Down.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < entry; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }
    TExtractionConditionTree& Tree() { return *Control<TExtractionConditionTree>(FForm, "TreeViewItem"); }
    void Select(QTreeWidgetItem* node) { Tree().setCurrentItem(node); }
    // Compares by content, with a list built afresh from the expected conditions.
    bool ReadsBack(const QList<Cond>& expected) {
        return FForm.GetExtractionConditionItems()->Equals(*List(expected));
    }

    // The order of these members matters: the services and the CSV must be in place before the
    // form is built, since it takes its column titles from the CSV, and they outlive it on
    // destruction.
    TTestUiServices FServices;
    TScopedGlobalCsv FCsv;
    TFormExtractionEdit FForm;
};

TEST_F(FormExtractionEditTest, BuiltTreeReadsBackAsTheConditionsAndSelectsTheRows) {
    // Katakana サトウ in the reading; or the half-width ｽｽﾞｷ with an address under .co.jp.
    Input(1, QStringLiteral("サトウ"), 0, "BtnItemAnd");
    // A button works relative to the selected node, and a new node becomes the selected one. So Or
    // puts this condition beside サトウ at the top level, and the And that follows goes below this
    // one.
    Input(1, QStringLiteral("ｽｽﾞｷ"), 2, "BtnItemOr");
    Input(2, QStringLiteral("\\.co\\.jp$"), 9, "BtnItemAnd");
    EXPECT_EQ(Tree().topLevelItemCount(), 2);
    EXPECT_EQ(Tree().topLevelItem(1)->child(0)->text(0),
              QStringLiteral("セル「C」が「\\.co\\.jp$」に正規表現でマッチする"));
    const QList<Cond> expected = {
        Item(1, QStringLiteral("サトウ"), 0),
        Item(1, QStringLiteral("ｽｽﾞｷ"), 2, {Item(2, QStringLiteral("\\.co\\.jp$"), 9)})};
    ASSERT_TRUE(ReadsBack(expected));
    EXPECT_TRUE(ReadsBack(expected)) << "reading back leaves the tree as it was";

    const TCsv& csv = *TGlobalCsv::GetInstance().GetCsv();
    const ICsvExtractionConditionItemListPtr items = FForm.GetExtractionConditionItems();
    QList<bool> matches;
    // Starts at 1 to skip the title line. Siblings are alternatives, while a child must hold
    // together with its parent: row 2 matches through サトウ, row 3 through ｽｽﾞｷ and its .co.jp
    // address. Row 4 has such an address too, but its parent condition fails.
    for (int row = 1; row < csv.GetRowSize(); ++row)
        matches.append(CsvExtractionConditionItem::Match(*items, csv.GetRow(row)));
    // The hiragana name and the full-width スズキ of row 4 do not count.
    EXPECT_EQ(matches, (QList<bool>{false, true, true, false}));
    Tree().expandAll();
    Select(Tree().topLevelItem(1)->child(0));
    SaveScreenshot(FForm, QStringLiteral("TFormExtractionEdit"));
}

TEST_F(FormExtractionEditTest, InvalidInputIsRefusedWithItsWarning) {
    // Each case has one wrong input and valid others, so its message can only come from the check
    // for that input.
    const struct {
        int FCol;
        const char* FWord;
        int FType;
        const char* FMessage;
    } cases[] = {
        {-1, "a", 0, "列が選択されていません。"},
        {0, "", 0, "値が入力されていません。"},
        {0, "a", -1, "条件が選択されていません。"},
        {0, "(", 9, "正規表現(()でエラーが発生しました。"},
    };
    for (const auto& c : cases) {
        // Queued before the click, because the warning is asked for while the click is being
        // handled.
        FServices.AnswerMessage(TModalResult::Ok);
        Input(c.FCol, QString::fromUtf8(c.FWord), c.FType, "BtnItemAnd");
        ASSERT_FALSE(FServices.Messages.isEmpty());
        // Only the start is compared, which leaves room for details after it, such as those of a
        // regular expression error.
        EXPECT_TRUE(FServices.Messages.last().Text.startsWith(QString::fromUtf8(c.FMessage)))
            << FServices.Messages.last().Text.toStdString();
        EXPECT_EQ(FServices.Messages.last().Type, TMsgDlgType::Warning);
    }
    // None of the four refused inputs has left a node behind.
    EXPECT_EQ(Tree().topLevelItemCount(), 0);
    // "セルに値がある" hides the value, and then an empty value is taken.
    Input(4, QString(), 7, "BtnItemAnd");
    EXPECT_TRUE(Control<QLineEdit>(FForm, "EditWord")->isHidden());
    EXPECT_TRUE(Control<QLabel>(FForm, "LabelWord")->isHidden());
    EXPECT_TRUE(ReadsBack({Item(4, QString(), 7)}));
}

TEST_F(FormExtractionEditTest, AndChainsOrAddsSiblingsReplaceKeepsChildrenDeleteAsksFirst) {
    Input(0, QStringLiteral("a"), 0, "BtnItemAnd");
    Input(0, QStringLiteral("b"), 0, "BtnItemAnd");  // below the new, selected node
    Input(0, QStringLiteral("c"), 0, "BtnItemOr");   // beside b, under a
    EXPECT_TRUE(ReadsBack({Item(0, "a", 0, {Item(0, "b", 0), Item(0, "c", 0)})}));

    // The node c was added last and is selected, so a has to be selected again for the replacement
    // to hit it.
    Select(Tree().topLevelItem(0));
    Input(3, QStringLiteral("30"), 0, "BtnItemUpdate");
    EXPECT_TRUE(ReadsBack({Item(3, "30", 0, {Item(0, "b", 0), Item(0, "c", 0)})}));
    // The replacement changes the node in place: it stays selected and keeps b and c.
    EXPECT_EQ(Tree().SelectedNode(), Tree().topLevelItem(0));

    // The answers are used in this order: No and Cancel must both keep the node, and only Yes
    // deletes it.
    for (const TModalResult answer : {TModalResult::No, TModalResult::Cancel, TModalResult::Yes})
        FServices.AnswerMessage(answer);
    for (int press = 0; press < 3; ++press) {
        // Checked before each press, so the second and third rounds prove that No and Cancel
        // deleted nothing.
        EXPECT_EQ(Tree().topLevelItemCount(), 1);
        Control<QPushButton>(FForm, "BtnItemDelete")->click();
    }
    EXPECT_EQ(FServices.Messages.last().Text,
              QStringLiteral("選択されている条件を削除します。\nよろしいですか？"));
    EXPECT_EQ(FServices.Messages.last().Buttons, TMsgDlgButtons::YesNoCancel);
    // The children b and c have gone together with their parent.
    EXPECT_EQ(Tree().topLevelItemCount(), 0);
    // Without a selection, replace and delete do nothing and ask nothing.
    Control<QPushButton>(FForm, "BtnItemUpdate")->click();
    Control<QPushButton>(FForm, "BtnItemDelete")->click();
    // Still the three questions from the presses above.
    EXPECT_EQ(FServices.Messages.size(), 3);
}

TEST_F(FormExtractionEditTest, DropMakesANodeTheLastChildButNeverGoesBelowItself) {
    FForm.SetExtractionConditionItems(List({Item(0, "a", 0, {Item(0, "a1", 0)}), Item(0, "b", 0)}));
    QTreeWidgetItem* a = Tree().topLevelItem(0);
    QTreeWidgetItem* b = Tree().topLevelItem(1);
    // The handler moves the selected node to the target it is given, so a selection must come
    // first.
    Select(a);
    // Moving a node below its own child would cut the whole branch off from the tree, so this drop
    // and the one onto itself must change nothing.
    FForm.TreeViewItemDragDrop(a->child(0));
    FForm.TreeViewItemDragDrop(a);
    EXPECT_TRUE(ReadsBack({Item(0, "a", 0, {Item(0, "a1", 0)}), Item(0, "b", 0)}));
    // The node moves with its child a1 and becomes the last child of b.
    FForm.TreeViewItemDragDrop(b);
    EXPECT_TRUE(ReadsBack({Item(0, "b", 0, {Item(0, "a", 0, {Item(0, "a1", 0)})})}));
    // The old pointer is used again after the move, so the move has to keep the node object and
    // not build a new one.
    EXPECT_TRUE(a->isExpanded());
}

TEST_F(FormExtractionEditTest, HandedInConditionsComeBackEqualAndTheCallersListStaysAsItWas) {
    const ICsvExtractionConditionItemListPtr project =
        List({Item(2, "example", 0, {Item(3, "40", 2, {Item(4, "", 8)})}), Item(1, "[ｱ-ﾝ]*", 6),
              Item(0, "x", 11)});
    // A separate copy taken beforehand: if the editor changed the caller's conditions in place,
    // project would differ from it afterwards.
    const ICsvExtractionConditionItemListPtr before = project->Clone();
    FForm.SetExtractionConditionItems(project);
    EXPECT_TRUE(FForm.GetExtractionConditionItems()->Equals(*project));
    Select(Tree().topLevelItem(0));
    // Changes a node in the tree and then leaves by reject, so that an edit has really happened
    // before the caller's list is compared.
    Input(0, QStringLiteral("changed"), 1, "BtnItemUpdate");
    FForm.reject();
    EXPECT_TRUE(project->Equals(*before));

    // A column beyond the letters shows no name and comes back as column 0.
    TFormExtractionEdit other(nullptr);
    // The string form holds column, word, type and children. Column 20000 lies past 16383, the
    // last one with a letter name (XFD).
    other.SetExtractionConditionItems(
        List({CsvExtractionConditionItem::FromString(QStringLiteral("20000,w,0,"))}));
    EXPECT_EQ(Control<TExtractionConditionTree>(other, "TreeViewItem")->topLevelItem(0)->text(0),
              QStringLiteral("セル「」が「w」を含む"));
    EXPECT_TRUE(other.GetExtractionConditionItems()->Equals(*List({Item(0, "w", 0)})));
    // An unknown type passes its error to the caller.
    EXPECT_THROW(other.SetExtractionConditionItems(List({CsvExtractionConditionItem::FromString("0,w,12,")})),
                 Exception);
}

TEST_F(FormExtractionEditTest, DoubleClickLoadsTheConditionExtendingTheColumnList) {
    auto* cols = Control<QComboBox>(FForm, "ComboBoxCol");
    // One entry for each of the five titles in the CSV.
    EXPECT_EQ(cols->count(), 5);
    EXPECT_EQ(cols->itemText(1), QStringLiteral("B(カナ)"));
    FForm.SetExtractionConditionItems(List({Item(7, "abc", 9), Item(1, "", 7), Item(0, "z", 10)}));
    Select(Tree().topLevelItem(0));
    FForm.TreeViewItemDblClick();
    // Loading column 7 extends the list to the entries 0 to 7. The added ones have a letter but no
    // title, hence "H()".
    EXPECT_EQ(cols->count(), 8);
    EXPECT_EQ(cols->itemText(7), QStringLiteral("H()"));
    EXPECT_EQ(cols->currentIndex(), 7);
    EXPECT_EQ(Control<QLineEdit>(FForm, "EditWord")->text(), QStringLiteral("abc"));
    EXPECT_EQ(Control<QComboBox>(FForm, "ComboBoxType")->currentIndex(), 9);
    // Type 7 takes no value, so loading this condition hides the value box.
    Select(Tree().topLevelItem(1));
    FForm.TreeViewItemDblClick();
    EXPECT_TRUE(Control<QLineEdit>(FForm, "EditWord")->isHidden());
    Select(Tree().topLevelItem(2));
    FForm.TreeViewItemDblClick();
    // The type list has ten entries, 0 to 9, so type 10 leaves it without a choice, and the value
    // box hidden by the previous condition comes back.
    EXPECT_EQ(Control<QComboBox>(FForm, "ComboBoxType")->currentIndex(), -1);
    EXPECT_FALSE(Control<QLineEdit>(FForm, "EditWord")->isHidden());
}

TEST(FormExtractionEditNoCsvTest, OffersEveryColumnLetterWithoutTitles) {
    TTestUiServices services;
    // No document, and the empty one of a new project.
    for (const bool empty : {false, true}) {
        // Set before the form is built, because the column list is already complete after
        // construction.
        TGlobalCsv::GetInstance().SetCsv(empty ? std::make_unique<TCsv>() : nullptr);
        // Titles are switched on although there is no line to take them from; the entries must
        // then be bare letters.
        TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(true);
        TFormExtractionEdit form(nullptr);
        auto* cols = Control<QComboBox>(form, "ComboBoxCol");
        // All names from A to XFD: with X = 24, F = 6 and D = 4, that is 24 * 676 + 6 * 26 + 4 =
        // 16384, so the last index is 16383.
        EXPECT_EQ(cols->count(), 16384);
        EXPECT_EQ(cols->itemText(0), QStringLiteral("A"));
        EXPECT_EQ(cols->itemText(16383), QStringLiteral("XFD"));
        EXPECT_EQ(cols->currentIndex(), 0);
        EXPECT_EQ(Control<QComboBox>(form, "ComboBoxType")->count(), 10);
    }
    // The document is global and no TScopedGlobalCsv is used here, so it is reset by hand for the
    // tests that follow.
    TGlobalCsv::GetInstance().SetCsv(nullptr);
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(false);
}

TEST_F(FormExtractionEditTest, PreviewShowsTheTreeAsItStands) {
    Input(1, QStringLiteral("サトウ"), 0, "BtnItemAnd");
    QStringList signs;
    // Registered before the click, since the preview is requested while the click is handled. The
    // function stands in for the user, and its return value is the dialog's result.
    FServices.AnswerDialog([&](QDialog& dialog) {
        // A cast to a reference throws if another kind of window was opened, so the test cannot go
        // on with the wrong one.
        auto& preview = dynamic_cast<TFormExtractionPreview&>(dialog);
        preview.show();
        // The signs are read only after the status reports the end of the check, when every row
        // has its result.
        EXPECT_TRUE(WaitUntil(
            [&] { return preview.GetStatusText() == QStringLiteral("選択条件の検証処理を終了しました。"); }));
        // The first customer is in grid row 2. Only the second customer has サトウ in the reading, so
        // the circle comes second among the four signs.
        for (int row = 2; row < preview.GetGrid().RowCount(); ++row)
            signs.append(preview.GetGrid().GetCellText(1, row));
        return int(QDialog::Rejected);
    });
    Control<QPushButton>(FForm, "BtnPreview")->click();
    EXPECT_EQ(signs, (QStringList{"×", "○", "×", "×"}));
    EXPECT_EQ(FServices.Dialogs, QStringList{QStringLiteral("TFormExtractionPreview")});
}

TEST_F(FormExtractionEditTest, TabGoesThroughTheControlsInTheirOrder) {
    const QStringList order{"TreeViewItem", "ComboBoxCol", "EditWord",      "ComboBoxType",
                            "BtnItemAnd",   "BtnItemOr",   "BtnItemUpdate", "BtnItemDelete",
                            "BtnHelp",      "BtnPreview",  "BtnOk",         "BtnCancel"};
    // Twelve steps from the tree give thirteen names. The last is the tree again, which shows that
    // the chain closes and passes through no other control.
    EXPECT_EQ(TabChain(Tree(), int(order.size())), order + QStringList{order.first()});
    // The window's own captions give the word's label and the delete button one letter: Alt+D goes
    // between them and deletes nothing.
    EXPECT_EQ(MnemonicClashes(FForm), QStringList{"Alt+D: LabelWord BtnItemDelete"});
}

}  // namespace
