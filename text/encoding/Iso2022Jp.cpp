/*
 * Converts between UTF-16 text and ISO-2022-JP bytes, with both directions sharing one table pair
 * that is derived from the code page 932 decoder on first use. Encoding splits the text into runs
 * and hands them to a writer, which emits an escape or shift byte only where the character set
 * changes. Decoding is a state machine fed byte by byte, with a shortcut for plain ASCII. Its
 * state outlives a call, so input may be cut anywhere, even inside an escape or a character, and
 * Finish has to come after the last chunk.
 */
#include "text/encoding/Iso2022Jp.h"

#include <algorithm>
#include <array>
#include <vector>

#include "text/encoding/Cp932Decoder.h"
#include "text/encoding/HalfWidthKana.h"

namespace {

constexpr char16_t ReplacementChar = 0xFFFD;
constexpr int CellsPerRow = 94;
constexpr uchar Esc = 0x1B;
constexpr uchar ShiftOut = 0x0E;
constexpr uchar ShiftIn = 0x0F;

// Turns a JIS row and cell, both 0x21-0x7E, into the Shift-JIS pair code page 932 uses. Two rows
// share one lead byte, the odd row taking the lower trail bytes. Row 0x24, cell 0x22 gives lead
// 0x82 and trail 0xA0, which is U+3042.
char16_t JisCharacter(uchar row, uchar cell) {
    uchar lead = uchar(((row - 0x21) >> 1) + 0x81);
    // Lead bytes jump from 0x9F to 0xE0, because Shift-JIS keeps 0xA0-0xDF for single bytes: row
    // 0x5F first gives 0xA0, then 0xE0.
    if (lead > 0x9F)
        lead += 0x40;
    uchar trail;
    // Trail bytes leave out 0x7F: cell 0x5F gives 0x7E and cell 0x60 gives 0x80.
    if (row & 1)
        trail = uchar(cell + (cell >= 0x60 ? 0x20 : 0x1F));
    else
        trail = uchar(cell + 0x7E);
    const char16_t c = TCp932Decoder::Character(lead, trail);
    return c ? c : ReplacementChar;
}

struct TJisTable {
    std::array<char16_t, CellsPerRow * CellsPerRow> ToUnicode{};
    // Indexed by UTF-16 unit. 0 can mean "no code" because the lowest real code is 0x2121.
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
        // Only empty entries are filled, so code page 932's own mapping wins. ToUnicode is left
        // alone: such a character decodes back as the code page 932 one.
        for (const auto& [c, code] : standard)
            if (FromUnicode[c] == 0)
                FromUnicode[c] = code;
        // ASCII and half-width katakana are written in sets of their own: a run of JIS X 0208 ends
        // at them by this table alone.
        std::fill(FromUnicode.begin(), FromUnicode.begin() + 0x80, 0);
        std::fill(FromUnicode.begin() + FirstHalfWidthKana, FromUnicode.begin() + LastHalfWidthKana + 1, 0);
    }
};

const TJisTable& JisTable() {
    // Built at the first call, which C++ makes thread-safe for a local static, and only read
    // afterwards.
    static const TJisTable table;
    return table;
}

// Writes into a buffer grown ahead of each run of characters, so that no byte goes through
// QByteArray's append one at a time.
class TJisWriter {
public:
    // Two bytes a unit cover the characters themselves; text that switches sets often makes
    // Reserve grow the buffer.
    TJisWriter(quint16 codePage, qsizetype units)
        : FCodePage(codePage), FOut(units * 2 + 16, Qt::Uninitialized) {
        FPos = FOut.data();
        FEnd = FPos + FOut.size();
    }

    // Writes the ASCII run of text from i and returns where it ends.
    qsizetype AsciiRun(const char16_t* text, qsizetype i, qsizetype n) {
        qsizetype end = i;
        while (end < n && text[end] < 0x80)
            ++end;
        // Reserve must come before Select, which writes its switch bytes without checking for
        // room.
        Reserve(end - i);
        Select(TMode::Ascii);
        for (; i < end; ++i)
            *FPos++ = char(text[i]);
        return end;
    }
    // Writes the run of text from i that JIS X 0208 holds as it stands and returns where it ends.
    qsizetype KanjiRun(const char16_t* text, qsizetype i, qsizetype n, const quint16* fromUnicode) {
        // Returns i unchanged when the first character has no code, which tells the caller that
        // nothing was written.
        quint16 code = fromUnicode[text[i]];
        if (!code)
            return i;
        // Room for the whole rest of the text at two bytes a unit, so the loop needs no check of
        // its own.
        Reserve(2 * (n - i));
        Select(TMode::Jis0208);
        do {
            *FPos++ = char(code >> 8);
            *FPos++ = char(code & 0xFF);
        } while (++i < n && (code = fromUnicode[text[i]]) != 0);
        return i;
    }
    void Ascii(char b) {
        Reserve(1);
        Select(TMode::Ascii);
        *FPos++ = b;
    }
    void Kanji(quint16 code) {
        Reserve(2);
        Select(TMode::Jis0208);
        *FPos++ = char(code >> 8);
        *FPos++ = char(code & 0xFF);
    }
    void HalfWidthKatakana(char16_t c) {
        Reserve(1);
        const char b = char(c - FirstHalfWidthKana + 0x21);
        // SO leaves FMode as it is: the set designated before applies again after SI, with no new
        // escape. Kanji, katakana, kanji is thus written as ESC $ B, kanji, SO, katakana, SI,
        // kanji.
        if (FCodePage == 50222) {
            if (!FShifted)
                *FPos++ = char(ShiftOut);
            FShifted = true;
        } else {
            Select(TMode::Kana);
        }
        *FPos++ = b;
    }
    QByteArray Finish() {
        // Even with no characters left, this keeps room for the closing SI and ESC ( B.
        Reserve(0);
        Select(TMode::Ascii);
        FOut.truncate(FPos - FOut.constData());
        // Gives the buffer away, so FPos and FEnd no longer belong to the writer: nothing may be
        // written after this.
        return std::move(FOut);
    }

private:
    enum class TMode { Ascii, Jis0208, Kana };
    // SI and an escape sequence may come before the bytes of a character.
    static constexpr qsizetype MaxSwitchBytes = 4;

