#include "text/encoding/TextDecoder.h"

#include <QStringDecoder>
#include <cstring>
#include <utility>

#include "platform/SystemCodePage.h"
#include "text/encoding/AsciiRun.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/Cp932Decoder.h"
#include "text/encoding/EucJpDecoder.h"
#include "text/encoding/IconvConverter.h"
#include "text/encoding/Iso2022Jp.h"
#include "text/encoding/MappingFix.h"

namespace {

enum class TKind { OneToOne, Utf8, Utf16, Cp932, EucJp, Iconv, Iso2022Jp, Utf8OrCp932, Unsupported };

constexpr quint16 OneToOnePage = 65535;

// The byte-order mark removed from the start: the code page's own, and the UTF-32 ones too.
QByteArray MarkOf(quint16 codePage) {
    if (codePage == 12000)
        return QByteArray("\xFF\xFE\x00\x00", 4);
    if (codePage == 12001)
        return QByteArray("\x00\x00\xFE\xFF", 4);
    return TCodePage::GetInstance().GetPreamble(codePage);
}

// UTF-8 chunk by chunk, well-formed sequences here and anything else through Qt's decoder: a
// sequence cut by the chunk end waits for the next. mappingFix: the inbound JIS X 0208 fix too.
class TUtf8Decoder {
public:
    explicit TUtf8Decoder(bool mappingFix = false) : FFix(mappingFix) {}
    void Decode(QByteArrayView bytes, QString& out) {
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
    void Finish(QString& out) {
        const QByteArray rest = std::exchange(FPending, {});
        Convert(rest, out);
    }

private:
    void Append(QByteArrayView bytes, QString& out) {
        const qsizetype keep = CutTail(bytes);
        Convert(bytes.first(bytes.size() - keep), out);
        FPending.append(bytes.last(keep));
    }
    static bool IsContinuation(uchar b) { return (b & 0xC0) == 0x80; }
    static int SequenceLength(uchar b) {
        return b >= 0xF0 && b <= 0xF7 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC0 && b <= 0xDF ? 2 : 1;
    }
    // The bytes at the end that start a sequence the input has not finished.
    static qsizetype CutTail(QByteArrayView bytes) {
        const qsizetype n = bytes.size();
        for (qsizetype back = 1; back <= qMin<qsizetype>(n, 4); ++back) {
            const uchar b = uchar(bytes[n - back]);
            if (!IsContinuation(b))
                return SequenceLength(b) > back ? back : 0;
        }
        return 0;
    }
    void Convert(QByteArrayView bytes, QString& out) const {
        const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
        const qsizetype n = bytes.size();
        const qsizetype old = out.size();
        out.resize(old + n + 1);  // no sequence gives more UTF-16 units than it has bytes
        char16_t* const start = reinterpret_cast<char16_t*>(out.data()) + old;
        char16_t* o = start;
        qsizetype i = 0;
        while (i < n) {
            const uchar b = p[i];
            if (b < 0x80) {
                const qsizetype run = WidenAsciiRun(p + i, n - i, o);
                i += run;
                o += run;
                continue;
            }
            const char32_t c = Sequence(p + i, n - i);
            if (c != 0) {
                const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
                if (length == 4) {
                    *o++ = QChar::highSurrogate(c);
                    *o++ = QChar::lowSurrogate(c);
                } else {
                    *o++ = FFix && c <= 0x301C ? MappingFix::InboundChar(char16_t(c)) : char16_t(c);
                }
                i += length;
                continue;
            }
            // Anything unusual goes through Qt's decoder up to the next ASCII byte, which ends a
            // malformed sequence the same way wherever the text is split.
            qsizetype j = i + 1;
            while (j < n && p[j] >= 0x80)
                ++j;
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            const qsizetype at = o - reinterpret_cast<char16_t*>(out.data());
            if (decoder.requiredSpace(j - i) > (n - i) + 1)
                out.resize(out.size() + decoder.requiredSpace(j - i));
            QChar* end = decoder.appendToBuffer(out.data() + at, bytes.sliced(i, j - i));
            o = reinterpret_cast<char16_t*>(end);
            if (FFix) {
                for (char16_t* f = reinterpret_cast<char16_t*>(out.data()) + at; f < o; ++f)
                    *f = MappingFix::InboundChar(*f);
            }
            i = j;
        }
        out.resize(o - reinterpret_cast<char16_t*>(out.data()));
    }
    // The character of a well-formed sequence of two to four bytes at p, or 0 for anything else
    // (bad or cut sequences, surrogates, non-characters), which Qt's decoder then reads.
    static char32_t Sequence(const uchar* p, qsizetype left) {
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

    QByteArray FPending;
    bool FFix;
};

class TUtf16Decoder {
public:
    explicit TUtf16Decoder(bool bigEndian)
        : FSwap(bigEndian != (QSysInfo::ByteOrder == QSysInfo::BigEndian)) {}
    void Decode(QByteArrayView bytes, QString& out) {
        if (FHasOdd && !bytes.isEmpty()) {
            const char pair[2] = {FOdd, bytes[0]};
            Append(QByteArrayView(pair, 2), out);
            bytes = bytes.sliced(1);
            FHasOdd = false;
        }
        if (bytes.size() % 2) {
            FOdd = bytes.back();
            FHasOdd = true;
            bytes.chop(1);
        }
        Append(bytes, out);
    }
    void Finish(QString& out) {
        if (FHasOdd)
            out += QChar(QChar::ReplacementCharacter);
        FHasOdd = false;
    }

private:
    void Append(QByteArrayView bytes, QString& out) {
        if (bytes.isEmpty())
            return;
        const qsizetype old = out.size();
        out.resize(old + bytes.size() / 2);
        char16_t* target = reinterpret_cast<char16_t*>(out.data() + old);
        std::memcpy(target, bytes.data(), size_t(bytes.size()));
        if (FSwap)
            for (qsizetype i = 0; i < bytes.size() / 2; ++i)
                target[i] = char16_t((target[i] >> 8) | (target[i] << 8));
    }

    bool FSwap;
    bool FHasOdd = false;
    char FOdd = 0;
};

}  // namespace

struct TTextDecoder::TState {
    TKind Kind = TKind::Unsupported;
    bool Fix = false;
    QByteArray Mark;
    QByteArray Head;
    bool HeadDone = true;
    TUtf8Decoder Utf8;
    TUtf16Decoder Utf16{false};
    TCp932Decoder Cp932;
    std::unique_ptr<TEucJpDecoder> Euc;
    std::unique_ptr<TIconvDecoder> Iconv;
    TIso2022JpDecoder Jis;
    QByteArray Buffered;

