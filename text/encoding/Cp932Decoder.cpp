#include "text/encoding/Cp932Decoder.h"

#include <array>

#include "text/encoding/AsciiRun.h"
#include "text/encoding/IconvConverter.h"

namespace {

constexpr char16_t ReplacementChar = 0xFFFD;
constexpr int TrailCount = 0xFC - 0x40 + 1;
constexpr int LeadCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);

int LeadIndex(uchar lead) {
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1);
}

struct TTable {
    std::array<char16_t, 256> Single{};  // 0 for a lead byte, U+FFFD for a byte that is never valid
    std::array<char16_t, LeadCount * TrailCount> Double{};

    TTable() {
        for (int b = 0; b < 0x80; ++b)
            Single[b] = char16_t(b);
        for (int b = 0x80; b < 0x100; ++b)
            Single[b] = TCp932Decoder::IsLead(uchar(b)) ? 0 : ReplacementChar;
        QByteArray codes;
        for (int b = 0xA1; b <= 0xDF; ++b)
            codes += char(b);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!TCp932Decoder::IsLead(uchar(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                // 0x7F is no trail byte: a pair sure to be mapped (the ideographic space) holds its place.
                const bool hole = !TCp932Decoder::IsTrail(uchar(trail));
                codes += char(hole ? 0x81 : lead);
                codes += char(hole ? 0x40 : trail);
            }
        }
        TIconvDecoder decoder("CP932", TByteForm::ShiftJis, false);
        QString text;
        decoder.Decode(codes, text);
        decoder.Finish(text);
        const qsizetype kana = 0xDF - 0xA1 + 1;
        // Each single byte and each pair gives one character (U+FFFD where unmapped).
        if (text.size() != kana + qsizetype(Double.size()))
            return;
        for (qsizetype i = 0; i < kana; ++i)
            Single[0xA1 + i] = text[i].unicode();
        for (size_t i = 0; i < Double.size(); ++i) {
            const char16_t c = text[kana + qsizetype(i)].unicode();
            Double[i] = c == ReplacementChar || !TCp932Decoder::IsTrail(uchar(0x40 + i % TrailCount)) ? 0 : c;
        }
    }
};

const TTable& Table() {
    static const TTable table;
    return table;
}

}  // namespace

char16_t TCp932Decoder::Character(uchar lead, uchar trail) {
    if (!IsLead(lead) || !IsTrail(trail))
        return 0;
    return Table().Double[LeadIndex(lead) * TrailCount + (trail - 0x40)];
}

void TCp932Decoder::Decode(QByteArrayView bytes, QString& out) {
    const TTable& table = Table();
    const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype old = out.size();
    out.resize(old + n + 1);
    char16_t* o = reinterpret_cast<char16_t*>(out.data() + old);
    char16_t* const start = o;
    qsizetype i = 0;
    if (FLead >= 0 && n > 0) {
        const char16_t c = Character(uchar(FLead), p[0]);
        *o++ = c ? c : ReplacementChar;
        // A byte that cannot follow a lead starts a character of its own.
        if (IsTrail(p[0]))
            i = 1;
        FLead = -1;
    }
    while (i < n) {
        const uchar b = p[i];
        if (b < 0x80) {
            const qsizetype run = WidenAsciiRun(p + i, n - i, o);
            i += run;
            o += run;
            continue;
        }
        const char16_t single = table.Single[b];
        if (single != 0 || b == 0) {
            *o++ = single;
            ++i;
            continue;
        }
        if (i + 1 == n) {
            FLead = b;
            break;
        }
        const uchar trail = p[i + 1];
        if (IsTrail(trail)) {
            const char16_t c = table.Double[LeadIndex(b) * TrailCount + (trail - 0x40)];
            *o++ = c ? c : ReplacementChar;
            i += 2;
        } else {
            *o++ = ReplacementChar;
            ++i;
        }
    }
    out.resize(old + (o - start));
}

void TCp932Decoder::Finish(QString& out) {
    if (FLead >= 0)
        out += QChar(ReplacementChar);
    FLead = -1;
}
