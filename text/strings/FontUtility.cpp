#include "text/strings/FontUtility.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/Exception.h"
#include "text/ini/CommaText.h"
#include "text/strings/ArgsParser.h"

namespace {

using Colors::Rgb;
using Colors::SystemColor;

struct TNamedColor {
    const char* Name;
    TColor Color;
};

// The colour constants whose names the text form uses.
constexpr TNamedColor NamedColors[] = {
    {"clBlack", Rgb(0, 0, 0)},
    {"clMaroon", Rgb(128, 0, 0)},
    {"clGreen", Rgb(0, 128, 0)},
    {"clOlive", Rgb(128, 128, 0)},
    {"clNavy", Rgb(0, 0, 128)},
    {"clPurple", Rgb(128, 0, 128)},
    {"clTeal", Rgb(0, 128, 128)},
    {"clGray", Rgb(128, 128, 128)},
    {"clSilver", Rgb(192, 192, 192)},
    {"clRed", Rgb(255, 0, 0)},
    {"clLime", Rgb(0, 255, 0)},
    {"clYellow", Rgb(255, 255, 0)},
    {"clBlue", Rgb(0, 0, 255)},
    {"clFuchsia", Rgb(255, 0, 255)},
    {"clAqua", Rgb(0, 255, 255)},
    {"clWhite", Rgb(255, 255, 255)},
    {"clMoneyGreen", Rgb(192, 220, 192)},
    {"clSkyBlue", Rgb(166, 202, 240)},
    {"clCream", Rgb(255, 251, 240)},
    {"clMedGray", Rgb(160, 160, 164)},
    {"clActiveBorder", SystemColor(10)},
    {"clActiveCaption", SystemColor(2)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clBackground", SystemColor(1)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnHighlight", SystemColor(20)},
    {"clBtnShadow", SystemColor(16)},
    {"clBtnText", SystemColor(18)},
    {"clCaptionText", SystemColor(9)},
    {"clDefault", Colors::clDefault},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clGrayText", SystemColor(17)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clHotLight", SystemColor(26)},
    {"clInactiveBorder", SystemColor(11)},
    {"clInactiveCaption", SystemColor(3)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clInfoBk", SystemColor(24)},
    {"clInfoText", SystemColor(23)},
    {"clMenu", SystemColor(4)},
    {"clMenuBar", SystemColor(30)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuText", SystemColor(7)},
    {"clNone", Colors::clNone},
    {"clScrollBar", SystemColor(0)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clWindowText", SystemColor(8)},
};

constexpr std::pair<quint8, const char*> CharsetNames[] = {
    {0, "ANSI_CHARSET"},          {1, "DEFAULT_CHARSET"},   {2, "SYMBOL_CHARSET"},    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},    {129, "HANGEUL_CHARSET"}, {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"}, {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"},      {186, "BALTIC_CHARSET"},  {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},
    {238, "EASTEUROPE_CHARSET"},
};

constexpr std::array<TFontStyle, 4> Styles = {TFontStyle::fsBold, TFontStyle::fsItalic,
                                              TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};

[[noreturn]] void RaiseNotInteger(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' は有効な整数値ではありません").arg(text));
}

}  // namespace

qint32 TFontUtility::StrToInt(const QString& text) {
    QString digits = text.trimmed();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        digits.remove(0, 1);
        base = 16;
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits.remove(0, 2);
        base = 16;
    }
    const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [base](QChar c) {
        return c.unicode() < 0x80 && (base == 16 ? isxdigit(c.unicode()) : isdigit(c.unicode()));
    });
    bool ok = false;
    const qint64 value = allDigits && (base == 10 || digits.size() <= 8) ? digits.toLongLong(&ok, base) : 0;
    if (!ok)
        RaiseNotInteger(text);
    if (base == 16) {  // hexadecimal gives the 32 bits as they are
        const quint32 bits = static_cast<quint32>(value);
        return static_cast<qint32>(negative ? 0u - bits : bits);
    }
    const qint64 signedValue = negative ? -value : value;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        RaiseNotInteger(text);
    return static_cast<qint32>(signedValue);
}

QString TFontUtility::ColorToString(TColor color) {
    for (const TNamedColor& named : NamedColors) {
        if (named.Color == color)
            return QString::fromLatin1(named.Name);
    }
    return QStringLiteral("$%1").arg(static_cast<quint32>(color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor TFontUtility::StringToColor(const QString& text) {
    for (const TNamedColor& named : NamedColors) {
        if (text.compare(QLatin1String(named.Name), Qt::CaseInsensitive) == 0)
            return named.Color;
    }
    return StrToInt(text);
}

QString TFontUtility::FontToStr(const std::optional<TFontDescription>& font) {
    if (!font)
        return QString();
    return CommaText::Join({QStringLiteral("-charset:%1").arg(font->Charset),
                            QStringLiteral("-color:%1").arg(ColorToString(font->Color)),
                            QStringLiteral("-name:%1").arg(font->Name),
                            QStringLiteral("-size:%1").arg(font->Size),
                            QStringLiteral("-style:%1").arg(font->Style)});
}

TFontDescription TFontUtility::StrToFont(const QString& text) {
    TArgsParser args;
    for (const QString& item : CommaText::Split(text))
        args.Add(item);
    TFontDescription font;
    if (const QString value = args.Get(QStringLiteral("charset")); !value.isEmpty())
        font.Charset = StrToInt(value) & 0xFF;
    if (const QString value = args.Get(QStringLiteral("color")); !value.isEmpty())
        font.Color = StringToColor(value);
    if (const QString value = args.Get(QStringLiteral("name")); !value.isEmpty())
        font.Name = value;
    if (const QString value = args.Get(QStringLiteral("size")); !value.isEmpty())
        font.Size = StrToInt(value);
    if (const QString value = args.Get(QStringLiteral("style")); !value.isEmpty())
        font.Style = static_cast<TFontStyles>(StrToInt(value) & 0x0F);
    return font;
}

QString TFontUtility::GetCharsetText(quint8 charSet) {
    for (const auto& [number, name] : CharsetNames) {
        if (number == charSet)
            return QString::fromLatin1(name);
    }
    return QString();
}

QString TFontUtility::GetStylesText(TFontStyles fontStyles) {
    QStringList texts;
    for (const TFontStyle style : Styles) {
        if (fontStyles & StyleBit(style))
            texts.append(GetStyleText(style));
    }
    return CommaText::Join(texts);
}

QString TFontUtility::GetStyleText(TFontStyle fontStyle) {
    switch (fontStyle) {
        case TFontStyle::fsBold:
            return QStringLiteral("太字");
        case TFontStyle::fsItalic:
            return QStringLiteral("斜体");
        case TFontStyle::fsUnderline:
            return QStringLiteral("下線");
        case TFontStyle::fsStrikeOut:
            return QStringLiteral("打ち消し線");
    }
    throw EArgumentException(QStringLiteral("不明なフォントのスタイル特性です"));
}
