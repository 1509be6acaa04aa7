#include "text/encoding/EucJpDecoder.h"

#include <QStringList>
#include <array>

#include "text/encoding/AsciiRun.h"
#include "text/encoding/IconvConverter.h"
#include "text/encoding/MappingFix.h"

namespace {

constexpr const char* Converter = "EUC-JP-MS";
constexpr int Side = 0xFE - 0xA1 + 1;  // the bytes of a JIS X 0208 or 0212 row or cell
constexpr int KanaCount = 0xDF - 0xA1 + 1;
constexpr char16_t ReplacementChar = 0xFFFD;

bool InSide(uchar b) {
    return b >= 0xA1 && b <= 0xFE;
}

// Each code (`width` bytes) through the converter on a line of its own: its one character, or 0
// where it has none (the decoder then leaves that code to the converter).
template <size_t N>
void Fill(std::array<char16_t, N>& table, const QByteArray& codes, int width, bool fix) {
    QByteArray lines;
    for (qsizetype i = 0; i < codes.size(); i += width)
        lines += codes.mid(i, width) + '\n';
    TIconvDecoder decoder(Converter, TByteForm::EucJp, true);
    QString text;
    decoder.Decode(lines, text);
    decoder.Finish(text);
    const QStringList parts = text.split(u'\n');
    if (parts.size() != qsizetype(N) + 1)
        return;
    for (size_t k = 0; k < N; ++k) {
        const QString& part = parts[qsizetype(k)];
        if (part.size() == 1 && part[0] != QChar(ReplacementChar) && !part[0].isSurrogate())
            table[k] = fix ? MappingFix::InboundChar(part[0].unicode()) : part[0].unicode();
    }
}

QByteArray Codes(const QByteArray& prefix, int count) {
    QByteArray codes;
    for (int k = 0; k < count; ++k)
        codes += prefix + char(0xA1 + k / Side) + char(0xA1 + k % Side);
    return codes;
}

}  // namespace

struct TEucJpDecoder::TTables {
    std::array<char16_t, Side * Side> Double{};  // JIS X 0208: lead and trail 0xA1 to 0xFE
    std::array<char16_t, Side * Side> Triple{};  // 0x8F, then JIS X 0212
    std::array<char16_t, KanaCount> Kana{};      // 0x8E, then 0xA1 to 0xDF

    explicit TTables(bool fix) {
        Fill(Double, Codes({}, Side * Side), 2, fix);
        Fill(Triple, Codes("\x8F", Side * Side), 3, fix);
        QByteArray kana;
        for (int k = 0; k < KanaCount; ++k)
            kana += QByteArray("\x8E") + char(0xA1 + k);
        Fill(Kana, kana, 2, fix);
    }
    static const TTables& Of(bool fix) {
        if (fix) {
            static const TTables fixed(true);
            return fixed;
        }
        static const TTables raw(false);
        return raw;
    }
};

TEucJpDecoder::TEucJpDecoder(bool mappingFix)
    : FTables(TTables::Of(mappingFix)),
      FFix(mappingFix),
      FIconv(std::make_unique<TIconvDecoder>(Converter, TByteForm::EucJp, true)) {}

TEucJpDecoder::~TEucJpDecoder() = default;

bool TEucJpDecoder::IsValid() const {
    return FIconv->IsValid();
}

qsizetype TEucJpDecoder::Convert(QByteArrayView bytes, QString& out, bool untilAscii) {
    qsizetype take = bytes.size();
    FInIconv = true;
    if (untilAscii) {
        for (qsizetype k = 0; k < bytes.size(); ++k) {
            if (uchar(bytes[k]) < 0x80) {
                take = k + 1;
                FInIconv = false;
                break;
            }
        }
    }
    const qsizetype from = out.size();
    FIconv->Decode(bytes.first(take), out);
    if (FFix)
        MappingFix::ApplyInbound(out, from);
    return take;
}

void TEucJpDecoder::Decode(QByteArrayView bytes, QString& out) {
    if (!IsValid())
        return;
    QByteArray joined;
    if (!FPending.isEmpty()) {
        joined = std::exchange(FPending, {});
        joined.append(bytes);
        bytes = joined;
    }
    const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = FInIconv ? Convert(bytes, out, true) : 0;
    qsizetype done = out.size();
    out.resize(done + (n - i) + 1);
    char16_t* o = reinterpret_cast<char16_t*>(out.data()) + done;
    const TTables& t = FTables;
    while (i < n) {
        const uchar b = p[i];
        if (b < 0x80) {
            const qsizetype run = WidenAsciiRun(p + i, n - i, o);
            i += run;
            o += run;
            continue;
        }
        const qsizetype length = b == 0x8F ? 3 : 2;
        if (i + length > n && (i + 1 == n || InSide(p[i + 1]))) {
            FPending = QByteArray(bytes.sliced(i).data(), n - i);  // may go on in the next chunk
            break;
        }
        char16_t c = 0;
        if (InSide(b) && InSide(p[i + 1]))
            c = t.Double[(b - 0xA1) * Side + (p[i + 1] - 0xA1)];
        else if (b == 0x8E && p[i + 1] >= 0xA1 && p[i + 1] <= 0xDF)
            c = t.Kana[p[i + 1] - 0xA1];
        else if (b == 0x8F && i + 2 < n && InSide(p[i + 1]) && InSide(p[i + 2]))
            c = t.Triple[(p[i + 1] - 0xA1) * Side + (p[i + 2] - 0xA1)];
        if (c != 0) {
            *o++ = c;
            i += length;
            continue;
        }
        // Bad or unmapped: the converter says what it is.
        out.resize(o - reinterpret_cast<char16_t*>(out.data()));
        i += Convert(bytes.sliced(i), out, true);
        done = out.size();
        out.resize(done + (n - i) + 1);
        o = reinterpret_cast<char16_t*>(out.data()) + done;
    }
    out.resize(o - reinterpret_cast<char16_t*>(out.data()));
}

void TEucJpDecoder::Finish(QString& out) {
    if (!IsValid())
        return;
    const qsizetype from = out.size();
    if (!FPending.isEmpty())
        FIconv->Decode(std::exchange(FPending, {}), out);
    FIconv->Finish(out);
    FInIconv = false;
    if (FFix)
        MappingFix::ApplyInbound(out, from);
}
