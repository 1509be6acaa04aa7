/*
 * Converts between UTF-16 text and ISO-2022-JP bytes, where escape sequences switch the character
 * set in mid-stream. Both directions look characters up in one shared table, derived from the code
 * page 932 decoder. Encoding passes each character to a writer that remembers the selected set and
 * emits an escape only when it changes. Decoding is a state machine whose set, shift, unfinished
 * escape and lead byte live on between Decode calls, so input may be cut at any byte; Finish must
 * follow the last piece to release what is still pending.
 */
#include "text/Iso2022Jp.h"

#include <array>
#include <vector>

#include "text/Cp932Decoder.h"

namespace {

constexpr char16_t ReplacementChar = 0xFFFD;
constexpr int CellsPerRow = 94;
constexpr uchar Esc = 0x1B;
constexpr uchar ShiftOut = 0x0E;
constexpr uchar ShiftIn = 0x0F;
constexpr char16_t HalfWidthFirst = 0xFF61;
constexpr char16_t HalfWidthLast = 0xFF9F;

// Turns a JIS row and cell, each 0x21 to 0x7E, into the Shift_JIS byte pair that the 932 decoder
// takes. Two rows share one lead byte: row 0x30, cell 0x21 gives lead 0x88 and trail 0x9F.
char16_t JisCharacter(uchar row, uchar cell) {
    uchar lead = uchar(((row - 0x21) >> 1) + 0x81);
    // Lead bytes jump from 0x9F to 0xE0, because 0xA0 to 0xDF are not lead bytes in Shift_JIS. Row
    // 0x5F first gives 0xA0 and so becomes 0xE0.
    if (lead > 0x9F)
        lead += 0x40;
    uchar trail;
    // Odd rows take the lower trail bytes, which must skip 0x7F: cell 0x5F gives 0x7E and cell
    // 0x60 gives 0x80. Even rows start at 0x9F.
    if (row & 1)
        trail = uchar(cell + (cell >= 0x60 ? 0x20 : 0x1F));
    else
        trail = uchar(cell + 0x7E);
    const char16_t c = TCp932Decoder::Character(lead, trail);
    return c ? c : ReplacementChar;
}

struct TJisTable {
    std::array<char16_t, CellsPerRow * CellsPerRow> ToUnicode{};
    // Indexed by UTF-16 code unit. 0 means no JIS code, which is unambiguous because real codes
    // start at 0x2121.
    std::vector<quint16> FromUnicode = std::vector<quint16>(0x10000, 0);

    TJisTable() {
        for (size_t i = 0; i < ToUnicode.size(); ++i) {
            const uchar row = uchar(i / CellsPerRow + 0x21);
            const uchar cell = uchar(i % CellsPerRow + 0x21);
            const char16_t c = JisCharacter(row, cell);
            ToUnicode[i] = c;
            // The first code of a character wins: row 2 before NEC row 13 before rows 89-92.
            if (c != ReplacementChar && FromUnicode[c] == 0)
                FromUnicode[c] = quint16((row << 8) | cell);
        }
        // The characters whose JIS X 0208 standard mapping differs from code page 932's; the outbound
        // mapping fix turns text into these.
        static constexpr std::pair<char16_t, quint16> standard[] = {
            {0x301C, 0x2141}, {0x2016, 0x2142}, {0x2212, 0x215D}, {0x00A2, 0x2171},
            {0x00A3, 0x2172}, {0x00AC, 0x224C}, {0x2014, 0x213D}};
        // These entries only fill gaps, so a code already found through code page 932 is kept.
        for (const auto& [c, code] : standard)
            if (FromUnicode[c] == 0)
                FromUnicode[c] = code;
    }
};

const TJisTable& JisTable() {
    // Built on first use, then shared and read-only.
    static const TJisTable table;
    return table;
}

// Expects a character from U+FF61 to U+FF9F; its compatibility decomposition is the full-width
// form, so U+FF76 gives U+30AB. Each character is converted alone: a base and its voiced mark stay
// two characters.
char16_t FullWidthKatakana(char16_t c) {
    const char16_t full = QChar(c).decomposition().at(0).unicode();
    // The voiced sound marks decompose to combining marks; JIS X 0208 has the spacing ones.
    if (full == 0x3099)
        return 0x309B;
    if (full == 0x309A)
        return 0x309C;
    return full;
}

// Builds the output and keeps the invariant that FMode and FShifted describe the state a reader is
// in after the bytes in FOut.
class TJisWriter {
public:
    explicit TJisWriter(quint16 codePage) : FCodePage(codePage) {}

