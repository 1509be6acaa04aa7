#include "ui/common/FontAdapter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>
#include <utility>

#include "text/strings/FontUtility.h"

namespace {

// The group matters as much as the role: indices 2 and 3 share Highlight and differ only in Active
// and Inactive.
struct TSystemColorRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// System colour index -> the palette colour that plays its part.
TSystemColorRole RoleOf(int index) {
    constexpr QPalette::ColorGroup A = QPalette::Active, I = QPalette::Inactive, D = QPalette::Disabled;
    switch (index) {
        case 0:
            return {A, QPalette::Button};  // scroll bar
        case 1:
            return {A, QPalette::Window};  // desktop
        case 2:
            return {A, QPalette::Highlight};  // active caption
        case 3:
            return {I, QPalette::Highlight};  // inactive caption
        case 4:
            return {A, QPalette::Window};  // menu
        case 5:
            return {A, QPalette::Base};  // window
        case 6:
            return {A, QPalette::Shadow};  // window frame
        case 7:
            return {A, QPalette::WindowText};  // menu text
        case 8:
            return {A, QPalette::Text};  // window text
        case 9:
            return {A, QPalette::HighlightedText};  // caption text
        case 10:
            return {A, QPalette::Mid};  // active border
        case 11:
            return {I, QPalette::Mid};  // inactive border
        case 12:
            return {A, QPalette::Dark};  // application work space
        case 13:
            return {A, QPalette::Highlight};  // highlight
        case 14:
            return {A, QPalette::HighlightedText};  // highlight text
        case 15:
            return {A, QPalette::Button};  // button face
        case 16:
            return {A, QPalette::Dark};  // button shadow
        case 17:
            return {D, QPalette::Text};  // grey text
        case 18:
            return {A, QPalette::ButtonText};  // button text
        case 19:
            return {I, QPalette::HighlightedText};  // inactive caption text
        case 20:
            return {A, QPalette::Light};  // button highlight
        case 21:
            return {A, QPalette::Shadow};  // 3D dark shadow
        case 22:
            return {A, QPalette::Midlight};  // 3D light
        case 23:
            return {A, QPalette::ToolTipText};  // info text
        case 24:
            return {A, QPalette::ToolTipBase};  // info background
        case 26:
            return {A, QPalette::Link};  // hot light
        case 27:
            return {A, QPalette::Highlight};  // gradient active caption
        case 28:
            return {I, QPalette::Highlight};  // gradient inactive caption
        case 29:
            return {A, QPalette::Highlight};  // menu highlight
        case 30:
            return {A, QPalette::Window};  // menu bar
        // An index without a case, such as 25, takes the active text colour, so a lookup always
        // gives a colour.
        default:
            return {A, QPalette::Text};
    }
}

// Numbers may share a script, as 129 and 130 do; a number without a row falls to the identifier in
// GetCharsetText.
constexpr std::pair<quint8, QFontDatabase::WritingSystem> CharsetScripts[] = {
    {0, QFontDatabase::Latin},
    {2, QFontDatabase::Symbol},
    {128, QFontDatabase::Japanese},
    {129, QFontDatabase::Korean},
    {130, QFontDatabase::Korean},
    {134, QFontDatabase::SimplifiedChinese},
    {136, QFontDatabase::TraditionalChinese},
    {161, QFontDatabase::Greek},
    {163, QFontDatabase::Vietnamese},
    {177, QFontDatabase::Hebrew},
    {178, QFontDatabase::Arabic},
    {204, QFontDatabase::Cyrillic},
    {222, QFontDatabase::Thai},
};

}  // namespace

// Starts from the application font, so an empty name or a size of 0 or less keeps that font's
// family or size. The four styles are set either way: a bold application font turns normal when
// fsBold is missing.
QFont TFontAdapter::ToQFont(const TFontDescription& font) {
    QFont qfont = QGuiApplication::font();
    if (!font.Name.isEmpty())
        qfont.setFamilies({font.Name});
    if (font.Size > 0)
        qfont.setPointSize(font.Size);
    qfont.setBold(font.Style & StyleBit(TFontStyle::fsBold));
    qfont.setItalic(font.Style & StyleBit(TFontStyle::fsItalic));
    qfont.setUnderline(font.Style & StyleBit(TFontStyle::fsUnderline));
    qfont.setStrikeOut(font.Style & StyleBit(TFontStyle::fsStrikeOut));
    return qfont;
}

// QFont holds neither a colour nor a charset number, so the caller supplies both.
TFontDescription TFontAdapter::FromQFont(const QFont& font, TColor color, int charset) {
    TFontDescription description;
    description.Charset = charset;
    description.Color = color;
    description.Name = font.family();
    // pointSize() is -1 for a font sized in pixels; QFontInfo then gives the point size of the
    // font really used.
    description.Size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    description.Style = static_cast<TFontStyles>((font.bold() ? StyleBit(TFontStyle::fsBold) : 0) |
                                                 (font.italic() ? StyleBit(TFontStyle::fsItalic) : 0) |
                                                 (font.underline() ? StyleBit(TFontStyle::fsUnderline) : 0) |
                                                 (font.strikeOut() ? StyleBit(TFontStyle::fsStrikeOut) : 0));
    return description;
}

QColor TFontAdapter::ToQColor(TColor color, const QPalette& palette) {
    // The two special values are tested first and so never reach RoleOf.
    if (color == Colors::clNone)
        return QColor(Qt::transparent);
    if (color == Colors::clDefault)
        return palette.color(QPalette::Active, QPalette::Text);
    if (Colors::IsSystemColor(color)) {
        const TSystemColorRole role = RoleOf(Colors::SystemColorIndex(color));
        return palette.color(role.group, role.role);
    }
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    const auto bits = static_cast<quint32>(color);
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

TColor TFontAdapter::FromQColor(const QColor& color) {
    // Alpha is not carried: clNone turned into Qt::transparent comes back as black.
    const QColor rgb = color.toRgb();
    return Colors::Rgb(rgb.red(), rgb.green(), rgb.blue());
}

QString TFontAdapter::GetCharsetText(quint8 charSet) {
    for (const auto& [number, script] : CharsetScripts) {
        // A script with no installed font is passed over: 128 is named by its script only when
        // some font covers Japanese, else the loop runs out and the identifier is used.
        if (number == charSet && !QFontDatabase::families(script).isEmpty())
            return QFontDatabase::writingSystemName(script);
    }
    return TFontUtility::GetCharsetText(charSet);
}

void TFontAdapter::ApplyFont(QWidget& widget, const TFontDescription& font) {
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    // Resolved before the palette is changed, as clDefault and system colours are read from it.
    const QColor text = ToQColor(font.Color, palette);
    // Some widgets draw with Text and others with WindowText, so both are set; without a group,
    // setColor covers active, inactive and disabled alike.
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    widget.setPalette(palette);
}
