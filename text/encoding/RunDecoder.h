#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

#include "text/encoding/AsciiRun.h"
#include "text/encoding/Cp932Decoder.h"
#include "text/encoding/EucJpDecoder.h"
#include "text/encoding/Utf8Decoder.h"

// Decodes runs of bytes straight into a buffer, for the code pages where a byte below 0x40 or 0x7F
// never belongs to a longer character and always ends any sequence before it (UTF-8, 932,
// EUC-JP): text cut into runs at such bytes, or after any ASCII byte, decodes run by run to the
// text TTextDecoder gives on the whole.
class TRunDecoder {
public:
    enum class TKind { None, Utf8, Cp932, EucJp };

    // Kind() is None for any other code page.
    explicit TRunDecoder(quint16 codePage);
    ~TRunDecoder();
    TRunDecoder(const TRunDecoder&) = delete;
    TRunDecoder& operator=(const TRunDecoder&) = delete;

    TKind Kind() const { return FKind; }
    // The byte-order mark TTextDecoder removes from the start of the text.
    const QByteArray& Mark() const { return FMark; }
    // Calls f with a function object decode(p, n, out, units, endsText), chosen once for many runs
    // so that the decoding can be inlined into the caller's loop: it decodes all of [p, p + n),
    // which an ASCII byte follows in the text (or nothing, where endsText), to `out`, which has room
    // for n + 1 units, and returns the end; `units` sees each unit a non-ASCII byte gave (and maybe
    // ASCII ones).
    template <typename F>
    void Visit(F&& f) {
        switch (FKind) {
            case TKind::Utf8:
                f([fix = FFix](const uchar* p, qsizetype n, char16_t* out, TDecodedUnits& units, bool) {
                    return TUtf8Decoder::DecodeRun(p, n, out, fix, units);
                });
                break;
            case TKind::Cp932:
                f([&table = TCp932Decoder::Table()](const uchar* p, qsizetype n, char16_t* out,
                                                    TDecodedUnits& units, bool) {
                    return TCp932Decoder::DecodeRun(table, p, n, out, units);
                });
                break;
            case TKind::EucJp:
                f([euc = FEuc.get()](const uchar* p, qsizetype n, char16_t* out, TDecodedUnits& units,
                                     bool endsText) { return euc->DecodeRun(p, n, out, units, endsText); });
                break;
            case TKind::None:
                break;
        }
    }

private:
    TKind FKind = TKind::None;
    bool FFix = false;
    QByteArray FMark;
    std::unique_ptr<TEucJpDecoder> FEuc;
};
