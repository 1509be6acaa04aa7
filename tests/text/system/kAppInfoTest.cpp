/*
 * Checks version texts that are looked up by number in a block of name and value pairs. A default
 * object reads the program's own block, the other constructor takes one from the caller, and an
 * empty block raises an exception.
 */
#include "text/system/kAppInfo.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "support/QtPrinters.h"

namespace {

TEST(kAppInfo, OwnBlockComesFromTheProjectVersion) {
    const TkAppInfo info;
    // The macro is joined with .0 as a string literal, so the expectation follows the project
    // version by itself.
    EXPECT_EQ(info.GetVersionInfo(3), PELMORA_VERSION_TEXT ".0");
    EXPECT_EQ(info.GetVersionInfo(1), "Brelvane");
    EXPECT_EQ(info.GetVersionInfo(9), "Pelmora");
    EXPECT_TRUE(info.GetVersionInfo(5).endsWith(" Brelvane"));
    EXPECT_TRUE(info.GetVersionInfo(5).startsWith("(C) "));
}

TEST(kAppInfo, EntriesByNumber) {
    const VersionTable::TEntry block[] = {
        {"FileVersion", "1.2.3.4"}, {"ProductVersion", "9.9"}, {"LegalTrademarks", "TM"}, {"Comments", "c"}};
    const TkAppInfo info(block, 0x03A40411u);
    EXPECT_EQ(info.GetVersionInfo(3), "1.2.3.4");
    EXPECT_EQ(info.GetVersionInfo(10), "9.9");
    // The entry differs from the lookup name in the case of one letter, so names must match
    // regardless of case.
    EXPECT_EQ(info.GetVersionInfo(6), "TM");  // looked up as "LegalTradeMarks"
    EXPECT_EQ(info.GetVersionInfo(0), "c");
    EXPECT_EQ(info.GetVersionInfo(5), "");  // not in the block
    for (const int number : {11, 12, -1})
        EXPECT_EQ(info.GetVersionInfo(number), "") << number;
}

TEST(kAppInfo, NoBlockRaises) {
    // A try block instead of EXPECT_THROW, because the message text is checked too.
    try {
        TkAppInfo info(std::span<const VersionTable::TEntry>(), VersionTable::Translation);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "バージョン情報を取得できません");
    }
}

}  // namespace
