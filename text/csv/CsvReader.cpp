#include "text/csv/CsvReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

#include "platform/Exception.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

qsizetype TCsvTable::StoredCells(int row) const {
    const qsizetype r = FFirstRow + row;
    const qint64 end = r + 1 < FRowStarts.Size() ? FRowStarts[r + 1] : FCellEnds.Size();
    return static_cast<qsizetype>(end - FRowStarts[r]);
}

QStringView TCsvTable::Cell(int row, qsizetype col) const {
    if (col >= StoredCells(row))
        return {};
    const qsizetype cell = static_cast<qsizetype>(FRowStarts[FFirstRow + row]) + col;
    const qint64 begin = cell == 0 ? 0 : FCellEnds[cell - 1];
    return QStringView(FPool.constData() + begin, static_cast<qsizetype>(FCellEnds[cell] - begin));
}

namespace {
// What a character means to the reader. From U+0081 up every character is ordinary.
enum TCharClass : quint8 { Ordinary, Dropped, Quote, Comma, LineFeed };

constexpr std::array<quint8, 0x81> MakeClasses() {
    std::array<quint8, 0x81> classes{};
    for (int c = 0; c < 0x20; ++c)
        classes[c] = Dropped;  // CR and the control characters
    classes[u'\t'] = Ordinary;
    classes[u'\n'] = LineFeed;
    classes[0x0B] = LineFeed;  // VT reads as LF
    classes[u'"'] = Quote;
    classes[u','] = Comma;
    classes[0x7F] = Dropped;
    classes[0x80] = Dropped;
    return classes;
}
constexpr std::array<quint8, 0x81> Classes = MakeClasses();

inline quint8 ClassOf(char16_t ch) {
    return ch > 0x80 ? quint8(Ordinary) : Classes[ch];
}

// Copies the run of plain characters at `in` to `out` and returns its length. Eight characters at a
// time where the processor can (TAB ends such a run: the caller stores it). May write up to seven
// characters past the run, never past out + (end - in).
inline qsizetype CopyPlainRun(const char16_t* in, const char16_t* end, char16_t* out) {
    const char16_t* p = in;
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i controlLimit = _mm_set1_epi16(static_cast<short>(0x20 ^ 0x8000));
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i comma = _mm_set1_epi16(u',');
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i pad = _mm_set1_epi16(0x80);
    for (; end - p >= 8; p += 8, out += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        const __m128i control = _mm_cmplt_epi16(_mm_xor_si128(v, bias), controlLimit);
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, comma));
        const __m128i dropped = _mm_or_si128(_mm_cmpeq_epi16(v, del), _mm_cmpeq_epi16(v, pad));
        const int mask = _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(marks, dropped)));
        if (mask != 0)
            return (p - in) + std::countr_zero(static_cast<unsigned>(mask)) / 2;
    }
#endif
    while (p < end && ClassOf(*p) == Ordinary)
        *out++ = *p++;
    return p - in;
}
}  // namespace

void TCsvReader::Feed(QStringView text) {
    const qsizetype from = FPool.size();
    FPool.resize(from + text.size());
    char16_t* base = reinterpret_cast<char16_t*>(FPool.data());
    const auto* in = reinterpret_cast<const char16_t*>(text.data());
    FPool.resize(Read(in, in + text.size(), base + from, base) - base);
}

char16_t* TCsvReader::Read(const char16_t* in, const char16_t* end, char16_t* out, const char16_t* base) {
    while (in < end) {
        if (FCellOpen && (FState == TState::Unquoted || FState == TState::InsideQuotes)) {
            // The bulk of a file: runs of plain characters inside a cell.
            const qsizetype run = CopyPlainRun(in, end, out);
            in += run;
            out += run;
            if (in == end)
                break;
        }
        const char16_t ch = *in++;
        const quint8 kind = ClassOf(ch);
        if (kind == Dropped)
            continue;
        const char16_t stored = kind == LineFeed ? u'\n' : ch;
        switch (FState) {
            case TState::CellStart:
                if (kind == Quote) {
                    FState = TState::InsideQuotes;  // the opening quote is dropped
                    continue;
                }
                FState = TState::Unquoted;
                [[fallthrough]];
            case TState::Unquoted:
            case TState::AfterQuotes:
                if (kind == LineFeed || kind == Comma) {
                    EndCell(out - base);
                    if (kind == LineFeed) {
                        ++FRow;
                        FCol = 0;
                    } else {
                        ++FCol;
                    }
                    FState = TState::CellStart;
                    continue;
                }
                if (kind == Quote && FState == TState::AfterQuotes)
                    FState = TState::InsideQuotes;  // kept: the second of a doubled quote
                break;
            case TState::InsideQuotes:
                if (kind == Quote) {
                    FState = TState::AfterQuotes;  // the closing quote is dropped
                    continue;
                }
                break;
        }
        if (!FCellOpen)
            OpenCell(out - base);
        *out++ = stored;
    }
    return out;
}

void TCsvReader::OpenCell(qint64 poolEnd) {
    while (FRowStarts.Size() <= FRow)
        FRowStarts.Push(FCellEnds.Size());
    for (qint64 have = FCellEnds.Size() - FRowStarts.Last(); have <= FCol; ++have)
        FCellEnds.Push(poolEnd);
    FCellOpen = true;
}

void TCsvReader::EndCell(qint64 poolEnd) {
    if (FCellOpen) {
        FCellEnds.Last() = poolEnd;
        FCellOpen = false;
    }
}

std::shared_ptr<const TCsvTable> TCsvReader::Finish(int headerRow) {
    EndCell(FPool.size());
    auto table = std::make_shared<TCsvTable>();
    const qsizetype rows = FRowStarts.Size();
    table->FFirstRow = std::min<qsizetype>(std::max(headerRow, 0), rows);
    if (rows - table->FFirstRow > INT_MAX)
        throw EInOutError(QStringLiteral("CSVの行が多すぎます。"));
    table->FRowCount = static_cast<int>(rows - table->FFirstRow);
    qint64 width = 0;
    for (qsizetype r = table->FFirstRow; r < rows; ++r) {
        const qint64 end = r + 1 < rows ? FRowStarts[r + 1] : FCellEnds.Size();
        width = std::max(width, end - FRowStarts[r]);
    }
    if (width > INT_MAX)
        throw EInOutError(QStringLiteral("CSVの列が多すぎます。"));
    table->FColCount = static_cast<int>(width);
    FPool.squeeze();
    FCellEnds.ShrinkToFit();
    FRowStarts.ShrinkToFit();
    table->FPool = std::move(FPool);
    table->FCellEnds = std::move(FCellEnds);
    table->FRowStarts = std::move(FRowStarts);
    return table;
}
