/*
 * Bridges the differences between the Unicode characters that code page 932 uses for some JIS
 * symbols and those of the standard JIS mapping. Inbound turns decoded text to the 932 forms.
 * Outbound prepares text for encoding and picks its replacement table by target code page; code
 * pages without a table get the text back unchanged.
 */
#include "text/MappingFix.h"

namespace MappingFix {
namespace {

bool IsJisOutbound(quint16 codePage) {
    return codePage == 20932 || codePage == 50220 || codePage == 50221 || codePage == 50222 ||
           codePage == 51932;
}

// Every character replaced here, and its replacement, is a single UTF-16 unit, so text can be
// fixed unit by unit and in place; surrogates pass through unchanged.
char32_t InboundOf(char16_t c) {
    switch (c) {
        case 0x2016:
            return 0x2225;
        case 0x00A2:
            return 0xFFE0;
        case 0x00A3:
            return 0xFFE1;
        case 0x00AC:
            return 0xFFE2;
        case 0x2014:
            return 0x2015;
        case 0x203E:
            return 0xFFE3;
        case 0x2212:
            return 0xFF0D;
        case 0x301C:
            return 0xFF5E;
        default:
            return c;
    }
}

// Replaces four kanji that JIS X 0208 lacks with the variant forms it has. U+20B9F lies beyond
// U+FFFF, which is why the outbound functions take whole code points.
char32_t KanjiVariant(char32_t c) {
    switch (c) {
        case 0x525D:
            return 0x5265;
        case 0x5861:
            return 0x586B;
        case 0x9830:
            return 0x982C;
        case 0x20B9F:
            return 0x53F1;
        default:
            return c;
    }
}

// Replacements shared by both outbound fixes.
char32_t CommonOutbound(char32_t c) {
    switch (c) {
        case 0x2011:
        case 0x2012:
        case 0x2013:
            return 0x002D;
        case 0x2014:
            return 0x2015;
        case 0x203E:
            return 0xFFE3;
        default:
            return KanjiVariant(c);
    }
}

// Gathers the small hyphens and the minus sign on the full-width hyphen-minus, the form 932 can
// encode.
char32_t Cp932Outbound(char32_t c) {
    switch (c) {
        case 0xFE58:
        case 0xFE63:
        case 0x2212:
            return 0xFF0D;
        default:
            return CommonOutbound(c);
    }
}

// Mostly the reverse of InboundOf: U+FF5E goes back to U+301C. U+2015 and U+FFE3 stay as they are,
// so those two inbound changes are not undone.
char32_t JisOutbound(char32_t c) {
    switch (c) {
        case 0xFFE1:
            return 0x00A3;
        case 0xFFE2:
            return 0x00AC;
        case 0xFFE0:
            return 0x00A2;
        case 0xFF0D:
        case 0xFE63:
        case 0xFE58:
            return 0x2212;
        case 0xFF5E:
            return 0x301C;
        case 0x2225:
            return 0x2016;
        default:
            return CommonOutbound(c);
    }
}

}  // namespace

bool HasInbound(quint16 codePage) {
    return IsJisOutbound(codePage) || codePage == 1200 || codePage == 1201 || codePage == 65001;
}

// Changes s in place from index from on, which must not be negative; a caller that appends decoded
// pieces can pass the old length to skip text already fixed.
void ApplyInbound(QString& s, qsizetype from) {
    const qsizetype n = s.size();
    const QChar* data = s.constData();
    qsizetype i = from;
    // Leave the string unshared (and uncopied) unless a character changes.
    while (i < n && InboundOf(data[i].unicode()) == data[i].unicode())
        ++i;
    if (i == n)
        return;
    // data() may detach the string and move its buffer, so from here on characters are read
    // through this pointer and not the earlier one.
    QChar* out = s.data();
    for (; i < n; ++i)
        out[i] = QChar(char16_t(InboundOf(out[i].unicode())));
}

QString Inbound(const QString& s, quint16 codePage) {
    QString result = s;
    if (HasInbound(codePage))
        ApplyInbound(result);
    return result;
}

QString Outbound(const QString& s, quint16 codePage) {
    char32_t (*fix)(char32_t) = codePage == 932           ? Cp932Outbound
                                : IsJisOutbound(codePage) ? JisOutbound
                                                          : nullptr;
    if (!fix)
        return s;
    QString result;
    // The result is never longer than the input: replacements are one unit each, and U+20B9F
    // shrinks from two units to one.
    result.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        // Joins a valid pair before the lookup. An unpaired surrogate goes through alone and comes
        // out unchanged.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        const char32_t fixed = fix(c);
        if (QChar::requiresSurrogates(fixed)) {
            result += QChar(QChar::highSurrogate(fixed));
            result += QChar(QChar::lowSurrogate(fixed));
        } else {
            result += QChar(char16_t(fixed));
        }
    }
    return result;
}

}  // namespace MappingFix
