#include "text/encoding/EncodeDetect.h"

#include <climits>

namespace EncodeDetect {
namespace {

constexpr bool InRange(uchar b, uchar low, uchar high) {
    return b >= low && b <= high;
}

uchar At(QByteArrayView buffer, qsizetype i) {
    return uchar(buffer[i]);
}

bool StartsWith(QByteArrayView buffer, qsizetype i, QByteArrayView pattern) {
    return buffer.size() - i >= pattern.size() && buffer.sliced(i, pattern.size()) == pattern;
}

// How a scored test reads a byte above 0x7F: Length 0 is invalid, 1 a single-byte character
// (Counted: it adds to the count), more a multibyte character whose k-th byte passes Trail.
struct TLead {
    int Length = 0;
    bool Counted = false;
    bool (*Trail)(qsizetype k, uchar t) = nullptr;
};

// The walk common to the scored tests; seen(position, length) learns of each character counted. A
// character cut by the buffer end (the detection window) is taken as valid and adds the bytes it
// has: the bytes after the window would most likely complete it, and a reading that fits them
// must not lose to another reading of the same bytes.
template <typename Classify, typename Seen>
bool ScanCharacters(QByteArrayView buffer, int& count, Classify classify, Seen seen) {
    qsizetype i = 0;
    while (i < buffer.size()) {
        const uchar b = At(buffer, i);
        if (IsASCII(b)) {
            ++i;
            continue;
        }
        const TLead lead = classify(b);
        if (lead.Length == 0)
            return false;
        if (lead.Length == 1) {
            if (lead.Counted) {
                ++count;
                seen(i, 1);
            }
            ++i;
            continue;
        }
        const qsizetype end = qMin(buffer.size(), i + lead.Length);
        for (qsizetype k = i + 1; k < end; ++k)
            if (!lead.Trail(k - i, At(buffer, k)))
                return false;
        if (end - i < lead.Length) {
            count += int(end - i);
            return true;
        }
        count += lead.Length;
        seen(i, lead.Length);
        i += lead.Length;
    }
    return true;
}

constexpr auto SeenNothing = [](qsizetype, int) {};

bool IsUtf7Forbidden(uchar b) {
    return InRange(b, 0x21, 0x26) || b == 0x2A || InRange(b, 0x3B, 0x3E) || b == 0x40 ||
           InRange(b, 0x5B, 0x60) || InRange(b, 0x7B, 0x7E);
}

bool IsBase64(uchar b) {
    return InRange(b, 'A', 'Z') || InRange(b, 'a', 'z') || InRange(b, '0', '9') || b == '+' || b == '/';
}

enum TCandidate { cnEUC, cnSJIS, cnUTF8, cnUTF7, cnCount };

// First candidate (EUC-JP, Shift_JIS, UTF-8, UTF-7) whose valid count beats every other count.
int Decide(const int (&counts)[cnCount], const bool (&valid)[cnCount]) {
    static constexpr int values[cnCount] = {enEUC, enSJIS, enUTF8, enUTF7};
    // Shift_JIS pairs nearly any two bytes above 0x7F, while UTF-8 sequences hardly occur by chance:
    // a Shift_JIS reading only as long as a valid UTF-8 one says nothing against UTF-8.
    if (valid[cnUTF8] && counts[cnUTF8] == counts[cnSJIS] && counts[cnUTF8] > counts[cnEUC] &&
        counts[cnUTF8] > counts[cnUTF7])
        return enUTF8;
    for (int c = 0; c < cnCount; ++c) {
        bool top = true;
        for (int o = 0; o < cnCount; ++o)
            if (o != c && counts[c] <= counts[o])
                top = false;
        if (top)
            return valid[c] ? values[c] : enNone;
    }
    return enNone;
}

// Text that Shift_JIS reads as half-width katakana alone also reads as EUC-JP kanji whenever its runs
// have even lengths. Katakana text is taken when EUC-JP would read second-level kanji: the bytes of
// ﾐ to ﾝ and of the sound marks lead those, and EUC-JP text holds them seldom.
bool IsKatakanaText(int sjisCount, const TSJISDetail& sjis, int eucLevel2) {
    return sjisCount > 0 && sjisCount == sjis.Kana && eucLevel2 > 0;
}

}  // namespace

TBOMType BOMCheck(QByteArrayView buffer, TIgnoreEncodes ignore) {
    if (ignore.Contains(ieBOM))
        return btNone;
    if (StartsWith(buffer, 0, QByteArrayView("\xFF\xFE\x00\x00", 4)))
        return bt32LE;
    if (StartsWith(buffer, 0, QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return bt32BE;
    if (StartsWith(buffer, 0, "\xFF\xFE"))
        return bt16LE;
    if (StartsWith(buffer, 0, "\xFE\xFF"))
        return bt16BE;
    if (StartsWith(buffer, 0, "\xEF\xBB\xBF"))
        return btUTF8;
    return btNone;
}

bool IsJIS(QByteArrayView buffer, TIgnoreEncodes ignore) {
    if (ignore.Contains(ieJIS))
        return false;
    static constexpr const char* escapes[] = {"\x1B(B", "\x1B(J",  "\x1B(I",      "\x1B$@",
                                              "\x1B$B", "\x1B$(D", "\x1B&@\x1B$B"};
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        if (!IsASCII(At(buffer, i)))
            return false;
        if (At(buffer, i) != 0x1B)
            continue;
        for (const char* escape : escapes)
            if (StartsWith(buffer, i, escape))
                return true;
    }
    return false;
}

bool IsSJIS(QByteArrayView buffer, int& count, TIgnoreEncodes ignore, TSJISDetail* detail) {
    if (ignore.Contains(ieSJIS))
        return false;
    TSJISDetail seen;
    const bool valid = ScanCharacters(
        buffer, count,
        [](uchar b) {
            if (InRange(b, 0xA1, 0xDF))
                return TLead{1, true};
            if (InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC))
                return TLead{2, false, [](qsizetype, uchar t) {
                                 return InRange(t, 0x40, 0x7E) || InRange(t, 0x80, 0xFC);
                             }};
            return TLead{};
        },
        [&](qsizetype i, int length) {
            if (length == 1)
                ++seen.Kana;
            else if (At(buffer, i) == 0x8E && InRange(At(buffer, i + 1), 0xA1, 0xDF))
                seen.KanaPairs += 2;
        });
    if (detail) {
        detail->Kana += seen.Kana;
        detail->KanaPairs += seen.KanaPairs;
    }
    return valid;
}

bool IsEUC(QByteArrayView buffer, int& count, TIgnoreEncodes ignore, int* level2) {
    if (ignore.Contains(ieEUC))
        return false;
    int seen = 0;
    const bool valid = ScanCharacters(
        buffer, count,
        [](uchar b) {
            if (InRange(b, 0xA1, 0xFE))
                return TLead{2, false, [](qsizetype, uchar t) { return InRange(t, 0xA1, 0xFE); }};
            if (b == 0x8E)
                return TLead{2, false, [](qsizetype, uchar t) { return InRange(t, 0xA1, 0xDF); }};
            if (b == 0x8F)
                return TLead{3, false, [](qsizetype, uchar t) { return InRange(t, 0xA1, 0xFE); }};
            return TLead{};
        },
        [&](qsizetype i, int) {
            if (At(buffer, i) >= 0xD0)
                ++seen;
        });
    if (level2)
        *level2 += seen;
    return valid;
}

bool IsUTF8(QByteArrayView buffer, int& count, TIgnoreEncodes ignore) {
    if (ignore.Contains(ieUTF8))
        return false;
    return ScanCharacters(
        buffer, count,
        [](uchar b) {
            const int length = InRange(b, 0xC0, 0xDF)   ? 2
                               : InRange(b, 0xE0, 0xEF) ? 3
                               : InRange(b, 0xF0, 0xF7) ? 4
                                                        : 0;
            return TLead{length, false, [](qsizetype, uchar t) { return InRange(t, 0x80, 0xBF); }};
        },
        SeenNothing);
}

bool IsUTF7(QByteArrayView buffer, int& count, TIgnoreEncodes ignore) {
    if (ignore.Contains(ieUTF7))
        return false;
    bool shifted = false;
    for (qsizetype i = 0; i < buffer.size(); ++i) {
        const uchar b = At(buffer, i);
        if (!IsASCII(b) || IsUtf7Forbidden(b))
            return false;
        if (!shifted) {
            if (b != '+')
                continue;
            shifted = true;
        } else if (b == '-') {
            shifted = false;
            continue;
        } else if (!IsBase64(b)) {
            return false;
        }
        count += 2;
    }
    return true;
}

int CheckEncoding(QByteArrayView buffer, TIgnoreEncodes ignore) {
    if (buffer.isEmpty())
        return enNone;
    switch (BOMCheck(buffer, ignore)) {
        case btUTF8:
            return enUTF8BOM;
        case bt16LE:
            return enUTF16LE;
        case bt16BE:
            return enUTF16BE;
        case bt32LE:
            return enUTF32LE;
        case bt32BE:
            return enUTF32BE;
        case btNone:
            break;
    }
    if (IsJIS(buffer, ignore))
        return enJIS;
    int counts[cnCount] = {};
    bool valid[cnCount];
    TSJISDetail sjis;
    int eucLevel2 = 0;
    valid[cnEUC] = IsEUC(buffer, counts[cnEUC], ignore, &eucLevel2);
    valid[cnSJIS] = IsSJIS(buffer, counts[cnSJIS], ignore, &sjis);
    valid[cnUTF8] = IsUTF8(buffer, counts[cnUTF8], ignore);
    valid[cnUTF7] = IsUTF7(buffer, counts[cnUTF7], ignore);
    if (valid[cnEUC] && valid[cnSJIS] && !valid[cnUTF8] && IsKatakanaText(counts[cnSJIS], sjis, eucLevel2))
        return enSJIS;
    // Half-width katakana bytes are also the everyday bytes of EUC-JP and UTF-8 text, and EUC-JP writes
    // its own half-width katakana as pairs that Shift_JIS takes for kanji: such bytes speak for
    // Shift_JIS only where the other readings fail.
    if (valid[cnEUC] || valid[cnUTF8])
        counts[cnSJIS] -= sjis.Kana;
    if (valid[cnEUC])
        counts[cnSJIS] -= sjis.KanaPairs;
    return Decide(counts, valid);
}

int CheckEncoding(QIODevice& stream, qint64 maxCount, TIgnoreEncodes ignore) {
    const qint64 size = stream.size();
    if (size <= 0)
        return enNone;
    const qint64 count = maxCount >= 1 && maxCount <= size ? maxCount : qMin<qint64>(size, INT_MAX);
    stream.seek(0);
    return CheckEncoding(QByteArrayView(stream.read(count)), ignore);
}

}  // namespace EncodeDetect
