/*
 * Checks the conversions between the program's own font descriptions and colour values and Qt's
 * QFont, QColor and QPalette. Fonts and plain colours are converted in both directions, symbolic
 * colours are resolved through a palette, and a description is applied to a widget. The charset
 * names depend on the fonts installed, so that test works out its expectation at run time.
 */
#include "ui/common/FontAdapter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

#include "support/QtPrinters.h"
#include "text/strings/FontUtility.h"

namespace {

TEST(FontAdapterTest, DescriptionsBecomeQtFontsAndBack) {
    TFontDescription description;
    description.Name = QStringLiteral("Noto Sans CJK JP");
    description.Size = 11;
    // Style is a set of bits. With two set and two left out, the checks below notice a lost bit as
    // well as a stray one.
    description.Style = StyleBit(TFontStyle::fsBold) | StyleBit(TFontStyle::fsStrikeOut);
    description.Color = Colors::Rgb(1, 2, 3);
    description.Charset = 128;
    const QFont font = TFontAdapter::ToQFont(description);
    EXPECT_EQ(font.family(), description.Name);
    EXPECT_EQ(font.pointSize(), 11);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_FALSE(font.italic());
    EXPECT_FALSE(font.underline());
    // A QFont holds neither colour nor charset, so both are passed back in; the comparison then
    // shows that name, size and style survived the round trip.
    EXPECT_EQ(TFontAdapter::FromQFont(font, description.Color, description.Charset), description);

    // A description left at its defaults falls back to the application font for family and size.
    const QFont defaults = TFontAdapter::ToQFont(TFontDescription{});
    EXPECT_EQ(defaults.family(), QApplication::font().family());
    EXPECT_EQ(defaults.pointSize(), QApplication::font().pointSize());
}

TEST(FontAdapterTest, ColoursComeFromValuesOrThePalette) {
    // Each role has its own colour, so a symbolic colour mapped to the wrong role is noticed.
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(10, 20, 30));
    palette.setColor(QPalette::Button, QColor(40, 50, 60));
    palette.setColor(QPalette::Base, QColor(70, 80, 90));
    EXPECT_EQ(TFontAdapter::ToQColor(Colors::Rgb(0, 0x80, 0xFF), palette), QColor(0, 0x80, 0xFF));
    EXPECT_EQ(TFontAdapter::ToQColor(Colors::clWindowText, palette), QColor(10, 20, 30));
    EXPECT_EQ(TFontAdapter::ToQColor(Colors::clBtnFace, palette), QColor(40, 50, 60));
    EXPECT_EQ(TFontAdapter::ToQColor(Colors::clWindow, palette), QColor(70, 80, 90));
    // No colour is expressed as full transparency, so the alpha value alone is checked.
    EXPECT_EQ(TFontAdapter::ToQColor(Colors::clNone, palette).alpha(), 0);
    EXPECT_EQ(TFontAdapter::FromQColor(QColor(1, 2, 3)), Colors::Rgb(1, 2, 3));
    // The text form runs blue, green, red: in $00FF8000 blue is FF, green 80 and red 00, which
    // equals QColor(0, 0x80, 0xFF).
    EXPECT_EQ(TFontAdapter::FromQColor(QColor(0, 0x80, 0xFF)),
              TFontUtility::StringToColor(QStringLiteral("$00FF8000")));

    QLabel label;
    TFontDescription red;
    red.Color = Colors::Rgb(255, 0, 0);
    red.Size = 15;
    TFontAdapter::ApplyFont(label, red);
    // The text colour has to travel through the palette, and WindowText is the role a QLabel draws
    // its text with.
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label.font().pointSize(), 15);
}

TEST(FontAdapterTest, CharsetTextNamesTheScriptOfInstalledFonts) {
    // Qt's name for the script is expected if a Japanese font is installed, else the constant's
    // name, so the test holds on machines of both kinds.
    const QString japanese = QFontDatabase::families(QFontDatabase::Japanese).isEmpty()
                                 ? QStringLiteral("SHIFTJIS_CHARSET")
                                 : QFontDatabase::writingSystemName(QFontDatabase::Japanese);
    EXPECT_EQ(TFontAdapter::GetCharsetText(128), japanese);
    EXPECT_EQ(TFontAdapter::GetCharsetText(77), QStringLiteral("MAC_CHARSET"));
    EXPECT_EQ(TFontAdapter::GetCharsetText(5), QString());
}

}  // namespace
