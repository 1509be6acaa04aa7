/*
 * Maps Japanese text between widths, kana and letter case with Convert, and re-encodes bytes from
 * one code page to another with ToIEConv.
 */
#include "text/encoding/WindowsStringUtils.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

using UtilityWindows::TStringUtils;

TEST(WindowsStringUtilsTest, ConvertMapsWidthKanaAndCase) {
    // Widening joins a kana with its sound mark, so ﾊﾟ (two characters) becomes パ (one), and
    // narrowing splits it again: lengths change. In ｱﾞﾞ neither mark can join ア, so both stay as
    // characters of their own. Both width flags together change nothing, just like no flags.
    const struct {
        const char* in;
        quint32 flags;
        const char* out;
    } cases[] = {
        {"Ab 1!~", TStringUtils::LCMAP_FULLWIDTH, "Ａｂ　１！～"},
        {"ﾊﾟﾝｶﾞｷﾞｳﾞ", TStringUtils::LCMAP_FULLWIDTH, "パンガギヴ"},
        {"ｱﾞﾞ｡ｰ", TStringUtils::LCMAP_FULLWIDTH, "ア゛゛。ー"},
        {"パンガ。ー", TStringUtils::LCMAP_HALFWIDTH, "ﾊﾟﾝｶﾞ｡ｰ"},
        {"Ａｂ　１！", TStringUtils::LCMAP_HALFWIDTH, "Ab 1!"},
        {"カタカナヽ", TStringUtils::LCMAP_HIRAGANA, "かたかなゝ"},
        {"ひらがなゞ", TStringUtils::LCMAP_KATAKANA, "ヒラガナヾ"},
        {"ｶﾀ", TStringUtils::LCMAP_FULLWIDTH | TStringUtils::LCMAP_HIRAGANA, "かた"},
        {"かな", TStringUtils::LCMAP_HALFWIDTH | TStringUtils::LCMAP_KATAKANA, "ｶﾅ"},
        {"abcａ", TStringUtils::LCMAP_UPPERCASE, "ABCＡ"},
        {"ABC", TStringUtils::LCMAP_LOWERCASE, "abc"},
        {"aｶ", TStringUtils::LCMAP_HALFWIDTH | TStringUtils::LCMAP_FULLWIDTH, "aｶ"},
        {"aｶ", 0, "aｶ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStringUtils::Convert(QString::fromUtf8(c.in), c.flags), QString::fromUtf8(c.out)) << c.in;
}

TEST(WindowsStringUtilsTest, ToIEConvLeavesEqualCodePagesAndEmptyInputAlone) {
    // With equal pages even the stray 0xFF must come back as it was.
    const QByteArray bytes("\x82\xA0\xFF", 3);
    EXPECT_EQ(TStringUtils::ToIEConv(bytes, 932, 932), bytes);
    EXPECT_EQ(TStringUtils::ToIEConv(QByteArray(), 65001, 932), QByteArray());
    // A mark with no text behind it counts as empty text.
    EXPECT_EQ(TStringUtils::ToIEConv(QByteArray("\xEF\xBB\xBF"), 65001, 932), QByteArray());
}

TEST(WindowsStringUtilsTest, ToIEConvReencodesBetweenCodePages) {
    // あ: UTF-8 E3 81 82, Shift_JIS/CP932 82 A0, EUC-JP A4 A2.
    EXPECT_EQ(TStringUtils::ToIEConv(QByteArray("\xE3\x81\x82"), 65001, 932), QByteArray("\x82\xA0"));
    EXPECT_EQ(TStringUtils::ToIEConv(QByteArray("\xEF\xBB\xBF\xE3\x81\x82"), 65001, 932),
              QByteArray("\x82\xA0"));
    EXPECT_EQ(TStringUtils::ToIEConv(QByteArray("\x82\xA0"), 932, 20932), QByteArray("\xA4\xA2"));
    // Page 31000 reads A4 A2 as あ, the same EUC-JP bytes that page 20932 writes above.
    EXPECT_EQ(TStringUtils::ToIEConv(QByteArray("\xA4\xA2"), 31000, 65001), QByteArray("\xE3\x81\x82"));
}

}  // namespace
