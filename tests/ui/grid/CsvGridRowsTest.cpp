/*
 * Tests the mapping between grid rows and document rows, together with the row checks and the
 * views that filter by them. Reload takes the document, a view type picks all, checked or
 * unchecked rows, and the mapping then stays put until the view is set or rebuilt, even when
 * checks change. Two numberings meet here: SetCheckedRows and GetCheckedRows use document rows,
 * while SetRowChecked, ToggleRowChecked and IsRowChecked take grid rows. The title flag lives in
 * the global TGlobalCsv, so a change to it reaches the rows through UpdateRowCount.
 */
#include "ui/grid/CsvGridRows.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/ScopedGlobalCsv.h"
#include "text/csv/GlobalCsv.h"

namespace {

// Three document rows, numbered 0 to 2. With the title flag on, row 0 is the title line and two
// data rows remain.
const QString ThreeRows = QStringLiteral("氏名,メール\r\n山田,yamada@example.jp\r\n佐藤,sato@example.jp\r\n");

// The document rows that grid rows from the first data row on show, as far as the view goes.
QList<int> Shown(const TCsvGridRows& rows) {
    QList<int> shown;
    // Starts below the fixed rows, so a title row shown there is not part of the result.
    for (int r = rows.FixedRows(); r < rows.FixedRows() + rows.GetViewCount(); ++r)
        shown += rows.GetCsvRow(r);
    return shown;
}

TEST(CsvGridRowsTest, TitlesStayInTheSecondFixedRow) {
    const TScopedGlobalCsv csv(ThreeRows, true);
    TCsvGridRows rows;
    rows.Reload(TGlobalCsv::GetInstance().GetCsv());
    EXPECT_EQ(rows.FixedRows(), 2);
    // Two fixed rows and two data rows make 4; the columns below are two fixed ones and the two of
    // the document.
    EXPECT_EQ(rows.RowCount(), 4);
    EXPECT_EQ(rows.ColCount(), 4);
    // The top grid row belongs to no document row, which is reported as -1. Grid row 1 shows the
    // titles, document row 0.
    EXPECT_EQ(rows.GetCsvRow(0), -1);
    EXPECT_EQ(rows.GetCsvRow(1), 0);
    EXPECT_EQ(Shown(rows), (QList<int>{1, 2}));
    EXPECT_FALSE(rows.IsDataRow(1));
    EXPECT_TRUE(rows.IsDataRow(3));
    // Grid rows run from 0 to 3 here, so 4 is the first one past the end.
    EXPECT_FALSE(rows.IsDataRow(4));
    EXPECT_FALSE(rows.HasCheckedRows());

    rows.SetAllChecked(true);
    // The title row is left out of this list while the flag is on, although it was checked along
    // with the rest, as the checked view below shows.
    EXPECT_EQ(rows.GetCheckedRows(), (QList<int>{1, 2}));
    EXPECT_TRUE(rows.HasCheckedRows());

    // The checked view starts with the titles' row, which stays in the fixed row.
    rows.SetViewRowType(TCsvGridRows::vrChecked);
    EXPECT_FALSE(rows.HasSeparateTitleRow());
    EXPECT_EQ(rows.GetCsvRow(1), 0);
    EXPECT_EQ(Shown(rows), (QList<int>{1, 2}));

    // Without the titles' row in the view, the titles get a row of their own.
    rows.SetRowChecked(1, false);
    rows.RebuildView();
    EXPECT_TRUE(rows.HasSeparateTitleRow());
    EXPECT_EQ(rows.GetCsvRow(1), 0);
    EXPECT_EQ(Shown(rows), (QList<int>{1, 2}));

    // The title flag taken again: row 0 becomes data.
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(false);
    rows.UpdateRowCount();
    EXPECT_EQ(rows.FixedRows(), 1);
    // Document row 0 now counts as data but lost its check above, so the checked view does not
    // list it.
    EXPECT_EQ(Shown(rows), (QList<int>{1, 2}));
    EXPECT_EQ(rows.GetCheckedRows(), (QList<int>{1, 2}));
}

TEST(CsvGridRowsTest, ChecksChangeTheViewOnlyWhenRebuilt) {
    const TScopedGlobalCsv csv(ThreeRows, false);
    TCsvGridRows rows;
    rows.Reload(TGlobalCsv::GetInstance().GetCsv());
    // Document rows in any order are accepted: the second 2 is merged, and -1, 3 and 99 are
    // dropped because the rows end at 2.
    rows.SetCheckedRows({2, 0, 2, -1, 3, 99});
    EXPECT_EQ(rows.GetCheckedRows(), (QList<int>{0, 2}));
    EXPECT_EQ(rows.GetViewRowType(), TCsvGridRows::vrAll);

    rows.SetViewRowType(TCsvGridRows::vrUnchecked);
    EXPECT_EQ(Shown(rows), (QList<int>{1}));
    rows.SetViewRowType(TCsvGridRows::vrChecked);
    EXPECT_EQ(Shown(rows), (QList<int>{0, 2}));
    // Grid row 1 of the checked view shows document row 0, so that is the check removed. The row
    // stays listed until RebuildView runs.
    rows.ToggleRowChecked(1);
    EXPECT_FALSE(rows.IsRowChecked(1));
    EXPECT_EQ(Shown(rows), (QList<int>{0, 2}));
    rows.RebuildView();
    EXPECT_EQ(Shown(rows), (QList<int>{2}));

    // Checking all in a view checks only what it shows.
    rows.SetViewRowType(TCsvGridRows::vrUnchecked);
    rows.SetAllChecked(true);
    // Row 2 was checked but hidden in this view, and it loses its check: the call replaces the
    // whole set with the rows shown.
    EXPECT_EQ(rows.GetCheckedRows(), (QList<int>{0, 1}));

    // Every row checked: the unchecked view shows none but keeps one empty row.
    rows.SetViewRowType(TCsvGridRows::vrAll);
    rows.SetAllChecked(true);
    rows.SetViewRowType(TCsvGridRows::vrUnchecked);
    EXPECT_EQ(rows.GetViewCount(), 0);
    // One fixed row and the empty one. The empty row is not a data row and maps to -1.
    EXPECT_EQ(rows.RowCount(), 2);
    EXPECT_FALSE(rows.IsDataRow(1));
    EXPECT_EQ(rows.GetCsvRow(1), -1);
    // The empty row stands for no document row, so clearing its check changes nothing.
    rows.SetRowChecked(1, false);
    EXPECT_EQ(rows.GetCheckedRows(), (QList<int>{0, 1, 2}));
}

TEST(CsvGridRowsTest, ViewsOfALongDocumentListEveryPassingRow) {
    // Past several blocks of rows, with a partial last word.
    const int count = 1500;
    // One number per line, so the 1500 rows are not a multiple of 32 or 64 and the last word of a
    // bit set would be partly used.
    QString text;
    for (int r = 0; r < count; ++r)
        text += QString::number(r) + QStringLiteral("\r\n");
    const TScopedGlobalCsv csv(text, false);
    TCsvGridRows rows;
    rows.Reload(TGlobalCsv::GetInstance().GetCsv());
    QList<int> checked;
    QList<int> unchecked;
    // The whole "or" expression is the condition of the ?:, which picks the list to append to. The
    // checked rows are every seventh one plus the solid run from 512 to 1099, so both sparse and
    // full stretches are covered.
    for (int r = 0; r < count; ++r)
        (r % 7 == 0 || (r >= 512 && r < 1100) ? checked : unchecked) += r;
    rows.SetCheckedRows(checked);
    EXPECT_EQ(rows.GetCheckedRows(), checked);
    rows.SetViewRowType(TCsvGridRows::vrChecked);
    EXPECT_EQ(Shown(rows), checked);
    // The first grid row after the last one shown maps to nothing.
    EXPECT_EQ(rows.GetCsvRow(rows.FixedRows() + checked.size()), -1);
    rows.SetViewRowType(TCsvGridRows::vrUnchecked);
    EXPECT_EQ(Shown(rows), unchecked);
    // Checking all checks the view's rows only: the two sets trade places.
    rows.SetAllChecked(true);
    EXPECT_EQ(rows.GetCheckedRows(), unchecked);
    rows.SetViewRowType(TCsvGridRows::vrUnchecked);
    EXPECT_EQ(Shown(rows), checked);
}

// A check on row 0 counts only while that row is data: {0} gives false with titles and true
// without, and {0, 2} gives true with titles because of row 2.
TEST(CsvGridRowsTest, HasCheckedRowsDiscountsTheTitles) {
    const struct {
        bool title;
        QList<int> checked;
        bool has;
    } cases[] = {
        {false, {}, false}, {true, {}, false},    {true, {0}, false},
        {false, {0}, true}, {true, {0, 2}, true}, {true, {1}, true},
    };
    for (const auto& c : cases) {
        const TScopedGlobalCsv csv(ThreeRows, c.title);
        TCsvGridRows rows;
        rows.Reload(TGlobalCsv::GetInstance().GetCsv());
        rows.SetCheckedRows(c.checked);
        EXPECT_EQ(rows.HasCheckedRows(), c.has) << c.title << " " << c.checked.size();
    }
}

// With no document the grid still has one empty column and one empty row: 2 + 1 columns and 1 + 1
// rows. Checking rows has no effect.
TEST(CsvGridRowsTest, WithoutADocumentNothingMaps) {
    TGlobalCsv::GetInstance().SetCsv(nullptr);
    TCsvGridRows rows;
    rows.Reload(nullptr);
    rows.SetCheckedRows({0, 1});
    rows.SetAllChecked(true);
    EXPECT_EQ(rows.ColCount(), 3);
    EXPECT_EQ(rows.RowCount(), 2);
    EXPECT_EQ(rows.GetCsvRow(1), -1);
    EXPECT_FALSE(rows.HasCheckedRows());
    EXPECT_TRUE(rows.GetCheckedRows().isEmpty());
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(true);
    rows.UpdateRowCount();
    // The title flag adds a second fixed row even without a document, giving 2 + 1 rows, but there
    // is no title line for it to show.
    EXPECT_EQ(rows.RowCount(), 3);
    EXPECT_FALSE(rows.HasSeparateTitleRow());
    EXPECT_EQ(rows.GetCsvRow(1), -1);
    // The flag is global, so it is put back for the tests that run after this one.
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(false);
}

TEST(CsvGridRowsTest, ColumnsStopAtTheLastColumnLetters) {
    // 19999 commas separate 20000 fields, more than the 16384 columns the grid offers.
    const TScopedGlobalCsv wide(QString(19999, u',') + u'x', false);
    TCsvGridRows rows;
    rows.Reload(TGlobalCsv::GetInstance().GetCsv());
    EXPECT_EQ(rows.ColCount(), 16384 + 2);
    const TScopedGlobalCsv empty(QString(), false);
    rows.Reload(TGlobalCsv::GetInstance().GetCsv());
    // An empty document keeps one data column beside the two fixed ones.
    EXPECT_EQ(rows.ColCount(), 3);
}

}  // namespace
