#include <gtest/gtest.h>

#include "text/LocaleCompare.h"

namespace {

TEST(LocaleCompare, PosixNamesGiveIcuLocales) {
    // Whatever follows a dot or an at sign is dropped. The C and POSIX names, an empty name and a
    // text that is no locale name fall back to en_US.
    const std::pair<QString, QString> cases[] = {
        {"ja_JP.UTF-8", "ja_JP"}, {"de_DE@euro", "de_DE"}, {"fr", "fr"},  {"C", "en_US"},
        {"C.UTF-8", "en_US"},     {"POSIX", "en_US"},      {"", "en_US"}, {"../x", "en_US"},
    };
    for (const auto& [posix, icu] : cases) {
        EXPECT_EQ(LocaleCompare::FromPosixName(posix), icu) << qPrintable(posix);
    }
}

TEST(LocaleCompare, LinguisticAndCaseSensitive) {
    // Holds for en_US and ja_JP alike, whatever locale the test runs in.
    EXPECT_LT(LocaleCompare::Compare("10", "9"), 0);
    EXPECT_LT(LocaleCompare::Compare("a", "B"), 0);
    EXPECT_NE(LocaleCompare::Compare("a", "A"), 0);
    EXPECT_EQ(LocaleCompare::Compare("caf\u00e9", "cafe\u0301"), 0);
    EXPECT_EQ(LocaleCompare::Compare("", ""), 0);
    EXPECT_GT(LocaleCompare::Compare("b", ""), 0);
}

}  // namespace
