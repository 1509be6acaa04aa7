/*
 * Covers the failure paths of pattern compilation and matching, and subjects that are not
 * well-formed UTF-16.
 */
#include "text/strings/Regex.h"

#include <gtest/gtest.h>

namespace {

TEST(Regex, InvalidPatternsAndHitLimitsRaise) {
    try {
        TRegex pattern(QStringLiteral("("));
        ADD_FAILURE();
    } catch (const ERegexError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing closing parenthesis"))) << e.what();
    }
    // The nested repeats can divide 40 letters a in exponentially many ways. The final b makes
    // them all fail, so the search hits its limit and raises; without the b, the first try
    // matches.
    const TRegex catastrophic(QStringLiteral("^(a+)+$"));
    EXPECT_THROW(catastrophic.IsMatch(QString(40, QLatin1Char('a')) + QLatin1Char('b')), ERegexError);
    EXPECT_TRUE(catastrophic.IsMatch(QString(40, QLatin1Char('a'))));
    // Deeper than the machine code's stack, within the depth limit: still a match.
    const TRegex repeated(QStringLiteral("(a|b)*c"));
    EXPECT_TRUE(repeated.IsMatch(QString(20000, QLatin1Char('a')) + QLatin1Char('c')));
}

TEST(Regex, SubjectsWithUnpairedSurrogatesStillMatch) {
    // A lone high surrogate must not stop the search from reaching the text behind it.
    const QString subject = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd");
    EXPECT_TRUE(TRegex(QStringLiteral("cd$")).IsMatch(subject));
    EXPECT_FALSE(TRegex(QStringLiteral("bc")).IsMatch(subject));
}

}  // namespace
