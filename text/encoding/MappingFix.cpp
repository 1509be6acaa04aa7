/*
 * Replaces characters for which the JIS tables and code page 932 use different Unicode code
 * points: inbound on decoded text, outbound on text about to be encoded. Each direction is a
 * switch that returns its argument when nothing applies; the two outbound tables try their own
 * cases first, then fall through to shared ones. Outbound first consults a bit set derived from
 * the same tables, so a new case needs no second entry elsewhere. Both directions leave a string
 * shared until the first character that really changes.
 */
#include "text/encoding/MappingFix.h"

#include <algorithm>
#include <array>

namespace MappingFix {
namespace {

// Pages that take the JIS table on output. Code page 932 is not among them: it has its own
// outbound table and gets no inbound fix.
bool IsJisOutbound(quint16 codePage) {
    return codePage == 20932 || codePage == 50220 || codePage == 50221 || codePage == 50222 ||
           codePage == 51932;
}

// Each replacement lies in the BMP, which lets callers narrow the result to one UTF-16 unit. No
// replacement is itself a case here, so fixing a text twice gives the same as fixing it once.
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

// 0x20B9F is the one case beyond the BMP: it arrives as the pair D842 DF9F and leaves as the
// single unit 53F1, so the outbound fix must work on whole characters, not units.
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
    // Reached only for characters the page's own table did not take. The three dashes all become a
    // plain hyphen-minus, so the change cannot be undone on reading.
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

// The first cases reverse InboundOf, for example 0xFF5E back to 0x301C. 0x2014 and 0x203E are not
// reversed: CommonOutbound sends them the same way as the inbound fix.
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

// The UTF-16 units at which a fix may apply: those the fix changes, and every high surrogate (it may
// start a pair that changes). One bit each, so that unchanged text is a table look-up per unit.
class TChangeSet {
public:
    explicit TChangeSet(char32_t (*fix)(char32_t)) {
        // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop. Unit
        // 0x2225 sets bit 37 of word 136.
        for (char32_t c = 0; c < 0x10000; ++c)
            if (QChar::isHighSurrogate(c) || fix(c) != c)
                FBits[c >> 6] |= quint64(1) << (c & 63);
    }
    bool MayChange(char16_t c) const { return (FBits[c >> 6] >> (c & 63)) & 1; }

private:
    std::array<quint64, 0x10000 / 64> FBits{};
};

// Both sets are built once, on the first call, and then shared by all threads. A further fix
// function would need its own set here, as anything but Cp932Outbound gets the JIS one.
const TChangeSet& ChangeSetOf(char32_t (*fix)(char32_t)) {
    static const TChangeSet cp932(Cp932Outbound);
    static const TChangeSet jis(JisOutbound);
    return fix == Cp932Outbound ? cp932 : jis;
}

}  // namespace

char16_t InboundChar(char16_t c) {
    return char16_t(InboundOf(c));
}

// The Unicode pages are fixed on input only, since Outbound has no table for them: 0x301C read
// from UTF-8 becomes 0xFF5E and is written back as 0xFF5E.
bool HasInbound(quint16 codePage) {
    return IsJisOutbound(codePage) || codePage == 1200 || codePage == 1201 || codePage == 65001;
}

void ApplyInbound(QString& s, qsizetype from) {
    const qsizetype n = s.size();
    const QChar* data = s.constData();
    qsizetype i = from;
    // Leave the string unshared (and uncopied) unless a character changes.
    while (i < n && InboundOf(data[i].unicode()) == data[i].unicode())
        ++i;
    if (i == n)
        return;
    // data() detaches a shared string, so from here on both reading and writing go through the new
    // pointer.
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
    const TChangeSet& changes = ChangeSetOf(fix);
    const auto* const p = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    // The character at i and its length in units (a surrogate pair is one character).
    const auto at = [&](qsizetype i, qsizetype& length) -> char32_t {
        // A surrogate without its partner counts as one character of length 1, which the tables
        // pass through unchanged.
        length = QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]) ? 2 : 1;
        return length == 2 ? QChar::surrogateToUcs4(p[i], p[i + 1]) : char32_t(p[i]);
    };
    // Leave the string shared (and uncopied) unless a character changes.
    qsizetype i = 0;
    while (i < n) {
        if (!changes.MayChange(p[i])) {
            ++i;
            continue;
        }
        qsizetype length;
        const char32_t c = at(i, length);
        if (fix(c) != c)
            break;
        i += length;
    }
    if (i == n)
        return s;
    // Room for each remaining unit to become a surrogate pair.
    QString result(i + 2 * (n - i), Qt::Uninitialized);
    char16_t* const out = reinterpret_cast<char16_t*>(result.data());
    std::copy(p, p + i, out);
    qsizetype o = i;
    while (i < n) {
        qsizetype length;
        const char32_t fixed = fix(at(i, length));
        i += length;
        // Characters beyond the BMP that no table changes also pass here and must be split into
        // their pair again.
        if (QChar::requiresSurrogates(fixed)) {
            out[o++] = QChar::highSurrogate(fixed);
            out[o++] = QChar::lowSurrogate(fixed);
        } else {
            out[o++] = char16_t(fixed);
        }
    }
    // For "a" followed by D842 DF9F, i is 1 and n is 3: room for 5 units is made and 2 are used.
    result.truncate(o);
    return result;
}

}  // namespace MappingFix