    void Ascii(char b) {
        Select(TMode::Ascii);
        FOut += b;
    }
    void Kanji(quint16 code) {
        Select(TMode::Jis0208);
        FOut += char(code >> 8);
        FOut += char(code & 0xFF);
    }
    void HalfWidthKatakana(char16_t c) {
        // The seven-bit katakana set starts at 0x21, so U+FF71 becomes 0x31.
        const char b = char(c - HalfWidthFirst + 0x21);
        // 50222 reaches katakana with shift-out and leaves FMode alone, so after the shift-in the
        // earlier set applies again without a new escape. Other code pages designate the set with
        // ESC ( I.
        if (FCodePage == 50222) {
            if (!FShifted)
                FOut += char(ShiftOut);
            FShifted = true;
        } else {
            Select(TMode::Kana);
        }
        FOut += b;
    }
    QByteArray Finish() {
        // The stream must end in ASCII, so that whatever is appended later is read correctly.
        Select(TMode::Ascii);
        return FOut;
    }

private:
    enum class TMode { Ascii, Jis0208, Kana };
    void Select(TMode mode) {
        // Shift-in has to come before the early return below: the mode may be unchanged while the
        // reader is still shifted out.
        if (FShifted) {
            FOut += char(ShiftIn);
            FShifted = false;
        }
        if (mode == FMode)
            return;
        FOut += mode == TMode::Jis0208 ? "\x1B$B" : mode == TMode::Kana ? "\x1B(I" : "\x1B(B";
        FMode = mode;
    }

    quint16 FCodePage;
    TMode FMode = TMode::Ascii;
    bool FShifted = false;
    QByteArray FOut;
};

}  // namespace

// Characters above U+FFFF lie outside the table and give 0, as do unmapped ones.
quint16 JisX0208Code(char32_t c) {
    return c < 0x10000 ? JisTable().FromUnicode[c] : 0;
}

QByteArray Iso2022JpEncode(QStringView text, quint16 codePage) {
    TJisWriter writer(codePage);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= HalfWidthFirst && c <= HalfWidthLast) {
            // 50220 has no half-width output, so katakana is widened and then encoded as a
            // two-byte character.
            if (codePage != 50220) {
                writer.HalfWidthKatakana(c);
                continue;
            }
            c = FullWidthKatakana(c);
        }
        if (c < 0x80) {
            writer.Ascii(char(c));
        } else if (const quint16 code = JisX0208Code(c)) {
            writer.Kanji(code);
        } else {
            writer.Ascii('?');
            // A surrogate pair is one character and gives a single question mark; a lone surrogate
            // gives one too.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
    }
    return writer.Finish();
}

void TIso2022JpDecoder::Decode(QByteArrayView bytes, QString& out) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Shortcut for plain ASCII runs, allowed only when no escape, shift or other set is
        // active. The byte that stops the run goes through Byte.
        if (FEscape == TEscape::None && !FShifted && FMode == TMode::Ascii) {
            qsizetype j = i;
            while (j < n && uchar(p[j]) < 0x80 && p[j] != Esc && p[j] != ShiftOut && p[j] != ShiftIn)
                ++j;
            out.append(QLatin1StringView(p + i, j - i));
            i = j;
            if (i == n)
                break;
        }
        Byte(uchar(p[i++]), out);
    }
}

void TIso2022JpDecoder::Finish(QString& out) {
    // At most one of the two is pending, since an escape byte flushes the lead before it starts an
    // escape.
    AbandonEscape(out);
    FlushLead(out);
    *this = TIso2022JpDecoder();
}

