#include "text/encoding/WindowsStringUtils.h"

#include <QHash>

#include "platform/Exception.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/HalfWidthKana.h"
#include "text/encoding/StringUtils.h"

namespace UtilityWindows {

namespace {

constexpr char16_t HalfWidthVoicedMark = 0xFF9E;
constexpr char16_t HalfWidthSemiVoicedMark = 0xFF9F;
constexpr char16_t CombiningVoicedMark = 0x3099;
constexpr char16_t CombiningSemiVoicedMark = 0x309A;
constexpr char16_t VoicedMark = 0x309B;
constexpr char16_t SemiVoicedMark = 0x309C;
constexpr char16_t IdeographicSpace = 0x3000;
// Distance from ASCII to its full-width form: "!" U+0021 + 0xFEE0 = U+FF01, and "~" U+007E gives
// U+FF5E. The space does not follow this rule and is mapped to U+3000 separately.
constexpr char16_t FullWidthOffset = 0xFEE0;

// Full-width katakana and marks to their half-width forms, from the compatibility decompositions.
const QHash<char16_t, char16_t>& HalfWidthKanaOf() {
    // Built once, on the first call, by turning the decompositions round: U+FF76 decomposes to
    // U+30AB, so the table maps U+30AB to U+FF76.
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> t;
        for (char16_t c = FirstHalfWidthKana; c <= LastHalfWidthKana; ++c) {
            const QString full = QChar(c).decomposition();
            if (full.size() == 1)
                t.insert(full[0].unicode(), c);
        }
        t.insert(CombiningVoicedMark, HalfWidthVoicedMark);
        t.insert(CombiningSemiVoicedMark, HalfWidthSemiVoicedMark);
        // The spacing marks U+309B and U+309C are not what the half-width marks decompose to, so
        // the loop does not supply them.
        t.insert(VoicedMark, HalfWidthVoicedMark);
        t.insert(SemiVoicedMark, HalfWidthSemiVoicedMark);
        return t;
    }();
    return table;
}

QString KanaRunToFullWidth(const QString& run) {
    // NFKC joins a base with the mark after it: U+FF76 U+FF9E becomes the single U+30AC. A mark
    // with no base to join stays a combining character, which the replacements below turn into its
    // spacing form: U+FF71 U+FF9E gives U+30A2 U+309B.
    QString full = run.normalized(QString::NormalizationForm_KC);
    full.replace(QChar(CombiningVoicedMark), QChar(VoicedMark));
    full.replace(QChar(CombiningSemiVoicedMark), QChar(SemiVoicedMark));
    return full;
}

QString ToFullWidth(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        if (IsHalfWidthKana(text[i].unicode())) {
            qsizetype end = i;
            while (end < text.size() && IsHalfWidthKana(text[end].unicode()))
                ++end;
            out += KanaRunToFullWidth(text.mid(i, end - i));
            i = end;
            continue;
        }
        const char16_t c = text[i++].unicode();
        if (c == u' ')
            out += QChar(IdeographicSpace);
        else if (c > 0x20 && c < 0x7F)
            out += QChar(char16_t(c + FullWidthOffset));
        else
            out += QChar(c);
    }
    return out;
}

QString ToHalfWidth(const QString& text) {
    const QHash<char16_t, char16_t>& kana = HalfWidthKanaOf();
    QString out;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == IdeographicSpace) {
            // U+3000 lies outside the full-width ASCII block, so the subtraction below would not
            // reach it.
            out += QLatin1Char(' ');
        } else if (c > 0xFF00 && c < 0xFF5F) {
            out += QChar(char16_t(c - FullWidthOffset));
        } else if (kana.contains(c)) {
            out += QChar(kana.value(c));
        } else {
            // A voiced katakana becomes its base and a separate sound mark.
            const QString parts = QString(ch).normalized(QString::NormalizationForm_D);
            // Both parts must be in the table: U+30AC splits into U+30AB and U+3099 and gives
            // U+FF76 U+FF9E. A voiced hiragana also splits in two, but its base has no half-width
            // form, so it stays whole.
            if (parts.size() == 2 && kana.contains(parts[0].unicode()) && kana.contains(parts[1].unicode())) {
                out += QChar(kana.value(parts[0].unicode()));
                out += QChar(kana.value(parts[1].unicode()));
            } else {
                out += ch;
            }
        }
    }
    return out;
}

QString ShiftKana(const QString& text, char16_t first, char16_t last, int offset) {
    QString out = text;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        // The iteration marks sit at the same distance in both blocks: 0x30A1 + 0x5C = U+30FD, and
        // 0x3041 + 0x5C = U+309D. Other characters, such as the long vowel mark U+30FC, pass
        // unchanged.
        if ((c >= first && c <= last) || c == first + 0x5C || c == first + 0x5D)  // plus the iteration marks
            ch = QChar(char16_t(c + offset));
    }
    return out;
}

}  // namespace

QString TStringUtils::Convert(const QString& text, quint32 mapFlags) {
    const bool lower = mapFlags & LCMAP_LOWERCASE, upper = mapFlags & LCMAP_UPPERCASE;
    const bool hiragana = mapFlags & LCMAP_HIRAGANA, katakana = mapFlags & LCMAP_KATAKANA;
    const bool half = mapFlags & LCMAP_HALFWIDTH, full = mapFlags & LCMAP_FULLWIDTH;
    if ((lower && upper) || (hiragana && katakana) || (half && full))
        return text;
    // Widening comes before the kana shifts, which know only full-width kana: with FULLWIDTH and
    // HIRAGANA, U+FF71 becomes U+30A2 and then U+3042.
    QString s = full ? ToFullWidth(text) : text;
    if (hiragana)
        s = ShiftKana(s, 0x30A1, 0x30F6, -0x60);
    if (katakana)
        s = ShiftKana(s, 0x3041, 0x3096, 0x60);
    // Narrowing comes after the shifts, so that hiragana turned into katakana can be narrowed too:
    // U+3042 becomes U+30A2 and then U+FF71.
    if (half)
        s = ToHalfWidth(s);
    if (lower)
        s = s.toLower();
    if (upper)
        s = s.toUpper();
    return s;
}

QByteArray TStringUtils::ToIEConv(const QByteArray& bytes, quint16 fromCodePage, quint16 toCodePage) {
    // Equal code pages return the bytes untouched, a byte-order mark included. The aliases are not
    // applied yet, so 20932 to 51932 still goes through the conversion.
    if (fromCodePage == toCodePage)
        return bytes;
    const auto alias = [](quint16 codePage) -> quint16 {
        return codePage == 20932 || codePage == 31000 ? 51932 : codePage;
    };
    QByteArray source = bytes;
    const QByteArray utf8Bom = TCodePage::GetInstance().GetPreamble(65001);
    if (fromCodePage == 65001 && source.startsWith(utf8Bom))
        source.remove(0, utf8Bom.size());
    // Empty input, or input that was only a byte-order mark, is a valid empty result and must not
    // reach the exception below.
    if (source.isEmpty())
        return source;
    // The leading :: is needed: inside this namespace the bare name means the class defined here,
    // not the global one.
    const QByteArray converted = ::TStringUtils::UnicodeToAnsi(
        ::TStringUtils::ToUnicode(source, alias(fromCodePage)), alias(toCodePage));
    if (converted.isEmpty())
        throw Exception(QStringLiteral("IEコンポーネントによる変換に失敗しました。"));
    return converted;
}

}  // namespace UtilityWindows
