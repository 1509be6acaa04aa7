#include "text/encoding/IconvConverter.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char16_t ReplacementChar = 0xFFFD;
// An ASCII run at least this long goes around iconv; shorter ones are not worth a call.
constexpr qsizetype MinAsciiRun = 16;

const char* HostUtf16() {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

iconv_t HandleOf(void* handle) {
    return static_cast<iconv_t>(handle);
}
void* OpenHandle(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}
void CloseHandle(void* handle) {
    if (handle)
        iconv_close(HandleOf(handle));
}

bool InRange(uchar b, uchar low, uchar high) {
    return b >= low && b <= high;
}

qsizetype AsciiRun(const char* p, qsizetype n) {
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < n && uchar(p[i]) < 0x80)
        ++i;
    return i;
}

// Where the next ASCII run long enough to bypass iconv starts, or n.
qsizetype RegionEnd(const char* p, qsizetype pos, qsizetype n) {
    qsizetype run = 0;
    for (qsizetype j = pos; j < n; ++j) {
        run = uchar(p[j]) < 0x80 ? run + 1 : 0;
        if (run == MinAsciiRun)
            return j + 1 - MinAsciiRun;
    }
    return n;
}

}  // namespace

TIconvDecoder::TIconvDecoder(const char* fromCode, TByteForm form, bool asciiTransparent)
    : FHandle(OpenHandle(HostUtf16(), fromCode)), FForm(form), FAsciiTransparent(asciiTransparent) {}

TIconvDecoder::~TIconvDecoder() {
    CloseHandle(FHandle);
}

bool TIconvDecoder::IsValid() const {
    return FHandle != nullptr;
}

void TIconvDecoder::Decode(QByteArrayView bytes, QString& out) {
    if (!FHandle)
        return;
    // Finish a character left from the last chunk with the first bytes of this one.
    while (!FPending.isEmpty() && !bytes.isEmpty()) {
        const qsizetype old = FPending.size();
        const qsizetype take = qMin<qsizetype>(bytes.size(), 8);
        FPending.append(bytes.first(take));
        const qsizetype used = Convert(FPending, out, false);
        if (used >= old) {
            bytes = bytes.sliced(used - old);
            FPending.clear();
        } else {
            FPending.remove(0, used);
            bytes = bytes.sliced(take);
        }
    }
    if (FPending.isEmpty()) {
        const qsizetype used = Convert(bytes, out, false);
        FPending = bytes.sliced(used).toByteArray();
    }
}

void TIconvDecoder::Finish(QString& out) {
    if (!FHandle)
        return;
    Convert(FPending, out, true);
    FPending.clear();
    iconv(HandleOf(FHandle), nullptr, nullptr, nullptr, nullptr);
}

qsizetype TIconvDecoder::Convert(QByteArrayView bytes, QString& out, bool final) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = n;
        if (FAsciiTransparent) {
            const qsizetype run = AsciiRun(p + pos, n - pos);
            out.append(QLatin1StringView(p + pos, run));
            pos += run;
            if (pos == n)
                break;
            end = RegionEnd(p, pos, n);
        }
        const qsizetype next = ConvertRegion(bytes, pos, end, out, final);
        if (next < end && !final)
            return next;  // a character cut by the end of the input
        pos = next;
    }
    return n;
}

