/*
 * Sorts small tables by lists of column keys and checks the order, the comparison behind it and
 * the text form of the keys. A key is a column number with an order, 0 for ascending and 1 for
 * descending, and earlier keys decide before later ones. The equality helpers for rows, tables and
 * key lists are tested at the end.
 */
#include "text/csv/Sorter.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {
// With keys {0, 0} and {1, 1}, both "a" rows tie on the first column, and the descending second
// one puts "2" before "1". A row lacking the key's column goes after one that has it. Text
// compares by code unit: B is 0x42, a is 0x61, and あ at U+3042 comes last.
TEST(Sorter, SortsByTheKeysInOrder) {
    const struct {
        const char* name;
        TSortInfoDynArray keys;
        bool skipFirst;
        TStringDynArrayArray rows;
        TStringDynArrayArray sorted;
    } cases[] = {
        {"ascending", {{0, 0}}, false, {{"b"}, {"a"}, {"c"}}, {{"a"}, {"b"}, {"c"}}},
        {"descending", {{0, 1}}, false, {{"b"}, {"a"}, {"c"}}, {{"c"}, {"b"}, {"a"}}},
        {"title row stays", {{0, 0}}, true, {{"t"}, {"b"}, {"a"}}, {{"t"}, {"a"}, {"b"}}},
        {"second key breaks ties",
         {{0, 0}, {1, 1}},
         false,
         {{"a", "1"}, {"b", "0"}, {"a", "2"}},
         {{"a", "2"}, {"a", "1"}, {"b", "0"}}},
        {"a row with the column first", {{1, 0}}, false, {{"x"}, {"y", "z"}}, {{"y", "z"}, {"x"}}},
        {"code units, not locale",
         {{0, 0}},
         false,
         {{"b"}, {"B"}, {"\u3042"}, {"a"}},
         {{"B"}, {"a"}, {"b"}, {"\u3042"}}},
        {"no keys: untouched", {}, false, {{"b"}, {"a"}}, {{"b"}, {"a"}}},
    };
    for (const auto& c : cases) {
        // Sort works in place, so each case gets a copy of its constant rows.
        TStringDynArrayArray rows = c.rows;
        TSorter().Sort(c.keys, rows, c.skipFirst);
        EXPECT_EQ(rows, c.sorted) << c.name;
    }
}

TEST(Sorter, KeysThatDoNotDecide) {
    TSorter sorter;
    sorter.SetInfos({{5, 0}, {0, 7}, {-1, 0}});  // column nobody has, unknown order, negative column
    EXPECT_EQ(sorter.Compare({"a"}, {"b"}), 0);
    // Setting keys replaces the earlier ones, which would otherwise still be in the list.
    sorter.SetInfos({{0, 0}});
    EXPECT_LT(sorter.Compare({"a"}, {"b"}), 0);
    EXPECT_GT(sorter.Compare({"b"}, {"a"}), 0);
    EXPECT_EQ(sorter.Compare({"a"}, {"a"}), 0);
}

// Faulty text is read without an error: five items give two keys, and saving writes the keys
// actually held. Text therefore need not come back as it was loaded.
TEST(Sorter, KeysAsCommaText) {
    TSorter sorter;
    sorter.LoadFromString("2,1,x,0,7");
    EXPECT_EQ(sorter.GetInfos(), (TSortInfoDynArray{{2, 1}, {0, 0}}));
    EXPECT_EQ(sorter.SaveToString(), "2,1,0,0");
    sorter.LoadFromString("");
    EXPECT_TRUE(sorter.GetInfos().isEmpty());
    EXPECT_EQ(sorter.SaveToString(), "");
}

// Lengths count, so a missing cell is not equal to an empty one. Keys differ as soon as their
// order does, even on the same column.
TEST(Sorter, ArrayEquality) {
    EXPECT_TRUE(TStringDynArrayUtility::Equals({"a", "b"}, {"a", "b"}));
    EXPECT_FALSE(TStringDynArrayUtility::Equals({"a"}, {"a", ""}));
    EXPECT_TRUE(TStringDynArrayArrayUtility::Equals({{"a"}, {}}, {{"a"}, {}}));
    EXPECT_FALSE(TStringDynArrayArrayUtility::Equals({{"a"}}, {{"b"}}));
    EXPECT_TRUE(TSortInfoDynArrayUtility::Equals({{1, 0}}, {{1, 0}}));
    EXPECT_FALSE(TSortInfoDynArrayUtility::Equals({{1, 0}}, {{1, 1}}));
}
}  // namespace
