/*
 * Checks the two helpers that return captured text: one gives group 1 of the first match, the
 * other a list of the groups. Neither includes the whole match, so a pattern without groups gives
 * an empty result even where it matches.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "text/strings/RegexUtility.h"

namespace {

TEST(RegexUtility, GetRegexTextGivesGroupOneOfTheFirstMatch) {
    struct Case {
        QString s, regex;
        TRegexOptions options;
        QString expected;
    };
    const Case cases[] = {
        {"tel 03-1234, 06-5678", "(\\d+)-(\\d+)", {}, "03"},
        {"tel 03-1234", "\\d+-\\d+", {}, ""},
        {"tel 03-1234", "(x)", {}, ""},
        {"", "(a)", {}, ""},
        {"abc", "", {}, ""},
        {"ABC", "(b)", {}, ""},
        {"ABC", "(b)", TRegexOption::IgnoreCase, "B"},
        {"b", "(a)?b", {}, ""},
        {"a\nb", "^(b)", {}, ""},
        {"a\nb", "^(b)", TRegexOption::MultiLine, "b"},
        {"漢字かな", "(.)な", {}, "か"},
        {"\U0001F600x", "^(.)x", {}, "\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TRegexUtility::GetRegexText(c.s, c.regex, c.options), c.expected) << qPrintable(c.regex);
    }
}

TEST(RegexUtility, GetRegexTextListGivesEveryGroup) {
    // The third group takes no part in the match but keeps its place as an empty string, so 06
    // stays at index 3.
    EXPECT_EQ(TRegexUtility::GetRegexTextList("2024-05-06", "(\\d+)-(\\d+)(x)?-(\\d+)"),
              QStringList({"2024", "05", "", "06"}));
    EXPECT_EQ(TRegexUtility::GetRegexTextList("abc", "b"), QStringList());
    EXPECT_EQ(TRegexUtility::GetRegexTextList("abc", "(x)"), QStringList());
    // The pattern could match the empty text, yet empty input gives an empty list.
    EXPECT_EQ(TRegexUtility::GetRegexTextList("", "(x)?"), QStringList());
}

}  // namespace
