/*
 * Checks how locale codeset names map to Windows code pages: spelling variants of Shift_JIS and
 * EUC-JP give 932 and 20932, while the other names tested, even ISO-8859-1, give 65001 (UTF-8).
 */
#include "platform/SystemCodePage.h"

#include <gtest/gtest.h>

TEST(SystemCodePage, CodesetsMapToCodePages) {
    const struct {
        const char* codeset;
        quint16 codePage;
    } cases[] = {{"UTF-8", 65001},     {"ANSI_X3.4-1968", 65001}, {"SHIFT_JIS", 932}, {"Shift-JIS", 932},
                 {"CP932", 932},       {"WINDOWS-31J", 932},      {"EUC-JP", 20932},  {"eucJP", 20932},
                 {"EUC-JP-MS", 20932}, {"ISO-8859-1", 65001}};
    for (const auto& c : cases)
        EXPECT_EQ(CodePageOfCodeset(c.codeset), c.codePage) << c.codeset;
}

TEST(SystemCodePage, CLocaleIsUtf8) {
    // LC_ALL outranks the other locale variables, so the result does not depend on the machine's
    // own locale.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(SystemAnsiCodePage(), 65001);
    unsetenv("LC_ALL");
}
