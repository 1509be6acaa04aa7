#pragma once

#include <QString>
#include <optional>

#include "text/strings/FontDescription.h"

// The one-line text form of a font and the display texts of its character set and styles.
class TFontUtility {
public:
    // The comma text of "-charset:", "-color:", "-name:", "-size:" and "-style:" items; empty for no font.
    static QString FontToStr(const std::optional<TFontDescription>& font);
    // A default font changed by the items present and not empty. Raises EConvertError for a number
    // or colour that cannot be read.
    static TFontDescription StrToFont(const QString& text);

    // The identifier of a character set ("SHIFTJIS_CHARSET"...); empty when unknown.
    static QString GetCharsetText(quint8 charSet);
    // The style texts in the order bold, italic, underline, strike-out, as comma text.
    static QString GetStylesText(TFontStyles fontStyles);
    // "太字", "斜体", "下線" or "打ち消し線"; raises EArgumentException for any other value.
    static QString GetStyleText(TFontStyle fontStyle);

    // The colour constant's name (e.g. "clWindowText") or "$" and eight hexadecimal digits.
    static QString ColorToString(TColor color);
    // A colour constant name (without regard to case) or a number (decimal, "$" or "0x"
    // hexadecimal). Raises EConvertError.
    static TColor StringToColor(const QString& text);
    // An integer as text: optional sign and decimal digits, or "$"/"0x" and up to eight hexadecimal
    // digits (taken as 32 bits). Raises EConvertError.
    static qint32 StrToInt(const QString& text);
};
