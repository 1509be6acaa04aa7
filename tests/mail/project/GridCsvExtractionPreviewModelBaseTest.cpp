/*
 * Checks the model behind a preview grid: a row of column letters, an optional row of titles, then
 * one row for each SetRowValue call, with a running number and a match mark in the two leading
 * columns. Titles and data both widen the grid. The tests compare the whole grid, collected by the
 * helper Grid, with the expected texts.
 */
#include <gtest/gtest.h>

#include "mail/project/GridCsvExtractionPreviewModelBase.h"
#include "support/QtPrinters.h"

namespace {

// Every cell of the grid, row by row, as the grid would ask for it.
QList<QStringList> Grid(const TGridCsvExtractionPreviewModelBase& model) {
    // The loops run to the model's own counts, so comparing the result also checks the size of the
    // grid. GetCellText takes the column first.
    QList<QStringList> rows;
    for (int r = 0; r < model.GetRowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.GetColCount(); ++c) {
            row.append(model.GetCellText(c, r));
        }
        rows.append(row);
    }
    return rows;
}

TEST(GridCsvExtractionPreviewModel, NewModelShowsOneEmptyCell) {
    const TGridCsvExtractionPreviewModelBase model(2, 1);
    // Two leading columns and one data column that is there even without data; likewise one
    // heading row and one blank row. The data column has no letter yet.
    EXPECT_EQ(model.GetColCount(), 3);
    EXPECT_EQ(model.GetRowCount(), 2);
    EXPECT_EQ(model.GetFixedRowCount(), 1);
    EXPECT_EQ(Grid(model), QList<QStringList>({{"", "", ""}, {"", "", ""}}));
    EXPECT_FALSE(model.IsMatch(0));
}

TEST(GridCsvExtractionPreviewModel, TitlesAndRows) {
    TGridCsvExtractionPreviewModelBase model(2, 1);
    model.SetColNames({"name", "mail", "city"});
    EXPECT_EQ(model.GetColCount(), 5);
    EXPECT_EQ(model.GetFixedRowCount(), 2);
    // Two heading rows and the blank row, which gives way to the first real one: with two data
    // rows the count is 4, not 5.
    EXPECT_EQ(model.GetRowCount(), 3);
    EXPECT_EQ(Grid(model),
              QList<QStringList>(
                  {{"", "", "A", "B", "C"}, {"", "", "name", "mail", "city"}, {"", "", "", "", ""}}));

    // The fourth cell has no title but still widens the grid to 2 + 4 columns, with the letter D
    // above it.
    model.SetRowValue(true, {"a", "a@example.jp", "tokyo", "extra"});
    model.SetRowValue(false, {"b"});
    EXPECT_EQ(model.GetColCount(), 6);
    EXPECT_EQ(model.GetRowCount(), 4);
    EXPECT_EQ(Grid(model), QList<QStringList>({{"", "", "A", "B", "C", "D"},
                                               {"", "", "name", "mail", "city", ""},
                                               {"1", "○", "a", "a@example.jp", "tokyo", "extra"},
                                               {"2", "×", "b", "", "", ""}}));
    // IsMatch counts data rows from 0, without the headings: index 0 is grid row 2. An index
    // outside the data gives false.
    EXPECT_TRUE(model.IsMatch(0));
    EXPECT_FALSE(model.IsMatch(1));
    EXPECT_FALSE(model.IsMatch(2));
    EXPECT_FALSE(model.IsMatch(-1));

    // Outside the grid every cell is empty.
    for (int col = -1; col < 8; ++col) {
        EXPECT_EQ(model.GetCellText(col, 4), QString()) << col;
        EXPECT_EQ(model.GetCellText(col, 100), QString()) << col;
    }
    EXPECT_EQ(model.GetCellText(6, 0), QString());
    EXPECT_EQ(model.GetCellText(6, 2), QString());
}

TEST(GridCsvExtractionPreviewModel, WithoutTitlesDataStartsOnRowOne) {
    TGridCsvExtractionPreviewModelBase model(2, 1);
    model.SetRowValue(false, {"x", "y"});
    EXPECT_EQ(model.GetFixedRowCount(), 1);
    EXPECT_EQ(Grid(model), QList<QStringList>({{"", "", "A", "B"}, {"1", "×", "x", "y"}}));
}

TEST(GridCsvExtractionPreviewModel, ColumnCountNeverShrinks) {
    TGridCsvExtractionPreviewModelBase model(2, 1);
    model.SetRowValue(true, {"1", "2", "3"});
    // Titles may arrive after the data, and a shorter list neither removes columns nor discards
    // rows; the smaller size set next is ignored too, so 2 + 3 columns remain.
    model.SetColNames({"only"});
    model.SetColDataSize(1);
    EXPECT_EQ(model.GetColCount(), 5);
    EXPECT_EQ(model.GetCellText(4, 0), QStringLiteral("C"));
    EXPECT_EQ(model.GetCellText(3, 1), QString()) << "no title for the second column";
    EXPECT_EQ(model.GetCellText(4, 2), QStringLiteral("3"));
}

}  // namespace
