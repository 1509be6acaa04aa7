/*
 * Converts font descriptions to a comma text of switches and back with TFontUtility. FontToStr and
 * StrToFont are tested as inverses first, then StrToFont on looser hand-written text, and last the
 * helpers for numbers, colours, styles and charsets.
 */
#include "text/strings/FontUtility.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "support/QtPrinters.h"

namespace {

TFontDescription Font(const QString& name, int size, TColor color, int charset, TFontStyles style) {
    TFontDescription font;
    font.Name = name;
    font.Size = size;
    font.Color = color;
    font.Charset = charset;
    font.Style = style;
    return font;
}

// Each style is one bit, so styles combine with |: Bold is 1 and StrikeOut 8, which gives the
// "-style:9" expected below.
constexpr TFontStyles Bold = StyleBit(TFontStyle::fsBold);
constexpr TFontStyles Italic = StyleBit(TFontStyle::fsItalic);
constexpr TFontStyles Underline = StyleBit(TFontStyle::fsUnderline);
constexpr TFontStyles StrikeOut = StyleBit(TFontStyle::fsStrikeOut);

TEST(FontUtilityTest, FontToStrWritesTheFiveItems) {
    EXPECT_EQ(TFontUtility::FontToStr(Font("Tahoma", 9, Colors::clWindowText, 1, 0)),
              QStringLiteral("-charset:1,-color:clWindowText,-name:Tahoma,-size:9,-style:0"));
    // An item with blanks is quoted as a whole, switch included. The colour puts blue in the
    // highest of its three bytes and red in the lowest, so red 0, green 0x80, blue 0xFF is written
    // as $00FF8000.
    EXPECT_EQ(
        TFontUtility::FontToStr(Font("MS UI Gothic", 12, Colors::Rgb(0, 0x80, 0xFF), 128, Bold | StrikeOut)),
        QStringLiteral("-charset:128,-color:$00FF8000,\"-name:MS UI Gothic\",-size:12,-style:9"));
    EXPECT_EQ(TFontUtility::FontToStr(std::nullopt), QString());
}

TEST(FontUtilityTest, StrToFontReadsBackWhatFontToStrWrote) {
    // These are the fonts most likely to get lost on the way: a name with quotes and a comma, an
    // empty name with size 0, a negative size, and a system colour without a name of its own.
    const TFontDescription fonts[] = {
        Font("Tahoma", 9, Colors::clWindowText, 1, 0),
        Font("MS UI Gothic", 12, Colors::Rgb(1, 2, 3), 128, Bold | Italic | Underline | StrikeOut),
        Font("游ゴシック \"Light\", x", 10, Colors::clNone, 0, Italic),
        Font("", 0, Colors::clDefault, 255, Underline),
        Font("Noto", -11, Colors::SystemColor(25), 134, 0),
    };
    for (const TFontDescription& font : fonts) {
        const QString text = TFontUtility::FontToStr(font);
        EXPECT_EQ(TFontUtility::StrToFont(text), font) << text.toStdString();
    }
}

TEST(FontUtilityTest, StrToFontChangesOnlyTheItemsGiven) {
    const TFontDescription defaults;
    EXPECT_EQ(TFontUtility::StrToFont(QString()), defaults);
    TFontDescription named = defaults;
    named.Name = QStringLiteral("Arial");
    EXPECT_EQ(TFontUtility::StrToFont(QStringLiteral("-name:Arial")), named);
    // Items without a value and unknown switches are passed over and leave the defaults in place.
    EXPECT_EQ(TFontUtility::StrToFont(QStringLiteral("-name:Arial,-size:,-color:,-other:5")), named);

    // The text mixes "/" and "-", letter case, and a blank in place of a comma. Style 257 is 256 +
    // 1, and the 1 is Bold.
    const TFontDescription font = TFontUtility::StrToFont(
        QStringLiteral("/SIZE:12 -Color:clred,-charset:128,-charset:1,-style:257,\"-name:A, B\""));
    EXPECT_EQ(font.Size, 12);
    EXPECT_EQ(font.Color, Colors::Rgb(255, 0, 0));
    EXPECT_EQ(font.Charset, 128);  // the first item of a key wins
    EXPECT_EQ(font.Style, Bold);   // the low bits of the number are the style set
    EXPECT_EQ(font.Name, QStringLiteral("A, B"));
    // A plain number is the colour value itself: 255 fills the lowest byte, which is red.
    EXPECT_EQ(TFontUtility::StrToFont(QStringLiteral("-color:255")).Color, Colors::Rgb(255, 0, 0));
    EXPECT_EQ(TFontUtility::StrToFont(QStringLiteral("-color:$FF000008")).Color, Colors::clWindowText);
}

TEST(FontUtilityTest, UnreadableNumbersAndColoursRaise) {
    // Unlike an empty value, one that is present but unreadable raises: trailing letters, a lone
    // "$" or "-", nine hex digits, full-width digits.
    for (const char* text : {"-size:abc", "-size:1x", "-size:99999999999", "-color:clNoSuch",
                             "-color:$123456789", "-charset:$", "-style:-", "-size:１２"})
        EXPECT_THROW(TFontUtility::StrToFont(QString::fromUtf8(text)), EConvertError) << text;
}

TEST(FontUtilityTest, NumbersAndColourTexts) {
    const struct {
        const char* text;
        qint32 value;
    } numbers[] = {{"12", 12},
                   {" -5 ", -5},
                   {"+7", 7},
                   {"$1f", 31},
                   {"0x10", 16},
                   {"$FFFFFFFF", -1},
                   {"-2147483648", INT32_MIN},
                   {"2147483647", INT32_MAX}};
    for (const auto& n : numbers)
        EXPECT_EQ(TFontUtility::StrToInt(QString::fromUtf8(n.text)), n.value) << n.text;
    // Decimal numbers must fit a signed 32-bit value, and this is one above the limit. Hex may use
    // all 32 bits, which is why $FFFFFFFF reads as -1 above.
    EXPECT_THROW(TFontUtility::StrToInt(QStringLiteral("2147483648")), EConvertError);
    EXPECT_THROW(TFontUtility::StrToInt(QString()), EConvertError);

    EXPECT_EQ(TFontUtility::ColorToString(Colors::clBtnFace), QStringLiteral("clBtnFace"));
    EXPECT_EQ(TFontUtility::ColorToString(Colors::Rgb(0xAB, 0xCD, 0xEF)), QStringLiteral("$00EFCDAB"));
    // 25 is 0x19; the system colour keeps 0xFF in its top byte and is written as a number when it
    // has no name.
    EXPECT_EQ(TFontUtility::ColorToString(Colors::SystemColor(25)), QStringLiteral("$FF000019"));
    EXPECT_EQ(TFontUtility::StringToColor(QStringLiteral("CLWINDOW")), Colors::clWindow);
}

TEST(FontUtilityTest, StyleAndCharsetTexts) {
    EXPECT_EQ(TFontUtility::GetStylesText(Bold | Underline), QStringLiteral("太字,下線"));
    EXPECT_EQ(TFontUtility::GetStylesText(StrikeOut | Italic | Bold | Underline),
              QStringLiteral("太字,斜体,下線,打ち消し線"));
    EXPECT_EQ(TFontUtility::GetStylesText(0), QString());
    try {
        // The four styles are numbered 0 to 3, so 4 is the first value outside them.
        TFontUtility::GetStyleText(static_cast<TFontStyle>(4));
        FAIL() << "no exception";
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("不明なフォントのスタイル特性です"));
    }
    EXPECT_EQ(TFontUtility::GetCharsetText(128), QStringLiteral("SHIFTJIS_CHARSET"));
    EXPECT_EQ(TFontUtility::GetCharsetText(238), QStringLiteral("EASTEUROPE_CHARSET"));
    EXPECT_EQ(TFontUtility::GetCharsetText(0), QStringLiteral("ANSI_CHARSET"));
    // An unknown charset gives an empty string, where an unknown style raises.
    EXPECT_EQ(TFontUtility::GetCharsetText(5), QString());
}

}  // namespace
