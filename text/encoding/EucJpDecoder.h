#pragma once

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <array>
#include <memory>

#include "text/encoding/AsciiRun.h"

class TIconvDecoder;

// EUC-JP (code page 20932) decoded through tables that glibc's EUC-JP-MS converter fills once. Bytes
// the tables do not read (bad or unmapped sequences) go through that converter up to the next ASCII
// byte, which ends any such sequence: the text is the same as the converter's on the whole input.
class TEucJpDecoder {
public:
    // mappingFix: apply the inbound JIS X 0208 fix to what it gives.
    explicit TEucJpDecoder(bool mappingFix);
    ~TEucJpDecoder();
    TEucJpDecoder(const TEucJpDecoder&) = delete;
    TEucJpDecoder& operator=(const TEucJpDecoder&) = delete;

    // False where glibc has no EUC-JP-MS converter.
    bool IsValid() const;
    void Decode(QByteArrayView bytes, QString& out);
    void Finish(QString& out);
    // Decodes all of [p, p + n) as a fresh decoder would where an ASCII byte follows it (its
    // Decode and Finish where endsText), to `out`, which has room for n units; returns the end.
    // `units` sees each unit a non-ASCII byte gave, and may see ASCII ones too. Inline: readers
    // call it once a cell.
    char16_t* DecodeRun(const uchar* p, qsizetype n, char16_t* out, TDecodedUnits& noted, bool endsText) {
        if (!FValid)
            return out;
        TDecodedUnits units = noted;  // in registers: the output could alias them
        char16_t* o = out;
        qsizetype i = 0;
        while (i < n) {
            o = DecodeByTables(p, n, i, o, units);
            if (i < n)
                i += ConvertInRun(p + i, n - i, o, n - (o - out), units, endsText);
        }
        noted = units;
        return o;
    }

    static constexpr int Side = 0xFE - 0xA1 + 1;  // the bytes of a JIS X 0208 or 0212 row or cell
    static constexpr int KanaCount = 0xDF - 0xA1 + 1;

private:
    struct TTables {
        std::array<char16_t, Side * Side> Double{};  // JIS X 0208: lead and trail 0xA1 to 0xFE
        std::array<char16_t, Side * Side> Triple{};  // 0x8F, then JIS X 0212
        std::array<char16_t, KanaCount> Kana{};      // 0x8E, then 0xA1 to 0xDF
        bool LowUnits = false;                       // some code gives a character below U+00A0
        explicit TTables(bool fix);
        static const TTables& Of(bool fix);
    };
    static bool InSide(uchar b) { return b >= 0xA1 && b <= 0xFE; }
    // Decodes from p[i] on what the tables read; stops at the end or at a sequence they do not read
    // (bad, unmapped or cut by the end), which it leaves at p[i].
    char16_t* DecodeByTables(const uchar* p, qsizetype n, qsizetype& at, char16_t* o,
                             TDecodedUnits& units) const {
        const TTables& t = FTables;
        qsizetype i = at;
        while (i < n) {
            if (TakeAsciiRun(p, n, i, o))
                continue;
            const uchar b = p[i];
            char16_t c = 0;
            if (i + 1 < n) {
                const uchar next = p[i + 1];
                if (InSide(b) && InSide(next))
                    c = t.Double[size_t((b - 0xA1) * Side + (next - 0xA1))];
                else if (b == 0x8E && next >= 0xA1 && next <= 0xDF)
                    c = t.Kana[size_t(next - 0xA1)];
                else if (b == 0x8F && i + 2 < n && InSide(next) && InSide(p[i + 2]))
                    c = t.Triple[size_t((next - 0xA1) * Side + (p[i + 2] - 0xA1))];
            }
            if (c == 0)
                break;
            units.Seen |= c;
            if (t.LowUnits)  // never for the converter's tables here
                units.Least = std::min(units.Least, c);
            *o++ = c;
            i += b == 0x8F ? 3 : 2;
        }
        at = i;
        return o;
    }
    // Hands bytes to the converter; `untilAscii`: up to and with the first ASCII byte only. Returns
    // how many it took.
    qsizetype Convert(QByteArrayView bytes, QString& out, bool untilAscii);
    qsizetype ConvertInRun(const uchar* p, qsizetype left, char16_t*& o, qsizetype room, TDecodedUnits& units,
                           bool endsText);

    const TTables& FTables;
    bool FFix;
    std::unique_ptr<TIconvDecoder> FIconv;
    bool FInIconv = false;  // the converter holds an unfinished sequence
    QByteArray FPending;    // a character cut by the end of the last chunk
    QString FScratch;       // what the converter gave inside a run
    bool FValid;            // glibc has the converter
};