    void Reserve(qsizetype bytes) {
        const qsizetype needed = bytes + MaxSwitchBytes;
        if (FEnd - FPos >= needed)
            return;
        // Resizing may move the buffer, so the position is kept as an offset and both pointers are
        // set anew.
        const qsizetype used = FPos - FOut.data();
        FOut.resize(std::max(FOut.size() * 2, used + needed));
        FPos = FOut.data() + used;
        FEnd = FOut.data() + FOut.size();
    }
    void Select(TMode mode) {
        // SI comes before the mode check, since a shift can be open even when the wanted set is
        // already designated.
        if (FShifted) {
            *FPos++ = char(ShiftIn);
            FShifted = false;
        }
        if (mode == FMode)
            return;
        const char* escape = mode == TMode::Jis0208 ? "\x1B$B" : mode == TMode::Kana ? "\x1B(I" : "\x1B(B";
        std::copy(escape, escape + 3, FPos);
        FPos += 3;
        FMode = mode;
    }

    quint16 FCodePage;
    TMode FMode = TMode::Ascii;
    bool FShifted = false;
    QByteArray FOut;
    char* FPos;
    char* FEnd;
};

}  // namespace

quint16 JisX0208Code(char32_t c) {
    // The table covers the BMP only. ASCII and half-width katakana give 0 too, as their entries
    // are cleared.
    return c < 0x10000 ? JisTable().FromUnicode[c] : 0;
}

QByteArray Iso2022JpEncode(QStringView text, quint16 codePage) {
    const quint16* const fromUnicode = JisTable().FromUnicode.data();
    TJisWriter writer(codePage, text.size());
    const char16_t* const p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        char16_t c = p[i];
        if (c < 0x80) {
            i = writer.AsciiRun(p, i, n);
            continue;
        }
        if (!IsHalfWidthKana(c)) {
            // An empty run means the character has no code, and control falls through to the '?'
            // below.
            if (const qsizetype end = writer.KanjiRun(p, i, n, fromUnicode); end > i) {
                i = end;
                continue;
            }
        } else if (codePage != 50220) {
            writer.HalfWidthKatakana(c);
            ++i;
            continue;
        } else {
            // Full-width, a sound mark composed with its kana: readers show a spacing mark apart.
            qsizetype taken = 0;
            c = FullWidthKana(p + i, p + n, taken);
            // The ++i at the end of the loop adds the last step: a kana composed with its sound
            // mark takes two units, one here and one there.
            i += taken - 1;
        }
        if (c < 0x80) {
            writer.Ascii(char(c));
        } else if (const quint16 code = fromUnicode[c]) {
            writer.Kanji(code);
        } else {
            writer.Ascii('?');
            // A surrogate pair is one character and so gives a single '?'.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
                ++i;
        }
        ++i;
    }
    return writer.Finish();
}

void TIso2022JpDecoder::Decode(QByteArrayView bytes, QString& out) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // With no escape, shift or other set active, bytes stand for themselves and are copied as
        // a run. The byte that stops the run goes through Byte. No lead byte can be waiting here,
        // because the ESC that led back to ASCII flushed it.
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
    // At most one of these two calls writes anything, as the start of an escape flushes the lead
    // byte. The reset afterwards makes the decoder ready for new input.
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
        // A character cut in half by a switch becomes U+FFFD, and its lead byte can't pair with a
        // byte of the next set.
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
            out += QChar(char16_t(FirstHalfWidthKana + b - 0xA1));
        else
            out += QChar(b < 0x80 ? char16_t(b) : ReplacementChar);
        return;
    }
    // An open shift overrides the designated set without replacing it.
    switch (FShifted ? TMode::Kana : FMode) {
        case TMode::Ascii:
            out += QChar(b);
            return;
        case TMode::Kana:
            // The set has 63 characters, 0x21-0x5F; 0x60-0x7E have none.
            out += QChar(b <= 0x5F ? char16_t(FirstHalfWidthKana + b - 0x21) : ReplacementChar);
            return;
        case TMode::Jis0208:
        case TMode::Jis0212:
            // The first byte waits in FLead, possibly into the next chunk. The pair 0x24 0x22 then
            // reads entry 3 * 94 + 1 = 283.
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
            // J and H are read as plain ASCII, so 0x5C stays a backslash after them.
            if (b == 'B' || b == 'J' || b == 'H' || b == 'I') {
                Designate(b == 'I' ? TMode::Kana : TMode::Ascii);
                return;
            }
            break;
        case TEscape::EscDollar:
            // Both designations, the older @ and the newer B, use the same table.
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
    // AbandonEscape has cleared FEscape, so this call can't come straight back here. b is read
    // afresh in the current set and may itself be an ESC that starts a new escape.
    Byte(b, out);
}

void TIso2022JpDecoder::Designate(TMode mode) {
    FMode = mode;
    // A designation also ends an open SO, so the new set applies at once.
    FShifted = false;
    FEscape = TEscape::None;
}

void TIso2022JpDecoder::AbandonEscape(QString& out) {
    // Indexed by TEscape: the order here must follow the enum's. The text is what has been read of
    // the escape so far, and it is written as ASCII whatever set is active.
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
