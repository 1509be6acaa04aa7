/*
 * Tests the grid widget on a shown window, with real mouse clicks, scrolling and header sizes. The
 * grid counts its two fixed columns and its one or two fixed rows, while its Qt model holds the
 * data cells only, so the same cell has different indexes in each. The document comes from
 * TGlobalCsv, and ReloadCsv has to follow a change of document before the grid shows it. A model
 * tester stays attached throughout.
 */
#include "ui/grid/CsvGrid.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "support/QtPrinters.h"
#include "support/ScopedGlobalCsv.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"

namespace {

QString AddressList(int rows) {
    QString text = QStringLiteral("氏名,メール,住所,備考\r\n");
    const QStringList names = {"山田 太郎", "佐藤 花子", "鈴木 一郎", "ﾀﾅｶ ﾐｻｷ", "高橋 健太"};
    for (int i = 1; i < rows; ++i)
        text += QStringLiteral("%1,user%2@example.jp,東京都千代田区丸の内%3丁目,\"1行目\r\n2行目\"\r\n")
                    .arg(names[i % names.size()])
                    .arg(i)
                    .arg(i % 9 + 1);
    return text;
}

// Clicks a cell of the grid (grid coordinates) where it is drawn.
void Click(TCsvGrid& grid, int col, int row, Qt::MouseButton button = Qt::LeftButton) {
    // An empty rectangle means that the cell is not in sight, as after scrolling. The fatal checks
    // here leave this helper only; the calling test goes on.
    const QRect rect = grid.CellRect(col, row);
    ASSERT_FALSE(rect.isEmpty()) << col << "," << row;
    // The parts of the grid are drawn by different child widgets, so the click is sent to the one
    // under the point, in that widget's own coordinates.
    QWidget* target = grid.childAt(rect.center());
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, button, {}, target->mapFrom(&grid, rect.center()));
}

class CsvGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        FGrid.resize(640, 360);
        FGrid.show();
        // In Fatal mode an inconsistent model signal or index ends the program at once instead of
        // being logged.
        FTester = std::make_unique<QAbstractItemModelTester>(
            FGrid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    TCsvGrid FGrid;
    // Declared after the grid, so it is destroyed first, while the model it watches still exists.
    std::unique_ptr<QAbstractItemModelTester> FTester;
};

TEST_F(CsvGridTest, WithoutADocumentTheGridIsEmpty) {
    TGlobalCsv::GetInstance().SetCsv(nullptr);
    FGrid.ReloadCsv();
    EXPECT_EQ(FGrid.ColCount(), 3);
    EXPECT_EQ(FGrid.RowCount(), 2);
    EXPECT_EQ(FGrid.model()->rowCount(), 1);
    EXPECT_EQ(FGrid.GetCellText(2, 1), "");
    EXPECT_TRUE(FGrid.GetCurrentRows().isEmpty());
    FGrid.SetAllChecked(true);
    EXPECT_FALSE(FGrid.HasCheckedRows());
    // Column titles count data columns from 0 and need no document.
    EXPECT_EQ(FGrid.GetColumnTitle(2), "C");
}

TEST_F(CsvGridTest, FollowsTheDocumentAndItsTitles) {
    const TScopedGlobalCsv csv(AddressList(3), true);
    FGrid.ReloadCsv();
    EXPECT_EQ(FGrid.RowCount(), 4);
    EXPECT_EQ(FGrid.ColCount(), 6);
    // Two data rows and four data columns, against 4 and 6 in the grid, which adds two fixed ones
    // each way.
    EXPECT_EQ(FGrid.model()->rowCount(), 2);
    EXPECT_EQ(FGrid.model()->columnCount(), 4);
    EXPECT_EQ(FGrid.GetCellText(2, 1), "氏名");
    EXPECT_EQ(FGrid.GetCellText(3, 2), "user1@example.jp");
    // Model cell (1, 3) is document row 2, last field. Its CR LF is shown as a single line feed.
    EXPECT_EQ(FGrid.model()->index(1, 3).data().toString(), "1行目\n2行目");
    EXPECT_EQ(FGrid.Row(), 2);
    EXPECT_EQ(FGrid.GetCurrentRows(), QList<int>{1});

    FGrid.SetCurrentCell(4, 3);
    FGrid.SetAllChecked(true);
    EXPECT_EQ(FGrid.GetCheckedRows(), (QList<int>{1, 2}));
    // View type 1 shows the checked rows and 2, used further down, the unchecked ones. The current
    // cell survives because the view still has a grid row 3.
    FGrid.SetViewRowType(1);
    EXPECT_EQ(FGrid.GetCsvRow(1), 0);
    EXPECT_EQ(FGrid.GetViewCount(), 2);
    EXPECT_EQ(FGrid.Col(), 4);
    EXPECT_EQ(FGrid.Row(), 3);

    // Title off: one fixed row, the current grid row kept.
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(false);
    FGrid.UpdateRowCount();
    EXPECT_EQ(FGrid.FixedRows(), 1);
    // Three rows, not two: the title line was checked along with the others and now counts as
    // data.
    EXPECT_EQ(FGrid.GetViewCount(), 3);
    EXPECT_EQ(FGrid.Row(), 3);
    EXPECT_EQ(FGrid.GetCurrentRows(), QList<int>{2});

    // A view that no longer reaches the current row moves it to the first data row.
    FGrid.SetRowChecked(1, false);
    FGrid.SetViewRowType(2);
    EXPECT_EQ(FGrid.GetViewCount(), 1);
    EXPECT_EQ(FGrid.Row(), 1);
    EXPECT_EQ(FGrid.GetCurrentRows(), QList<int>{0});
    // Setting checks by document row also returns the view to type 0, all rows. Rows -1 and 3 lie
    // outside the document and are dropped.
    FGrid.SetCheckedRows({-1, 2, 3});
    EXPECT_EQ(FGrid.GetViewRowType(), 0);
    EXPECT_EQ(FGrid.GetCheckedRows(), QList<int>{2});

    // A reload clears the checks and every size.
    FGrid.horizontalHeader()->resizeSection(0, 300);
    FGrid.ReloadCsv();
    EXPECT_FALSE(FGrid.HasCheckedRows());
    EXPECT_EQ(FGrid.horizontalHeader()->sectionSize(0), FGrid.DefaultColWidth());
}

