#pragma once

#include <QString>

// A colour as the settings keep it: 0x00BBGGRR for a colour of its own, 0xFF0000nn for system
// colour nn, and the two special values clNone and clDefault.
using TColor = qint32;

namespace Colors {
constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0xFF000000u | static_cast<quint32>(index));
}
constexpr bool IsSystemColor(TColor color) {
    return (static_cast<quint32>(color) & 0xFF000000u) == 0xFF000000u;
}
constexpr int SystemColorIndex(TColor color) {
    return static_cast<int>(static_cast<quint32>(color) & 0xFFu);
}
constexpr TColor Rgb(int r, int g, int b) {
    return static_cast<TColor>((b << 16) | (g << 8) | r);
}

constexpr TColor clBlack = Rgb(0, 0, 0);
constexpr TColor clWhite = Rgb(255, 255, 255);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnText = SystemColor(18);
}  // namespace Colors

// Font styles as bits of TFontDescription::Style.
enum class TFontStyle { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };
using TFontStyles = quint8;
constexpr TFontStyles StyleBit(TFontStyle style) {
    return static_cast<TFontStyles>(1u << static_cast<int>(style));
}

// A font as the settings hold it, without a display. An empty name and a size of 0 stand for the
// user interface's default face and size.
struct TFontDescription {
    static constexpr int DEFAULT_CHARSET = 1;

    int Charset = DEFAULT_CHARSET;
    TColor Color = Colors::clWindowText;
    QString Name;
    int Size = 0;  // points
    TFontStyles Style = 0;

    bool operator==(const TFontDescription&) const = default;
};
