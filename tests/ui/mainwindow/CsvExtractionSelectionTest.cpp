// The selection of rows by conditions, step by step as the main window runs it.
#include "ui/mainwindow/CsvExtractionSelection.h"

#include <gtest/gtest.h>

#include <memory>

#include "mail/project/CsvExtractionConditionItem.h"
#include "support/QtPrinters.h"

namespace {

// A failed load is recorded but does not stop the test, since the check is not fatal.
std::unique_ptr<TCsv> Csv(const QString& text) {
    auto csv = std::make_unique<TCsv>();
    EXPECT_TRUE(csv->LoadFromString(text, 0));
    return csv;
}

// The condition looks at column 1, counted from 0, which is 区分. Of the three rows after the
// titles, 山田 and 佐藤 match.
TEST(CsvExtractionSelectionTest, TestsEveryDataRowOnceAndSkipsTheTitleLine) {
    const auto csv = Csv(QStringLiteral("氏名,区分\r\n山田,会員\r\n鈴木,一般\r\n佐藤,会員\r\n"));
    auto conditions = CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
    conditions->Add(CsvExtractionConditionItem::Create(1, QStringLiteral("会員"), 0));

    TCsvExtractionSelection titled(*csv, true, conditions);
    // This is the number of rows to test, not of matches. The matches below are document rows, so
    // with a title line the first possible one is 1.
    EXPECT_EQ(titled.GetCount(), 3);
    while (!titled.AtEnd())
        titled.Step();
    EXPECT_EQ(titled.GetMatched(), (QList<int>{1, 3}));

    // Without a title line the first line is a row like the others; an empty list matches all.
    TCsvExtractionSelection all(*csv, false,
                                CsvExtractionConditionItem::CreateCsvExtractionConditionItemList());
    EXPECT_EQ(all.GetCount(), 4);
    while (!all.AtEnd())
        all.Step();
    EXPECT_EQ(all.GetMatched(), (QList<int>{0, 1, 2, 3}));
}

TEST(CsvExtractionSelectionTest, AStopKeepsTheMatchesFoundSoFar) {
    const auto csv = Csv(QStringLiteral("a\r\nb\r\na\r\na\r\n"));
    auto conditions = CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
    conditions->Add(CsvExtractionConditionItem::Create(0, QStringLiteral("a"), 0));
    TCsvExtractionSelection selection(*csv, false, conditions);
    selection.Step();
    selection.Step();
    selection.Step();
    EXPECT_FALSE(selection.AtEnd());
    // Three of four rows have been tested. Row 3 would match as well but has not been reached, and
    // the result can be read before the end.
    EXPECT_EQ(selection.GetMatched(), (QList<int>{0, 2}));
}

TEST(CsvExtractionSelectionTest, AnEmptyDocumentHasNothingToTest) {
    const TCsv csv;
    // AtEnd is already true before any Step, so a caller's loop never tests a row and the null
    // list of conditions does not matter.
    TCsvExtractionSelection selection(csv, true, nullptr);
    EXPECT_EQ(selection.GetCount(), 0);
    EXPECT_TRUE(selection.AtEnd());
}

}  // namespace
