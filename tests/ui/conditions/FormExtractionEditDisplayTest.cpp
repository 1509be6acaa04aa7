// The condition editor's drag and drop under a real X server: the pointer of the server drags a
// node, Qt's drag runs its own loop, and the tree must hold every condition afterwards.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "ExtractionTestConditions.h"
#include "support/QtPrinters.h"
#include "support/ui/RealDisplay.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/conditions/ExtractionConditionTree.h"
#include "ui/conditions/FormExtractionEdit.h"

namespace {

using Cond = ICsvExtractionConditionItemPtr;

// A condition on column A containing the word.
Cond On(const char* word, const QList<Cond>& children = {}) {
    return Item(0, QString::fromUtf8(word), 0, children);
}

QString Describe(const ICsvExtractionConditionItemListPtr& items) {
    QStringList texts;
    for (int i = 0; i < items->GetCount(); ++i)
        texts.append(items->GetItems(i)->ToString());
    return texts.join(QStringLiteral(" / "));
}

TEST(FormExtractionEditDisplayTest, ADraggedNodeBecomesTheTargetsLastChildAndNothingIsLost) {
    ASSERT_TRUE(TRealDisplay::IsActive()) << "runs on a real X server only";
    // alpha(child) / beta / gamma; the nodes by their top-to-bottom row in the expanded tree.
    enum Row { Alpha, Child, Beta, Gamma };
    const struct {
        Row FFrom;
        Row FTo;
        QList<Cond> FAfter;
    } cases[] = {
        {Beta, Alpha, {On("alpha", {On("child"), On("beta")}), On("gamma")}},
        {Alpha, Gamma, {On("beta"), On("gamma", {On("alpha", {On("child")})})}},
        {Beta, Child, {On("alpha", {On("child", {On("beta")})}), On("gamma")}},
        // Onto its own child, and onto itself further along its row: nothing moves.
        {Alpha, Child, {On("alpha", {On("child")}), On("beta"), On("gamma")}},
        {Alpha, Alpha, {On("alpha", {On("child")}), On("beta"), On("gamma")}},
    };
    TTestUiServices services;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.FFrom << " onto row " << c.FTo);
        TFormExtractionEdit form(nullptr);
        form.SetExtractionConditionItems(List({On("alpha", {On("child")}), On("beta"), On("gamma")}));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto& tree = *Control<TExtractionConditionTree>(form, "TreeViewItem");
        QList<QTreeWidgetItem*> rows{tree.topLevelItem(0), tree.topLevelItem(0)->child(0),
                                     tree.topLevelItem(1), tree.topLevelItem(2)};
        const QString dragged = rows[c.FFrom]->text(0);
        const QRect source = tree.visualItemRect(rows[c.FFrom]);
        const QRect target = tree.visualItemRect(rows[c.FTo]);
        const QPoint from(source.left() + 30, source.center().y());
        const QPoint to =
            c.FFrom == c.FTo ? QPoint(source.right() - 10, source.center().y()) : target.center();
        ASSERT_TRUE(TRealDisplay::Drag(*tree.viewport(), from, to));

        QTest::mouseClick(Control<QPushButton>(form, "BtnOk"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        const ICsvExtractionConditionItemListPtr after = form.GetExtractionConditionItems();
        EXPECT_TRUE(after->Equals(*List(c.FAfter)))
            << Describe(after).toStdString() << "\nexpected " << Describe(List(c.FAfter)).toStdString();
        // The dragged node stays selected, and a moved one is expanded.
        const QTreeWidgetItem* selected = tree.SelectedNode();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->text(0), dragged);
        if (c.FFrom == Alpha && c.FTo == Gamma) {
            EXPECT_TRUE(selected->isExpanded());
            SaveScreenshot(form, QStringLiteral("TFormExtractionEdit-drag"));
        }
    }
}

}  // namespace
