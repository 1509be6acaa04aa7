/*
 * Checks how the collation locale is derived from POSIX names and how strings then order under it.
 * The static initialiser sets the environment before main, so it comes before the first
 * comparison, which the collation tests rely on. Those tests first assert the locale in use,
 * because the orders they expect hold for Japanese.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/QtPrinters.h"
#include "text/strings/LocaleCompare.h"

namespace {

// The Japanese collation, read once on the first comparison.
const bool LocaleSet = [] {
    // LC_ALL outranks LANG and the other LC_ variables, so the machine's own settings cannot
    // change the results.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    return true;
}();

TEST(LocaleCompare, PosixNamesGiveIcuLocales) {
    const std::pair<QString, QString> cases[] = {
        {"ja_JP.UTF-8", "ja_JP"}, {"de_DE@euro", "de_DE"}, {"fr", "fr"},  {"C", "en_US"},
        {"C.UTF-8", "en_US"},     {"POSIX", "en_US"},      {"", "en_US"}, {"../x", "en_US"},
    };
    for (const auto& [posix, icu] : cases) {
        EXPECT_EQ(LocaleCompare::FromPosixName(posix), icu) << qPrintable(posix);
    }
}

TEST(LocaleCompare, LinguisticAndCaseSensitive) {
    ASSERT_EQ(LocaleCompare::CollationLocale(), QStringLiteral("ja_JP"));
    EXPECT_LT(LocaleCompare::Compare("10", "9"), 0);
    EXPECT_LT(LocaleCompare::Compare("a", "B"), 0);
    EXPECT_NE(LocaleCompare::Compare("a", "A"), 0);
    // The precomposed é and e plus U+0301 are canonically equivalent, so they compare equal
    // although their code units differ.
    EXPECT_EQ(LocaleCompare::Compare("caf\u00e9", "cafe\u0301"), 0);
    EXPECT_EQ(LocaleCompare::Compare("", ""), 0);
    EXPECT_GT(LocaleCompare::Compare("b", ""), 0);
}

TEST(LocaleCompare, KanaTypeAndWidthAreNotIgnored) {
    ASSERT_EQ(LocaleCompare::CollationLocale(), QStringLiteral("ja_JP"));
    const std::pair<QString, QString> differing[] = {
        {"か", "カ"}, {"カ", "ｶ"}, {"A", "Ａ"}, {"がっこう", "ガッコウ"}, {"ｶﾞｯｺｳ", "ガッコウ"},
    };
    for (const auto& [a, b] : differing) {
        const int ab = LocaleCompare::Compare(a, b);
        EXPECT_NE(ab, 0) << qPrintable(a) << " " << qPrintable(b);
        EXPECT_EQ(LocaleCompare::Compare(b, a), -ab) << qPrintable(a) << " " << qPrintable(b);
    }
    EXPECT_LT(LocaleCompare::Compare("亜", "一"), 0) << "the Japanese order still decides first";
}

}  // namespace