TEST_F(CsvGridTest, CheckBoxesToggleWithAnyButton) {
    const TScopedGlobalCsv csv(AddressList(4), true);
    FGrid.ReloadCsv();
    FGrid.SetCurrentCell(3, 3);
    // Column 0 holds the check boxes. With titles on, grid row 2 is document row 1 and grid row 4
    // is document row 3.
    Click(FGrid, 0, 2, Qt::RightButton);
    EXPECT_EQ(FGrid.GetCheckedRows(), QList<int>{1});
    Click(FGrid, 0, 4);
    EXPECT_EQ(FGrid.GetCheckedRows(), (QList<int>{1, 3}));
    Click(FGrid, 0, 2, Qt::MiddleButton);
    EXPECT_EQ(FGrid.GetCheckedRows(), QList<int>{3});
    // The current cell stays where it was.
    EXPECT_EQ(FGrid.Col(), 3);
    EXPECT_EQ(FGrid.Row(), 3);

    // No check on the titles' row, the numbers, or a data cell; a data cell becomes current.
    Click(FGrid, 0, 1);
    Click(FGrid, 1, 2);
    Click(FGrid, 2, 2);
    EXPECT_EQ(FGrid.GetCheckedRows(), QList<int>{3});
    EXPECT_EQ(FGrid.Col(), 2);
    EXPECT_EQ(FGrid.Row(), 2);
}

TEST_F(CsvGridTest, FixedRowsAndColumnsStayWhileTheDataScrolls) {
    const TScopedGlobalCsv csv(AddressList(2000), true);
    FGrid.ReloadCsv();
    const QRect title = FGrid.CellRect(2, 1);
    const QRect firstCheck = FGrid.CellRect(0, 2);
    const QRect corner = FGrid.CellRect(1, 1);
    FGrid.verticalScrollBar()->setValue(FGrid.verticalScrollBar()->maximum());
    // Lets pending layout and paint events run before the cell positions are read again.
    QApplication::processEvents();
    EXPECT_EQ(FGrid.CellRect(2, 1), title);
    EXPECT_EQ(FGrid.CellRect(1, 1), corner);
    EXPECT_TRUE(FGrid.CellRect(0, 2).isEmpty());
    // The last row's check box now sits where the first ones were, in the same column.
    const QRect lastCheck = FGrid.CellRect(0, FGrid.RowCount() - 1);
    ASSERT_FALSE(lastCheck.isEmpty());
    EXPECT_EQ(lastCheck.left(), firstCheck.left());
    Click(FGrid, 0, FGrid.RowCount() - 1);
    // 2000 document rows and the extra fixed row make 2001 grid rows, so the last, 2000, is
    // document row 1999.
    EXPECT_EQ(FGrid.GetCheckedRows(), QList<int>{1999});
}

TEST_F(CsvGridTest, WideDocumentShowsColumnsUpToXfd) {
    const TScopedGlobalCsv csv(QString(19999, u',') + u'x', false);
    FGrid.ReloadCsv();
    EXPECT_EQ(FGrid.model()->columnCount(), 16384);
    // The index counts from 0, so this is column 16384: 24 × 676 + 6 × 26 + 4 for X, F and D.
    EXPECT_EQ(FGrid.GetColumnTitle(16383), "XFD");
}

// Makes no assertion; it renders checked rows, widened columns, the current cell and the focus
// into one picture. Header sections count data columns, so section 1 is the mail address.
TEST_F(CsvGridTest, Screenshot) {
    const TScopedGlobalCsv csv(AddressList(40), true);
    FGrid.ReloadCsv();
    FGrid.SetCheckedRows({1, 2, 4, 7});
    FGrid.horizontalHeader()->resizeSection(1, 140);
    FGrid.horizontalHeader()->resizeSection(2, 200);
    FGrid.SetCurrentCell(2, 3);
    FGrid.setFocus();
    SaveScreenshot(FGrid);
}

}  // namespace
