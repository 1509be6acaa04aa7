/*
 * Checks that version entries are looked up by an enum key and that the key texts match the names
 * used in a version block. An entry without a value reads as an empty string.
 */
#include "text/system/AppInfo.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "support/QtPrinters.h"
#include "text/system/VersionTable.h"

namespace {

using Key = TAppInfo::TVerResourceKey;

TEST(AppInfoTest, EntriesComeFromTheBuildsVersionTable) {
    EXPECT_EQ(TAppInfo::GetVersionInfo(Key::vrFileVersion), QStringLiteral(PELMORA_FILE_VERSION));
    EXPECT_EQ(TAppInfo::GetVersionInfo(Key::vrLegalTrademarks), QString());  // table key "LegalTrademarks"
    EXPECT_EQ(TAppInfo::GetVersionInfo(Key::vrProductName), QStringLiteral("Pelmora"));
    EXPECT_EQ(TAppInfo::GetVersionInfo(Key::vrCompanyName), QStringLiteral(PELMORA_COMPANY_NAME));
    EXPECT_EQ(TAppInfo::GetVersionInfo(Key::vrSpecialBuild), QString());
    // A key outside the enum also gives an empty string, so callers need no range check.
    EXPECT_EQ(TAppInfo::GetVersionInfo(static_cast<Key>(99)), QString());
}

TEST(AppInfoTest, KeyTextsAreTheVersionBlockKeys) {
    const QStringList keys = {"Comments",     "CompanyName",    "FileDescription", "FileVersion",
                              "InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename",
                              "PrivateBuild", "ProductName",    "ProductVersion",  "SpecialBuild"};
    // The index is cast to the key, so the list must follow the enum's order, starting at 0.
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(TAppInfo::KeyText(static_cast<Key>(i)), keys[i]);
}

}  // namespace
