#include "text/encoding/Utf8Decoder.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <utility>

#include "text/encoding/MappingFix.h"

namespace {
bool IsContinuation(uchar b) {
    return (b & 0xC0) == 0x80;
}

int SequenceLength(uchar b) {
    return b >= 0xF0 && b <= 0xF7 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC0 && b <= 0xDF ? 2 : 1;
}

// The bytes at the end that start a sequence the input has not finished.
qsizetype CutTail(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= qMin<qsizetype>(n, 4); ++back) {
        const uchar b = uchar(bytes[n - back]);
        if (!IsContinuation(b))
            return SequenceLength(b) > back ? back : 0;
    }
    return 0;
}

// The character of a well-formed sequence of two to four bytes at p, or 0 for anything else (bad
// or cut sequences, surrogates, non-characters), which Qt's decoder then reads.
char32_t Sequence(const uchar* p, qsizetype left) {
    const uchar b = p[0];
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
            return 0;
        const char32_t c = char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | char32_t(p[2] & 0x3F);
        const bool plain =
            c >= 0x800 && (c < 0xD800 || c > 0xDFFF) && (c < 0xFDD0 || c > 0xFDEF) && c < 0xFFFE;
        return plain ? c : 0;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        if (left < 2 || (p[1] & 0xC0) != 0x80)
            return 0;
        return char32_t(b & 0x1F) << 6 | char32_t(p[1] & 0x3F);
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
            return 0;
        const char32_t c = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                           char32_t(p[2] & 0x3F) << 6 | char32_t(p[3] & 0x3F);
        return c >= 0x10000 && c <= 0x10FFFF && (c & 0xFFFE) != 0xFFFE ? c : 0;
    }
    return 0;
}

// Anything unusual at p[0] goes through Qt's decoder up to the next ASCII byte, which ends a
// malformed sequence the same way wherever the text is split. Writes at o, which has room for
// `room` units; returns how many bytes it read and moves o past what it wrote.
qsizetype Unusual(const uchar* p, qsizetype left, char16_t*& o, qsizetype room, bool fix,
                  TDecodedUnits& units) {
    qsizetype j = 1;
    while (j < left && p[j] >= 0x80)
        ++j;
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QByteArrayView bytes(reinterpret_cast<const char*>(p), j);
    char16_t* const from = o;
    if (decoder.requiredSpace(j) <= room) {
        o = reinterpret_cast<char16_t*>(decoder.appendToBuffer(reinterpret_cast<QChar*>(o), bytes));
    } else {
        // Each byte gives at most one unit: the text fits though Qt asks for more room.
        const QString text = decoder(bytes);
        const qsizetype n = std::min(text.size(), room);
        std::memcpy(o, text.constData(), size_t(n) * sizeof(char16_t));
        o += n;
    }
    for (char16_t* f = from; f < o; ++f) {
        if (fix)
            *f = MappingFix::InboundChar(*f);
        units.Add(*f);
    }
    return j;
}
}  // namespace

void TUtf8Decoder::Decode(QByteArrayView bytes, QString& out) {
    if (!FPending.isEmpty()) {
        const int length = SequenceLength(uchar(FPending[0]));
        qsizetype k = 0;
        while (k < bytes.size() && FPending.size() + k < length && IsContinuation(uchar(bytes[k])))
            ++k;
        FPending.append(bytes.first(k));
        bytes = bytes.sliced(k);
        if (FPending.size() < length && bytes.isEmpty())
            return;
        Convert(std::exchange(FPending, {}), out);
    }
    Append(bytes, out);
}

void TUtf8Decoder::Finish(QString& out) {
    const QByteArray rest = std::exchange(FPending, {});
    Convert(rest, out);
}

void TUtf8Decoder::Append(QByteArrayView bytes, QString& out) {
    const qsizetype keep = CutTail(bytes);
    Convert(bytes.first(bytes.size() - keep), out);
    FPending.append(bytes.last(keep));
}

void TUtf8Decoder::Convert(QByteArrayView bytes, QString& out) const {
    const qsizetype old = out.size();
    out.resize(old + bytes.size() + 1);
    char16_t* const start = reinterpret_cast<char16_t*>(out.data()) + old;
    TDecodedUnits units;
    const char16_t* end =
        DecodeRun(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(), start, FFix, units);
    out.resize(old + (end - start));
}

qsizetype TUtf8Decoder::DecodeOther(const uchar* p, qsizetype left, char16_t*& o, qsizetype room, bool fix,
                                    TDecodedUnits& units) {
    const char32_t c = Sequence(p, left);
    if (c == 0)
        return Unusual(p, left, o, room, fix, units);
    if (c >= 0x10000) {
        units.Add(QChar::highSurrogate(c));
        *o++ = QChar::highSurrogate(c);
        *o++ = QChar::lowSurrogate(c);
        return 4;
    }
    const char16_t unit = fix && c <= 0x301C ? MappingFix::InboundChar(char16_t(c)) : char16_t(c);
    units.Add(unit);
    *o++ = unit;
    return c < 0x800 ? 2 : 3;
}