void TIso2022JpDecoder::Byte(uchar b, QString& out) {
    if (FEscape != TEscape::None) {
        Escape(b, out);
        return;
    }
    if (b == Esc || b == ShiftOut || b == ShiftIn) {
        // A lead byte cannot pair across a set change, so it becomes a replacement character here.
        FlushLead(out);
        if (b == Esc)
            FEscape = TEscape::Esc;
        else
            FShifted = b == ShiftOut;
        return;
    }
    // Controls and the space pass in every set; so do eight-bit half-width katakana, as in 932.
    if (b < 0x21 || b == 0x7F || b >= 0x80) {
        FlushLead(out);
        if (b >= 0xA1 && b <= 0xDF)
            out += QChar(char16_t(HalfWidthFirst + b - 0xA1));
        else
            out += QChar(b < 0x80 ? char16_t(b) : ReplacementChar);
        return;
    }
    // Shift-out overrides the designated set without changing it; shift-in brings FMode back into
    // effect.
    switch (FShifted ? TMode::Kana : FMode) {
        case TMode::Ascii:
            out += QChar(b);
            return;
        case TMode::Kana:
            // The set ends at 0x5F, which gives U+FF9F.
            out += QChar(b <= 0x5F ? char16_t(HalfWidthFirst + b - 0x21) : ReplacementChar);
            return;
        case TMode::Jis0208:
        case TMode::Jis0212:
            // Bytes reaching this point are 0x21 to 0x7E, so 0 can mark a missing lead and the
            // table index stays below 94 * 94. The pair 0x30 0x21 reads entry 15 * 94 + 0 = 1410.
            if (FLead == 0) {
                FLead = b;
                return;
            }
            // Code page 932 has no JIS X 0212 characters.
            out += QChar(FMode == TMode::Jis0208
                             ? JisTable().ToUnicode[(FLead - 0x21) * CellsPerRow + (b - 0x21)]
                             : ReplacementChar);
            FLead = 0;
            return;
    }
}

void TIso2022JpDecoder::Escape(uchar b, QString& out) {
    switch (FEscape) {
        case TEscape::Esc:
            if (b == '(' || b == '$' || b == '&') {
                FEscape = b == '(' ? TEscape::EscParen : b == '$' ? TEscape::EscDollar : TEscape::EscAmp;
                return;
            }
            break;
        case TEscape::EscParen:
            // The J and H sets are read as ASCII, so 0x5C gives a backslash and not a yen sign.
            if (b == 'B' || b == 'J' || b == 'H' || b == 'I') {
                Designate(b == 'I' ? TMode::Kana : TMode::Ascii);
                return;
            }
            break;
        case TEscape::EscDollar:
            // The older set named by @ is read with the same table as B.
            if (b == '@' || b == 'B') {
                Designate(TMode::Jis0208);
                return;
            }
            if (b == '(') {
                FEscape = TEscape::EscDollarParen;
                return;
            }
            break;
        case TEscape::EscDollarParen:
            if (b == 'D') {
                Designate(TMode::Jis0212);
                return;
            }
            break;
        case TEscape::EscAmp:
            // ESC & @ announces a revised JIS X 0208 and changes nothing by itself.
            if (b == '@') {
                FEscape = TEscape::None;
                return;
            }
            break;
        case TEscape::None:
            break;
    }
    // Not an escape this decoder knows: its bytes are text.
    AbandonEscape(out);
    // The escape state is already cleared, so this call cannot come back here with the same byte.
    // If b is itself an escape byte, it starts a new sequence.
    Byte(b, out);
}

void TIso2022JpDecoder::Designate(TMode mode) {
    FMode = mode;
    // A designation also ends a shift-out, or the new set would stay hidden behind katakana.
    FShifted = false;
    FEscape = TEscape::None;
}

void TIso2022JpDecoder::AbandonEscape(QString& out) {
    // Indexed by the value of FEscape, so the entries must keep the order of the TEscape
    // enumerators. With no escape open, nothing is added.
    static constexpr QLatin1StringView prefixes[] = {QLatin1StringView(""),       QLatin1StringView("\x1B"),
                                                     QLatin1StringView("\x1B("),  QLatin1StringView("\x1B$"),
                                                     QLatin1StringView("\x1B$("), QLatin1StringView("\x1B&")};
    out += prefixes[int(FEscape)];
    FEscape = TEscape::None;
}

void TIso2022JpDecoder::FlushLead(QString& out) {
    if (FLead == 0)
        return;
    out += QChar(ReplacementChar);
    FLead = 0;
}
