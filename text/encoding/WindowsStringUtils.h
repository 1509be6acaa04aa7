#pragma once

#include <QByteArray>
#include <QString>

// Locale mapping of text and code-page conversion of bytes, as the desktop helpers know them.
namespace UtilityWindows {

class TStringUtils {
public:
    // Mapping flags; combine one of each pair at most.
    static constexpr quint32 LCMAP_LOWERCASE = 0x00000100;
    static constexpr quint32 LCMAP_UPPERCASE = 0x00000200;
    static constexpr quint32 LCMAP_HIRAGANA = 0x00100000;
    static constexpr quint32 LCMAP_KATAKANA = 0x00200000;
    static constexpr quint32 LCMAP_HALFWIDTH = 0x00400000;
    static constexpr quint32 LCMAP_FULLWIDTH = 0x00800000;

    // Maps the text: letter case; hiragana to katakana and back; ASCII, the space and katakana
    // between half and full width (half-width voiced pairs become one full-width character). Flags
    // that name two opposite mappings, or none known, leave the text unchanged.
    static QString Convert(const QString& text, quint32 mapFlags);

    // Re-encodes bytes from one code page to another (20932 and 31000 taken as 51932; a UTF-8
    // byte-order mark dropped). Raises Exception "IEコンポーネントによる変換に失敗しました。" when
    // bytes convert to nothing.
    static QByteArray ToIEConv(const QByteArray& bytes, quint16 fromCodePage, quint16 toCodePage);
};

}  // namespace UtilityWindows
