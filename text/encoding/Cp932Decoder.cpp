/*
 * Decodes CP932 bytes to UTF-16 through a table that is filled from iconv on first use. Input may
 * come in pieces: Decode keeps a lead byte that ends one piece in FLead and joins it to the next,
 * and Finish must follow the last piece to report a lead left alone.
 */
#include "text/encoding/Cp932Decoder.h"

#include "text/encoding/IconvConverter.h"

TCp932Decoder::TTable::TTable() {
    for (int b = 0; b < 0x80; ++b)
        Single[b] = char16_t(b);
    for (int b = 0x80; b < 0x100; ++b)
        Single[b] = IsLead(uchar(b)) ? 0 : ReplacementChar;
    QByteArray codes;
    // All codes are converted in one string, 63 katakana and then 189 pairs for each lead, so a
    // character's position alone tells its code.
    for (int b = 0xA1; b <= 0xDF; ++b)
        codes += char(b);
    int row = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(uchar(lead)))
            continue;
        LeadRow[lead] = 256 * row++;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            // 0x7F is no trail byte: a pair sure to be mapped (the ideographic space) holds its place.
            const bool hole = !IsTrail(uchar(trail));
            codes += char(hole ? 0x81 : lead);
            codes += char(hole ? 0x40 : trail);
        }
    }
    constexpr int trails = 0xFC - 0x40 + 1;
    // Valid trails then become 0, so if the conversion below falls short, pairs read as unmapped.
    Double.fill(NoTrail);
    for (int r = 0; r < LeadCount; ++r)
        for (int t = 0x40; t <= 0xFC; ++t)
            if (IsTrail(uchar(t)))
                Double[size_t(256 * r + t)] = 0;
    TIconvDecoder decoder("CP932", TByteForm::ShiftJis, false);
    QString text;
    decoder.Decode(codes, text);
    decoder.Finish(text);
    // The expected length is 63 + 60 * 189 = 11403 units; any other would shift the positions.
    const qsizetype kana = 0xDF - 0xA1 + 1;
    // Each single byte and each pair gives one character (U+FFFD where unmapped).
    if (text.size() != kana + qsizetype(LeadCount) * trails)
        return;
    for (qsizetype i = 0; i < kana; ++i)
        Single[0xA1 + i] = text[i].unicode();
    for (int r = 0; r < LeadCount; ++r) {
        for (int t = 0; t < trails; ++t) {
            // For 82 A0 the row is 1 and t is 96: text[63 + 189 + 96] goes to Double[256 + 0xA0].
            const char16_t c = text[kana + qsizetype(r) * trails + t].unicode();
            const uchar trail = uchar(0x40 + t);
            if (IsTrail(trail))
                Double[size_t(256 * r + trail)] = c == ReplacementChar ? 0 : c;
        }
    }
    for (const char16_t c : Single)
        LowUnits = LowUnits || (c >= 0x80 && c < 0xA0);
    for (const char16_t c : Double)
        LowUnits = LowUnits || (c > NoTrail && c < 0xA0);
}

const TCp932Decoder::TTable& TCp932Decoder::Table() {
    static const TTable table;
    return table;
}

char16_t TCp932Decoder::Character(uchar lead, uchar trail) {
    // LeadRow is 0 for other bytes too, so without this test they would read the row of 0x81.
    if (!IsLead(lead) || !IsTrail(trail))
        return 0;
    const TTable& table = Table();
    const char16_t c = table.Double[size_t(table.LeadRow[lead] + trail)];
    return c > NoTrail ? c : 0;
}

void TCp932Decoder::Decode(QByteArrayView bytes, QString& out) {
    const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype old = out.size();
    // A byte gives at most one unit, and a pending lead one more: 0x82 followed by a piece "1"
    // gives U+FFFD and "1".
    out.resize(old + n + 1);
    char16_t* o = reinterpret_cast<char16_t*>(out.data() + old);
    char16_t* const start = o;
    qsizetype i = 0;
    // An empty piece leaves the lead waiting.
    if (FLead >= 0 && n > 0) {
        const char16_t c = Character(uchar(FLead), p[0]);
        *o++ = c ? c : ReplacementChar;
        // A byte that cannot follow a lead starts a character of its own.
        if (IsTrail(p[0]))
            i = 1;
        FLead = -1;
    }
    TDecodedUnits units;
    o = DecodeUpToLead(Table(), p, n, i, o, units);
    if (i < n)
        FLead = p[i];
    out.resize(old + (o - start));
}

void TCp932Decoder::Finish(QString& out) {
    if (FLead >= 0)
        out += QChar(ReplacementChar);
    FLead = -1;
}
