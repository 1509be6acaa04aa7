#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>

#include "text/encoding/AsciiRun.h"

// Code page 932 decoded through a table that glibc's CP932 converter fills once: the same text as
// the iconv loop gives (U+FFFD for a bad byte, a well-formed unmapped pair as one U+FFFD), without
// a call per run of bytes. Files from Windows are mostly this page, and large.
class TCp932Decoder {
public:
    static constexpr char16_t ReplacementChar = 0xFFFD;
    static constexpr int LeadCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
    static constexpr char16_t NoTrail = 1;  // in Double: the second byte cannot follow a lead
    struct TTable {
        std::array<char16_t, 256> Single{};  // 0 for a lead byte, U+FFFD for a byte that is never valid
        std::array<int, 256> LeadRow{};      // where a lead byte's row of 256 starts in Double
        // By lead and second byte: the character, 0 for an unmapped pair, NoTrail.
        std::array<char16_t, LeadCount * 256> Double{};
        bool LowUnits = false;  // some code gives a character below U+00A0
        TTable();
    };

    void Decode(QByteArrayView bytes, QString& out);
    void Finish(QString& out);

    static const TTable& Table();
    // Decodes all of [p, p + n) as Decode and Finish would, to `out`, which has room for n units;
    // returns the end. `units` sees each unit a non-ASCII byte gave. Inline: readers call it once a
    // cell.
    static char16_t* DecodeRun(const TTable& table, const uchar* p, qsizetype n, char16_t* out,
                               TDecodedUnits& units) {
        qsizetype i = 0;
        char16_t* o = DecodeUpToLead(table, p, n, i, out, units);
        if (i < n) {
            units.Add(ReplacementChar);
            *o++ = ReplacementChar;
        }
        return o;
    }

    // The character of a double-byte code, 0 when the page has none.
    static char16_t Character(uchar lead, uchar trail);
    static bool IsLead(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
    static bool IsTrail(uchar b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

private:
    // Decodes from p[at] on, up to a lead byte that ends the input, which it leaves at p[at].
    static char16_t* DecodeUpToLead(const TTable& table, const uchar* p, qsizetype n, qsizetype& at,
                                    char16_t* o, TDecodedUnits& noted) {
        char16_t seen = noted.Seen;  // in a register: the output could alias it
        char16_t* const from = o;
        qsizetype i = at;
        while (i < n) {
            if (TakeAsciiRun(p, n, i, o))
                continue;
            const uchar b = p[i];
            char16_t c = table.Single[b];
            if (c != 0) {
                ++i;
            } else if (i + 1 == n) {
                break;
            } else {
                c = table.Double[size_t(table.LeadRow[b] + p[i + 1])];
                i += c == NoTrail ? 1 : 2;  // a byte that cannot follow a lead starts a character of its own
                c = c > NoTrail ? c : ReplacementChar;
            }
            seen |= c;
            *o++ = c;
        }
        noted.Seen = seen;
        // The least unit only where the table has low ones (it has none for this page).
        if (table.LowUnits)
            for (const char16_t* u = from; u < o; ++u)
                noted.Least = *u >= 0x80 ? std::min(noted.Least, *u) : noted.Least;
        at = i;
        return o;
    }

    int FLead = -1;
};