    void Feed(QByteArrayView bytes, QString& out);
    void End(QString& out);
};

TTextDecoder::TTextDecoder(quint16 codePage) : TTextDecoder(codePage, true) {}

TTextDecoder::TTextDecoder(quint16 codePage, bool mappingFix) : FState(std::make_unique<TState>()) {
    FState->Fix = mappingFix && MappingFix::HasInbound(codePage);
    quint16 page = codePage == 0 ? SystemAnsiCodePage() : codePage == 51932 ? 20932 : codePage;
    if (codePage == 0 && page == 65001) {
        FState->Kind = TKind::Utf8OrCp932;
        return;
    }
    FState->Mark = MarkOf(page);
    FState->HeadDone = FState->Mark.isEmpty();
    TIconvCodePage iconvPage;
    if (page == OneToOnePage) {
        FState->Kind = TKind::OneToOne;
    } else if (page == 65001) {
        // The fix goes with the decoding, while the text is in the cache.
        FState->Kind = TKind::Utf8;
        FState->Utf8 = TUtf8Decoder(FState->Fix);
        FState->Fix = false;
    } else if (page == 1200 || page == 1201) {
        FState->Kind = TKind::Utf16;
        FState->Utf16 = TUtf16Decoder(page == 1201);
    } else if (page == 932) {
        FState->Kind = TKind::Cp932;
    } else if (page == 20932) {
        FState->Euc = std::make_unique<TEucJpDecoder>(FState->Fix);
        FState->Kind = FState->Euc->IsValid() ? TKind::EucJp : TKind::Unsupported;
        FState->Fix = false;
    } else if (page >= 50220 && page <= 50222) {
        FState->Kind = TKind::Iso2022Jp;
    } else if (IconvCodePageOf(page, iconvPage)) {
        FState->Iconv = std::make_unique<TIconvDecoder>(iconvPage.Name.constData(), iconvPage.Form,
                                                        iconvPage.AsciiTransparent);
        FState->Kind = FState->Iconv->IsValid() ? TKind::Iconv : TKind::Unsupported;
    }
}

TTextDecoder::~TTextDecoder() = default;

bool TTextDecoder::IsSupported() const {
    return FState->Kind != TKind::Unsupported;
}

void TTextDecoder::Decode(QByteArrayView bytes, QString& out) {
    const qsizetype old = out.size();
    if (!FState->HeadDone) {
        // The byte-order mark may come split over chunks.
        const qsizetype take = qMin(bytes.size(), FState->Mark.size() - FState->Head.size());
        FState->Head.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (FState->Head.size() < FState->Mark.size() && FState->Mark.startsWith(FState->Head))
            return;
        FState->HeadDone = true;
        if (FState->Head != FState->Mark)
            FState->Feed(FState->Head, out);
        FState->Head.clear();
    }
    FState->Feed(bytes, out);
    if (FState->Fix)
        MappingFix::ApplyInbound(out, old);
}

void TTextDecoder::Finish(QString& out) {
    const qsizetype old = out.size();
    if (!FState->HeadDone) {
        FState->Feed(FState->Head, out);
        FState->Head.clear();
        FState->HeadDone = true;
    }
    FState->End(out);
    if (FState->Fix)
        MappingFix::ApplyInbound(out, old);
}

void TTextDecoder::TState::Feed(QByteArrayView bytes, QString& out) {
    switch (Kind) {
        case TKind::OneToOne:
            out.append(QLatin1StringView(bytes));
            break;
        case TKind::Utf8:
            Utf8.Decode(bytes, out);
            break;
        case TKind::Utf16:
            Utf16.Decode(bytes, out);
            break;
        case TKind::Cp932:
            Cp932.Decode(bytes, out);
            break;
        case TKind::EucJp:
            Euc->Decode(bytes, out);
            break;
        case TKind::Iconv:
            Iconv->Decode(bytes, out);
            break;
        case TKind::Iso2022Jp:
            Jis.Decode(bytes, out);
            break;
        case TKind::Utf8OrCp932:
            Buffered.append(bytes);
            break;
        case TKind::Unsupported:
            break;
    }
}

void TTextDecoder::TState::End(QString& out) {
    switch (Kind) {
        case TKind::Utf8:
            Utf8.Finish(out);
            break;
        case TKind::Utf16:
            Utf16.Finish(out);
            break;
        case TKind::Cp932:
            Cp932.Finish(out);
            break;
        case TKind::EucJp:
            Euc->Finish(out);
            break;
        case TKind::Iconv:
            Iconv->Finish(out);
            break;
        case TKind::Iso2022Jp:
            Jis.Finish(out);
            break;
        case TKind::Utf8OrCp932: {
            // A file in the system code page that is not UTF-8 most likely came from Windows.
            QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = strict(Buffered);
            if (strict.hasError()) {
                Cp932.Decode(Buffered, out);
                Cp932.Finish(out);
            } else {
                out += text;
            }
            Buffered.clear();
            break;
        }
        case TKind::OneToOne:
        case TKind::Unsupported:
            break;
    }
}
