/*
 * Decodes a text that arrives in chunks, appending to the caller's string. The constructor chooses
 * one decoder for the code page; Decode first holds back bytes that may be the byte-order mark,
 * then feeds the decoder and fixes the characters just added. Everything carried from chunk to
 * chunk lives in TState. Finish must follow the last chunk, because unfinished characters, a
 * partial mark and the whole input of the Utf8OrCp932 kind come out only there.
 */
#include "text/encoding/TextDecoder.h"

#include <QStringDecoder>
#include <cstring>
#include <utility>

#include "platform/SystemCodePage.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/Cp932Decoder.h"
#include "text/encoding/EucJpDecoder.h"
#include "text/encoding/IconvConverter.h"
#include "text/encoding/Iso2022Jp.h"
#include "text/encoding/MappingFix.h"
#include "text/encoding/Utf8Decoder.h"

namespace {

enum class TKind { OneToOne, Utf8, Utf16, Cp932, EucJp, Iconv, Iso2022Jp, Utf8OrCp932, Unsupported };

constexpr quint16 OneToOnePage = 65535;

// The byte-order mark removed from the start: the code page's own, and the UTF-32 ones too.
QByteArray MarkOf(quint16 codePage) {
    // The length is given because the mark contains zero bytes, at which a plain C string would
    // end.
    if (codePage == 12000)
        return QByteArray("\xFF\xFE\x00\x00", 4);
    if (codePage == 12001)
        return QByteArray("\x00\x00\xFE\xFF", 4);
    return TCodePage::GetInstance().GetPreamble(codePage);
}

// Copies UTF-16 units as they are, surrogates included, and carries an odd byte over to the next
// chunk.
class TUtf16Decoder {
public:
    // Swaps when the order of the data differs from that of the machine: big-endian text on a
    // little-endian machine.
    explicit TUtf16Decoder(bool bigEndian)
        : FSwap(bigEndian != (QSysInfo::ByteOrder == QSysInfo::BigEndian)) {}
    void Decode(QByteArrayView bytes, QString& out) {
        // Completes the unit the previous chunk began: with big-endian data, a chunk ending in 30
        // and one starting with 42 give 0x3042. The flag must be cleared before the size is
        // tested, since the remaining bytes may again be odd in number.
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
        // Copied with memcpy since the bytes may start at an odd address.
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
    // Whether Decode and Finish still have to apply the inbound fix; false when the decoder does
    // it itself.
    bool Fix = false;
    QByteArray Mark;
    // Start of the input, held while it may still turn out to be the mark.
    QByteArray Head;
    bool HeadDone = true;
    TUtf8Decoder Utf8;
    TUtf16Decoder Utf16{false};
    TCp932Decoder Cp932;
    std::unique_ptr<TEucJpDecoder> Euc;
    std::unique_ptr<TIconvDecoder> Iconv;
    TIso2022JpDecoder Jis;
    // The whole input of the Utf8OrCp932 kind, which can be judged only at the end.
    QByteArray Buffered;

    void Feed(QByteArrayView bytes, QString& out);
    void End(QString& out);
};

TTextDecoder::TTextDecoder(quint16 codePage) : TTextDecoder(codePage, true) {}

TTextDecoder::TTextDecoder(quint16 codePage, bool mappingFix) : FState(std::make_unique<TState>()) {
    FState->Fix = mappingFix && MappingFix::HasInbound(codePage);
    quint16 page = codePage == 0 ? SystemAnsiCodePage() : codePage == 51932 ? 20932 : codePage;
    // Only code page 0 leads here; an explicit 65001 is decoded as UTF-8 without a second guess.
    // No mark is set, so all bytes go straight to Buffered.
    if (codePage == 0 && page == 65001) {
        FState->Kind = TKind::Utf8OrCp932;
        return;
    }
    FState->Mark = MarkOf(page);
    // A page without a mark skips the stage that holds back the first bytes.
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
        // The EUC-JP decoder was given the fix, so it must not run again over the output.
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
        // The held bytes were text after all and go in ahead of the rest of the chunk, which keeps
        // the order.
        if (FState->Head != FState->Mark)
            FState->Feed(FState->Head, out);
        FState->Head.clear();
    }
    FState->Feed(bytes, out);
    // Starts at the old end, so text that was already in the string is left alone.
    if (FState->Fix)
        MappingFix::ApplyInbound(out, old);
}

void TTextDecoder::Finish(QString& out) {
    const qsizetype old = out.size();
    // The input ended before the mark was complete, so the held bytes are text.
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
            // Each byte becomes the character U+0000 to U+00FF of the same value.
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
            // The result must be a QString: the call returns a proxy that decodes on conversion,
            // and hasError() means something only after that. Being stateless, the decoder also
            // reports a sequence cut off at the end as an error.
            const QString text = strict(Buffered);
            if (strict.hasError()) {
                // One invalid sequence is enough to have the entire input decoded again as code
                // page 932.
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
