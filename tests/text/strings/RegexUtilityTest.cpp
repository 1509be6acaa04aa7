#include <gtest/gtest.h>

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
    EXPECT_EQ(TRegexUtility::GetRegexTextList("2024-05-06", "(\\d+)-(\\d+)(x)?-(\\d+)"),
              QStringList({"2024", "05", "", "06"}));
    EXPECT_EQ(TRegexUtility::GetRegexTextList("abc", "b"), QStringList());
    EXPECT_EQ(TRegexUtility::GetRegexTextList("abc", "(x)"), QStringList());
    EXPECT_EQ(TRegexUtility::GetRegexTextList("", "(x)?"), QStringList());
}

TEST(Regex, InvalidPatternsAndHitLimitsRaise) {
    try {
        TRegex pattern(QStringLiteral("("));
        ADD_FAILURE();
    } catch (const ERegexError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing closing parenthesis"))) << e.what();
    }
    const TRegex catastrophic(QStringLiteral("^(a+)+$"));
    EXPECT_THROW(catastrophic.IsMatch(QString(40, QLatin1Char('a')) + QLatin1Char('b')), ERegexError);
    EXPECT_TRUE(catastrophic.IsMatch(QString(40, QLatin1Char('a'))));
    // Deeper than the machine code's stack, within the depth limit: still a match.
    const TRegex repeated(QStringLiteral("(a|b)*c"));
    EXPECT_TRUE(repeated.IsMatch(QString(20000, QLatin1Char('a')) + QLatin1Char('c')));
}

TEST(Regex, SubjectsWithUnpairedSurrogatesStillMatch) {
    const QString subject = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd");
    EXPECT_TRUE(TRegex(QStringLiteral("cd$")).IsMatch(subject));
    EXPECT_FALSE(TRegex(QStringLiteral("bc")).IsMatch(subject));
}

}  // namespace
