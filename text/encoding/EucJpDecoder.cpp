/*
 * Turns EUC-JP bytes into UTF-16, by table lookup where it can and through iconv where it can't.
 * The tables are filled by the converter itself on first use and then shared by decoders with the
 * same fix setting. Decode alternates between the tables and Convert, and carries state from chunk
 * to chunk in FPending or FInIconv, so Finish has to follow the last chunk to flush either.
 * ConvertInRun does the fallback for DecodeRun's whole runs and leaves both of those fields alone.
 */
#include "text/encoding/EucJpDecoder.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "text/encoding/AsciiRun.h"
#include "text/encoding/IconvConverter.h"
#include "text/encoding/MappingFix.h"

namespace {

constexpr const char* Converter = "EUC-JP-MS";
constexpr int Side = TEucJpDecoder::Side;
constexpr char16_t ReplacementChar = 0xFFFD;

// Each code (`width` bytes) through the converter on a line of its own: its one character, or 0
// where it has none (the decoder then leaves that code to the converter).
template <size_t N>
void Fill(std::array<char16_t, N>& table, const QByteArray& codes, int width, bool fix) {
    // The newline after each code ends any bad sequence there, so one code cannot swallow bytes of
    // the next.
    QByteArray lines;
    for (qsizetype i = 0; i < codes.size(); i += width)
        lines += codes.mid(i, width) + '\n';
    TIconvDecoder decoder(Converter, TByteForm::EucJp, true);
    QString text;
    decoder.Decode(lines, text);
    decoder.Finish(text);
    const QStringList parts = text.split(u'\n');
    // The last newline leaves an empty part, hence N + 1. Any other count, as when the converter
    // is missing and gives no text, leaves the table all zeros.
    if (parts.size() != qsizetype(N) + 1)
        return;
    for (size_t k = 0; k < N; ++k) {
        const QString& part = parts[qsizetype(k)];
        if (part.size() == 1 && part[0] != QChar(ReplacementChar) && !part[0].isSurrogate())
            table[k] = fix ? MappingFix::InboundChar(part[0].unicode()) : part[0].unicode();
    }
}

// The order must match the index DecodeByTables computes, lead first. With Side 94, k = 283 gives
// row 3 and cell 1, the bytes A4 A2, which are looked up at 3 * 94 + 1 = 283.
QByteArray Codes(const QByteArray& prefix, int count) {
    QByteArray codes;
    for (int k = 0; k < count; ++k)
        codes += prefix + char(0xA1 + k / Side) + char(0xA1 + k % Side);
    return codes;
}

}  // namespace

TEucJpDecoder::TTables::TTables(bool fix) {
    Fill(Double, Codes({}, Side * Side), 2, fix);
    Fill(Triple, Codes("\x8F", Side * Side), 3, fix);
    QByteArray kana;
    for (int k = 0; k < KanaCount; ++k)
        kana += QByteArray("\x8E") + char(0xA1 + k);
    Fill(Kana, kana, 2, fix);
    // Zero marks a code without an entry, not a low character, so it is left out.
    const auto low = [](char16_t c) { return c != 0 && c < 0xA0; };
    LowUnits = std::any_of(Double.begin(), Double.end(), low) ||
               std::any_of(Triple.begin(), Triple.end(), low) || std::any_of(Kana.begin(), Kana.end(), low);
}

// Each table set is built when first asked for and lives until the program ends, so decoders can
// hold a plain reference to it.
const TEucJpDecoder::TTables& TEucJpDecoder::TTables::Of(bool fix) {
    if (fix) {
        static const TTables fixed(true);
        return fixed;
    }
    static const TTables raw(false);
    return raw;
}

TEucJpDecoder::TEucJpDecoder(bool mappingFix)
    : FTables(TTables::Of(mappingFix)),
      FFix(mappingFix),
      FIconv(std::make_unique<TIconvDecoder>(Converter, TByteForm::EucJp, true)),
      FValid(FIconv->IsValid()) {}

// Defined here because the unique_ptr needs the complete TIconvDecoder, which the header only
// declares.
TEucJpDecoder::~TEucJpDecoder() = default;

bool TEucJpDecoder::IsValid() const {
    return FValid;
}

qsizetype TEucJpDecoder::Convert(QByteArrayView bytes, QString& out, bool untilAscii) {
    qsizetype take = bytes.size();
    // Stays true when no ASCII byte turns up: the converter may then hold a cut sequence, and the
    // next chunk has to start there too.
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
    // FInIconv and FPending are never both set: a Convert that finds no ASCII byte takes all that
    // is left, which ends the loop before anything can be put in FPending.
    qsizetype i = FInIconv ? Convert(bytes, out, true) : 0;
    qsizetype done = out.size();
    // Room for one unit per remaining byte, the most the tables give. The string is cut back to
    // what was written before Convert appends to it, and o is taken anew because resizing can move
    // the data.
    out.resize(done + (n - i) + 1);
    char16_t* o = reinterpret_cast<char16_t*>(out.data()) + done;
    TDecodedUnits units;
    while (i < n) {
        o = DecodeByTables(p, n, i, o, units);
        if (i == n)
            break;
        const qsizetype length = p[i] == 0x8F ? 3 : 2;
        // The InSide test matters only for a lead of 8F: 8F B0 at the end waits for its third
        // byte, while 8F 41 is already bad and goes to the converter.
        if (i + length > n && (i + 1 == n || InSide(p[i + 1]))) {
            FPending = QByteArray(bytes.sliced(i).data(), n - i);  // may go on in the next chunk
            break;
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

// Bad, unmapped or cut at the run's end: the converter up to and with the next ASCII byte. Past
// the run's end there is one (a sequence cut there ends as before any ASCII byte), or the text's
// end, where the converter finishes.
qsizetype TEucJpDecoder::ConvertInRun(const uchar* p, qsizetype left, char16_t*& o, qsizetype room,
                                      TDecodedUnits& units, bool endsText) {
    // Expects left to be at least 1, as p[take - 1] is read below; DecodeRun calls only while
    // bytes remain.
    qsizetype take = left;
    for (qsizetype k = 0; k < left; ++k) {
        if (p[k] < 0x80) {
            take = k + 1;
            break;
        }
    }
    FScratch.resize(0);
    const QByteArrayView bytes(reinterpret_cast<const char*>(p), take);
    if (p[take - 1] < 0x80) {
        FIconv->Decode(bytes, FScratch);
    } else if (endsText) {
        FIconv->Decode(bytes, FScratch);
        FIconv->Finish(FScratch);
    } else {
        FIconv->Decode(bytes.toByteArray() + ' ', FScratch);
        FScratch.chop(1);  // the space, read as itself
    }
    if (FFix)
        MappingFix::ApplyInbound(FScratch);
    // Each byte gives at most one unit.
    const qsizetype n = std::min(FScratch.size(), room);
    for (qsizetype k = 0; k < n; ++k) {
        units.Add(FScratch[k].unicode());
        *o++ = FScratch[k].unicode();
    }
    return take;
}

void TEucJpDecoder::Finish(QString& out) {
    if (!IsValid())
        return;
    const qsizetype from = out.size();
    if (!FPending.isEmpty())
        FIconv->Decode(std::exchange(FPending, {}), out);
    // Gives a replacement character for a sequence still cut here and resets the converter. With
    // FInIconv cleared as well, the decoder can start on a new text.
    FIconv->Finish(out);
    FInIconv = false;
    if (FFix)
        MappingFix::ApplyInbound(out, from);
}
