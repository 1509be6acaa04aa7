#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <cstring>

#include "text/encoding/AsciiRun.h"

// UTF-8 chunk by chunk, well-formed sequences here and anything else through Qt's decoder: a
// sequence cut by the chunk end waits for the next. mappingFix: the inbound JIS X 0208 fix too.
class TUtf8Decoder {
public:
    explicit TUtf8Decoder(bool mappingFix = false) : FFix(mappingFix) {}
    void Decode(QByteArrayView bytes, QString& out);
    void Finish(QString& out);

    // Decodes all of [p, p + n) as a chunk followed by Finish would, to `out`, which has room for
    // n + 1 units; returns the end. `units` sees each unit a non-ASCII sequence gave. Inline:
    // readers call it once a cell.
    static char16_t* DecodeRun(const uchar* p, qsizetype n, char16_t* out, bool mappingFix,
                               TDecodedUnits& noted) {
        TDecodedUnits units = noted;  // in registers: the output could alias it
        char16_t* o = out;
        qsizetype i = 0;
        while (i < n) {
            if (TakeAsciiRun(p, n, i, o))
                continue;
            // Japanese text: a stretch of plain three-byte characters in a loop of its own.
            char16_t seen = 0;
            for (; n - i >= 4; i += 3) {
                quint32 w;
                std::memcpy(&w, p + i, 4);
                const char16_t c = PlainThreeByte(qFromLittleEndian(w));
                if (c == 0)
                    break;
                seen |= c;  // from U+301D on: never the least that counts
                *o++ = c;
            }
            units.Seen |= seen;
            if (i == n || p[i] < 0x80)
                continue;
            // Mostly a cell's last character: its bytes one by one, not read past the run.
            const quint32 w =
                n - i >= 3 ? quint32(p[i]) | quint32(p[i + 1]) << 8 | quint32(p[i + 2]) << 16 : 0;
            if (const char16_t c = PlainThreeByte(w)) {
                units.Seen |= c;
                *o++ = c;
                i += 3;
            } else {
                i += DecodeOther(p + i, n - i, o, (n + 1) - (o - out), mappingFix, units);
            }
        }
        noted = units;
        return o;
    }

private:
    // The character of a three-byte sequence at the start of w (its bytes from the lowest), from
    // U+301D on and neither a surrogate nor a non-character, which needs neither the mapping fix
    // nor a check beyond its form: most Japanese text. 0 for anything else.
    static char16_t PlainThreeByte(quint32 w) {
        if ((w & 0x00C0C0F0) != 0x008080E0)
            return 0;
        const auto c = char16_t((w & 0x0F) << 12 | (w >> 2 & 0x0FC0) | (w >> 16 & 0x3F));
        if (char16_t(c - 0x301D) < 0xD800 - 0x301D)
            return c;
        return (c >= 0xE000 && c < 0xFDD0) || (c > 0xFDEF && c < 0xFFFE) ? c : 0;
    }
    // Any other sequence at p, to o (room units there); returns how many bytes it read.
    static qsizetype DecodeOther(const uchar* p, qsizetype left, char16_t*& o, qsizetype room, bool fix,
                                 TDecodedUnits& units);

    void Append(QByteArrayView bytes, QString& out);
    void Convert(QByteArrayView bytes, QString& out) const;

    QByteArray FPending;
    bool FFix;
};