// Converts bytes[pos, end); a character cut at end takes bytes beyond it. Returns where it stopped:
// before end only at an incomplete character at the very end of the input when not final.
qsizetype TIconvDecoder::ConvertRegion(QByteArrayView bytes, qsizetype pos, qsizetype end, QString& out,
                                       bool final) {
    const qsizetype n = bytes.size();
    while (pos < end) {
        // Every converter here gives at most one UTF-16 unit per input byte, UTF-32 at most two per four.
        const qsizetype oldSize = out.size();
        const qsizetype room = end - pos + 2;
        out.resize(oldSize + room);
        char* in = const_cast<char*>(bytes.data() + pos);
        size_t inLeft = size_t(end - pos);
        char* outPtr = reinterpret_cast<char*>(out.data() + oldSize);
        size_t outLeft = size_t(room) * 2;
        const size_t result = iconv(HandleOf(FHandle), &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.resize(oldSize + (room * 2 - qsizetype(outLeft)) / 2);
        pos = in - bytes.data();
        if (result != size_t(-1) || error == E2BIG)
            continue;
        if (error == EINVAL) {
            if (end < n) {
                end = qMin(n, end + 4);
                continue;
            }
            if (!final)
                return pos;
            out.append(QChar(ReplacementChar));
            return n;
        }
        // EILSEQ, or anything else iconv may say: one replacement for the bad character.
        bool needMore = false;
        const qsizetype skip = SkipLength(bytes, pos, needMore);
        if (needMore && !final)
            return pos;
        out.append(QChar(ReplacementChar));
        pos += skip;
        end = qMax(end, pos);
    }
    return pos;
}

// How many bytes a bad character takes: a well-formed but unmapped double-byte character goes whole.
// needMore: the input ends before the bytes that would tell.
qsizetype TIconvDecoder::SkipLength(QByteArrayView bytes, qsizetype pos, bool& needMore) const {
    const qsizetype left = bytes.size() - pos;
    const auto at = [&](qsizetype k) { return uchar(bytes[pos + k]); };
    // Length of a sequence whose lead is at(0) and whose trail bytes pass isTrail.
    const auto sequence = [&](qsizetype length, auto isTrail) -> qsizetype {
        for (qsizetype k = 1; k < length; ++k) {
            if (k >= left) {
                needMore = true;
                return 1;
            }
            if (!isTrail(k, at(k)))
                return 1;
        }
        return length;
    };
    const uchar lead = at(0);
    switch (FForm) {
        case TByteForm::ShiftJis:
            if (InRange(lead, 0x81, 0x9F) || InRange(lead, 0xE0, 0xFC))
                return sequence(
                    2, [](qsizetype, uchar t) { return InRange(t, 0x40, 0x7E) || InRange(t, 0x80, 0xFC); });
            return 1;
        case TByteForm::EucJp:
            if (InRange(lead, 0xA1, 0xFE) || lead == 0x8F)
                return sequence(lead == 0x8F ? 3 : 2,
                                [](qsizetype, uchar t) { return InRange(t, 0xA1, 0xFE); });
            if (lead == 0x8E)
                return sequence(2, [](qsizetype, uchar t) { return InRange(t, 0xA1, 0xDF); });
            return 1;
        case TByteForm::Utf32:
            return sequence(4, [](qsizetype, uchar) { return true; });
        case TByteForm::Single:
            break;
    }
    return 1;
}

TIconvEncoder::TIconvEncoder(const char* toCode) : FHandle(OpenHandle(toCode, HostUtf16())) {
    FSubstitute = Convert(u"?", false);
    if (FSubstitute.isEmpty())
        FSubstitute = "?";
}

TIconvEncoder::~TIconvEncoder() {
    CloseHandle(FHandle);
}

bool TIconvEncoder::IsValid() const {
    return FHandle != nullptr;
}

QByteArray TIconvEncoder::Encode(QStringView text) {
    return Convert(text, true);
}

QByteArray TIconvEncoder::Convert(QStringView text, bool substitute) {
    QByteArray out;
    if (!FHandle)
        return out;
    iconv_t cd = HandleOf(FHandle);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char* base = reinterpret_cast<const char*>(text.utf16());
    const qsizetype total = text.size() * 2;
    qsizetype pos = 0;
    qsizetype used = 0;
    out.resize(text.size() * 2 + 16);
    bool flushed = false;
    while (!flushed) {
        if (out.size() - used < 16)
            out.resize(out.size() * 2);
        char* in = const_cast<char*>(base + pos);
        size_t inLeft = size_t(total - pos);
        char* outPtr = out.data() + used;
        size_t outLeft = size_t(out.size() - used);
        // With the input done, one more call writes what a stateful target needs to end (UTF-7).
        const size_t result = pos < total ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                                          : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        const int error = errno;
        used = outPtr - out.data();
        if (pos >= total && (result != size_t(-1) || error != E2BIG))
            flushed = true;
        pos = in - base;
        if (result != size_t(-1) || error == E2BIG) {
            if (error == E2BIG && result == size_t(-1))
                out.resize(out.size() * 2);
            continue;
        }
        // A character the target lacks, or a lone surrogate: one substitute for the character.
        const qsizetype unit = pos / 2;
        const bool pair =
            unit + 1 < text.size() && text[unit].isHighSurrogate() && text[unit + 1].isLowSurrogate();
        if (!substitute)
            return {};
        out.resize(qMax(out.size(), used + FSubstitute.size()));
        std::memcpy(out.data() + used, FSubstitute.constData(), size_t(FSubstitute.size()));
        used += FSubstitute.size();
        pos += pair ? 4 : 2;
    }
    out.resize(used);
    return out;
}

bool IconvCodePageOf(quint16 codePage, TIconvCodePage& page) {
    struct TEntry {
        quint16 CodePage;
        const char* Name;
        TByteForm Form;
        bool AsciiTransparent;
    };
    static constexpr TEntry entries[] = {
        {932, "CP932", TByteForm::ShiftJis, true},
        {20932, "EUC-JP-MS", TByteForm::EucJp, true},
        // Mac Japanese is Shift_JIS with the JIS-Roman yen sign and overline.
        {10001, "SHIFT_JIS", TByteForm::ShiftJis, false},
        {12000, "UTF-32LE", TByteForm::Utf32, false},
        {12001, "UTF-32BE", TByteForm::Utf32, false},
        {65000, "UTF-7", TByteForm::Single, false},
        {20127, "ASCII", TByteForm::Single, true},
        {936, "GBK", TByteForm::Single, false},
        {949, "CP949", TByteForm::Single, false},
        {950, "BIG5", TByteForm::Single, false},
        {54936, "GB18030", TByteForm::Single, false},
        {51949, "EUC-KR", TByteForm::Single, false},
        {20866, "KOI8-R", TByteForm::Single, true},
        {21866, "KOI8-U", TByteForm::Single, true},
    };
    for (const TEntry& entry : entries) {
        if (entry.CodePage == codePage) {
            page = {entry.Name, entry.Form, entry.AsciiTransparent};
            return true;
        }
    }
    if (codePage >= 28591 && codePage <= 28606) {
        page = {"ISO-8859-" + QByteArray::number(codePage - 28590), TByteForm::Single, true};
        return true;
    }
    // The Windows and DOS single-byte pages: glibc names them CP followed by the number.
    if ((codePage >= 1250 && codePage <= 1258) || (codePage >= 437 && codePage <= 874)) {
        page = {"CP" + QByteArray::number(codePage), TByteForm::Single, codePage >= 1250};
        return true;
    }
    return false;
}
