/*
 * Checks that a mask compiles to an optional matcher, empty for a malformed mask, and that a match
 * must cover the whole text.
 */
#include <gtest/gtest.h>

#include "text/strings/WildcardMask.h"

namespace {

TEST(WildcardMask, MatchesTheWholeText) {
    struct Case {
        QString mask, text;
        bool expected;
    };
    // Letter case is ignored for ASCII but not for ä and Ä. That holds in negated sets too:
    // "[!a-c]" rejects "A". Inside brackets, * and ? are plain characters.
    const Case cases[] = {
        {"*", "", true},
        {"*", "anything", true},
        {"", "", true},
        {"", "a", false},
        {"a*", "ABC", true},
        {"*c", "abC", true},
        {"a*c", "ac", true},
        {"a*c", "acb", false},
        {"*b*", "abc", true},
        {"a**c", "abbc", true},
        {"*a*a*a", "aaa", true},
        {"*a*a*a", "aa", false},
        {"?", "", false},
        {"?", "x", true},
        {"??", "x", false},
        {"a?c", "abc", true},
        {"[abc]", "B", true},
        {"[abc]", "d", false},
        {"[a-c]x", "bX", true},
        {"[a-c]", "d", false},
        {"[!a-c]", "d", true},
        {"[!a-c]", "A", false},
        {"[*?]", "?", true},
        {"[*?]", "a", false},
        {"日本*", "日本語", true},
        {"\u00e4", "\u00c4", false},
        {"[0-9][0-9]", "42", true},
        {"x[0-9]", "x", false},
        {"*.csv", "LIST.CSV", true},
    };
    for (const auto& c : cases) {
        const auto mask = TWildcardMask::Compile(c.mask);
        // The assertion has to stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(mask.has_value()) << qPrintable(c.mask);
        EXPECT_EQ(mask->Matches(c.text), c.expected) << qPrintable(c.mask) << " on " << qPrintable(c.text);
    }
}

TEST(WildcardMask, InvalidMasksDoNotCompile) {
    // A closing bracket cannot be a set member, not even in first place, and a hyphen is valid
    // only between the two ends of a range.
    for (const QString mask :
         {"[", "[abc", "a[b", "[!", "[]", "[!]", "[]]", "[]a]", "[!]]", "[-a]", "[a-]", "[!-z]", "[a-c-e]"}) {
        EXPECT_FALSE(TWildcardMask::Compile(mask).has_value()) << qPrintable(mask);
    }
}

}  // namespace
