#include "text/csv/CsvReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/Exception.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace {
constexpr size_t MappedBytes = size_t(1) << 20;  // from this size on a block is mapped

size_t RoundToPages(size_t bytes) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

}  // namespace

void TRawBlock::Resize(size_t bytes, size_t keep) {
    keep = std::min(keep, bytes);
    // A mapped block keeps the address space it no longer needs: its pages that were never written
    // cost no memory, while remapping would stop every thread of the process for a TLB flush.
    if (FMapped && bytes <= FBytes && bytes > 0)
        return;
    if (bytes >= MappedBytes) {
        bytes = RoundToPages(bytes);
        void* p = FMapped ? mremap(FData, FBytes, bytes, MREMAP_MAYMOVE)
                          : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        if (!FMapped) {
            if (keep > 0)
                std::memcpy(p, FData, keep);
            std::free(FData);
            FResident = 0;
        }
        FData = p;
        FBytes = bytes;
        FMapped = true;
        return;
    }
    if (bytes == 0) {
        Release();
        return;
    }
    void* p = FMapped ? std::malloc(bytes) : std::realloc(FData, bytes);
    if (!p)
        throw std::bad_alloc();
    if (FMapped) {
        std::memcpy(p, FData, keep);
        munmap(FData, FBytes);
    }
    FData = p;
    FBytes = bytes;
    FMapped = false;
}

void TRawBlock::Prefault(size_t to) {
#ifdef MADV_POPULATE_WRITE
    constexpr size_t page = 4096;
    to = std::min(to, FBytes) / page * page;
    if (!FMapped || to <= FResident)
        return;
    if (madvise(static_cast<char*>(FData) + FResident, to - FResident, MADV_POPULATE_WRITE) == 0)
        FResident = to;
    else
        FResident = FBytes;  // not offered here: the pages fault in as they are written
#else
    (void)to;
#endif
}

void TRawBlock::Release() noexcept {
    if (FMapped)
        munmap(FData, FBytes);
    else
        std::free(FData);
    FData = nullptr;
    FBytes = 0;
    FResident = 0;
    FMapped = false;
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

// Copies the run of plain characters at `in` to `out` and returns its length; sets `wide` when one
// of them is above U+00FF. Eight characters at a time where the processor can (TAB ends such a
// run: the caller stores it). May write up to seven characters past the run, never past
// out + (end - in).
inline qsizetype CopyPlainRun(const char16_t* in, const char16_t* end, char16_t* out, bool& wide) {
    const char16_t* p = in;
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i controlLimit = _mm_set1_epi16(static_cast<short>(0x20 ^ 0x8000));
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i comma = _mm_set1_epi16(u',');
    const __m128i del = _mm_set1_epi16(0x7F);
    const __m128i pad = _mm_set1_epi16(0x80);
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 8; p += 8, out += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        const __m128i control = _mm_cmplt_epi16(_mm_xor_si128(v, bias), controlLimit);
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, comma));
        const __m128i dropped = _mm_or_si128(_mm_cmpeq_epi16(v, del), _mm_cmpeq_epi16(v, pad));
        const int mask = _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(marks, dropped)));
        const unsigned above =
            ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero))) & 0xFFFF;
        if (mask != 0) {
            const int stop = std::countr_zero(static_cast<unsigned>(mask));
            wide = wide || (above & ((1u << stop) - 1)) != 0;
            return (p - in) + stop / 2;
        }
        wide = wide || above != 0;
    }
#endif
    char16_t seen = 0;
    while (p < end && ClassOf(*p) == Ordinary) {
        seen |= *p;
        *out++ = *p++;
    }
    wide = wide || seen > 0xFF;
    return p - in;
}

// Writes the n Latin-1 characters at `from` as bytes at `to` (to <= from, as bytes).
void PackLatin1(const char16_t* from, qsizetype n, char* to) {
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i)
        to[i] = char(from[i]);
}
}  // namespace

TCsvReader::TCsvReader() : FTable(std::make_shared<TCsvTable>()) {}

void TCsvReader::Feed(QStringView text) {
    TPodBuffer<char>& pool = FTable->FPool;
    // Every character makes at most one UTF-16 unit; a cell may round its start up by one byte, and
    // a cell of one byte a character doubles.
    pool.Reserve(FPoolEnd + 2 * text.size() + 2 + NarrowCellBytes());
    char* base = pool.Data();
    if (FCell.Open && FCell.Narrow)
        FPoolEnd = Widen(FCell, base + FPoolEnd, base) - base;
    const auto* in = reinterpret_cast<const char16_t*>(text.data());
    const auto* const end = in + text.size();
    // In steps, the pool's pages made resident just ahead of the step's writing.
    constexpr qsizetype step = 16 * 1024;
    while (in < end) {
        const qsizetype n = std::min<qsizetype>(step, end - in);
        pool.Prefault(FPoolEnd + 2 * n + 2);
        char16_t* out = reinterpret_cast<char16_t*>(base + FPoolEnd);
        FPoolEnd = reinterpret_cast<char*>(Read(in, in + n, out, base)) - base;
        in += n;
    }
    pool.SetSize(FPoolEnd);
}

// Both run once a cell, inside the reading loop.
[[gnu::always_inline]] inline void TCsvReader::OpenCell(qint64 poolEnd) {
    if (FRowOfEnds != FRow) {
        FlushRow();
        FRowOfEnds = FRow;
        FRowStart = poolEnd;
    }
    const quint64 here = quint64(poolEnd - FRowStart) << 1 | 1;  // empty cells count as Latin-1
    if (FRowEnds.Size() == FCol) {                               // the cell after the last: most cells
        FRowEnds.Push(here);
        return;
    }
    while (FRowEnds.Size() <= FCol)
        FRowEnds.Push(here);
}

[[gnu::always_inline]] inline qint64 TCsvReader::EndCell(qint64 poolEnd, char* base, const TCell& cell) {
    if (cell.Narrow) {
        const qsizetype n = poolEnd - cell.Start;
        FRowEnds.Last() = quint64(poolEnd - FRowStart) << 1 | 1;
        return cell.Start + ((n + 1) & ~qsizetype(1));
    }
    if (cell.Wide) {
        FRowEnds.Last() = quint64(poolEnd - FRowStart) << 1;
        return poolEnd;
    }
    const qsizetype n = (poolEnd - cell.Start) >> 1;
    PackLatin1(reinterpret_cast<const char16_t*>(base + cell.Start), n, base + cell.Start);
    FRowEnds.Last() = quint64(cell.Start + n - FRowStart) << 1 | 1;
    return cell.Start + ((n + 1) & ~qsizetype(1));
}

[[gnu::always_inline]] inline void TCsvReader::Open(TCell& cell, qint64 at, bool narrow) {
    cell.Start = at;
    OpenCell(at);
    cell.Open = true;
    cell.Wide = false;
    cell.Narrow = narrow;
}

[[gnu::always_inline]] inline void TCsvReader::Store(char16_t ch, TCell& cell, char16_t*& out, char* base) {
    if (!cell.Open)
        Open(cell, reinterpret_cast<char*>(out) - base, false);
    cell.Wide = cell.Wide || ch > 0xFF;
    *out++ = ch;
}

[[gnu::always_inline]] inline bool TCsvReader::ActOn(quint8 kind, TCell& cell, char*& out, char* base) {
    switch (cell.State) {
        case TState::CellStart:
            if (kind == Quote) {
                cell.State = TState::InsideQuotes;  // the opening quote is dropped
                return false;
            }
            cell.State = TState::Unquoted;
            [[fallthrough]];
        case TState::Unquoted:
        case TState::AfterQuotes:
            if (kind == LineFeed || kind == Comma) {
                if (cell.Open) {
                    out = base + EndCell(out - base, base, cell);
                    cell.Open = false;
                }
                if (kind == LineFeed) {
                    ++FRow;
                    FCol = 0;
                } else {
                    ++FCol;
                }
                cell.State = TState::CellStart;
                return false;
            }
            if (kind == Quote && cell.State == TState::AfterQuotes)
                cell.State = TState::InsideQuotes;  // kept: the second of a doubled quote
            return true;
        case TState::InsideQuotes:
            if (kind == Quote) {
                cell.State = TState::AfterQuotes;  // the closing quote is dropped
                return false;
            }
            return true;
    }
    return true;
}

char16_t* TCsvReader::Read(const char16_t* in, const char16_t* end, char16_t* out, char* base) {
    TCell cell = FCell;  // in locals through the loop
    while (in < end) {
        if (cell.Open && (cell.State == TState::Unquoted || cell.State == TState::InsideQuotes)) {
            // The bulk of a file: runs of plain characters inside a cell.
            const qsizetype run = CopyPlainRun(in, end, out, cell.Wide);
            in += run;
            out += run;
            if (in == end)
                break;
        }
        const char16_t ch = *in++;
        const quint8 kind = ClassOf(ch);
        if (kind == Dropped)
            continue;
        if (kind == Ordinary) {
            if (cell.State == TState::CellStart)
                cell.State = TState::Unquoted;
        } else {
            char* at = reinterpret_cast<char*>(out);
            const bool stored = ActOn(kind, cell, at, base);
            out = reinterpret_cast<char16_t*>(at);
            if (!stored)
                continue;
        }
        Store(kind == LineFeed ? u'\n' : ch, cell, out, base);
    }
    FCell = cell;
    return out;
}

namespace {
bool IsOrdinaryByte(uchar b) {
    return b >= 0x80 || Classes[b] == Ordinary;
}

// The length of the run of bytes at `in` that are stored as they come (all but the control
// characters other than TAB, the quote, the comma and DEL); sets nonAscii where one is above 0x7F.
inline qsizetype OrdinaryRun(const uchar* in, const uchar* end, bool& nonAscii) {
    const uchar* p = in;
#if defined(__SSE2__)
    const __m128i controlTop = _mm_set1_epi8(0x1F);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i del = _mm_set1_epi8(0x7F);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control =
            _mm_andnot_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(_mm_min_epu8(v, controlTop), v));
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, comma)),
                                           _mm_cmpeq_epi8(v, del));
        const unsigned stops = unsigned(_mm_movemask_epi8(_mm_or_si128(control, marks)));
        const unsigned high = unsigned(_mm_movemask_epi8(v));
        if (stops != 0) {
            const int stop = std::countr_zero(stops);
            nonAscii = nonAscii || (high & ((1u << stop) - 1)) != 0;
            return (p - in) + stop;
        }
        nonAscii = nonAscii || high != 0;
    }
#endif
    uchar seen = 0;
    while (p < end && IsOrdinaryByte(*p))
        seen |= *p++;
    nonAscii = nonAscii || seen >= 0x80;
    return p - in;
}

// Widens n ASCII bytes to UTF-16; may write up to fifteen units past them where 16 bytes lie
// ahead of p before `end`.
inline char16_t* WidenAscii(const uchar* p, qsizetype n, const uchar* end, char16_t* o) {
    for (qsizetype i = 0; i < n;)
        i += WidenAsciiRun(p + i, end - (p + i), o + i);
    return o + n;
}

// Copies n ASCII bytes; may copy up to fifteen bytes past them where 16 lie ahead of p before
// `end`.
inline char* CopyAscii(const uchar* p, qsizetype n, const uchar* end, char* o) {
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i < n && end - (p + i) >= 16; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
#else
    (void)end;
#endif
    for (; i < n; ++i)
        o[i] = char(p[i]);
    return o + n;
}

constexpr qint64 PrefaultBytes = 64 * 1024;  // the pool made resident this far ahead of the writing
}  // namespace

void TCsvReader::FeedBytes(QByteArrayView bytes, TRunDecoder& decoder) {
    decoder.Visit([&](auto decode) { FeedRuns(bytes, decode); });
}

template <typename TDecode>
void TCsvReader::FeedRuns(QByteArrayView bytes, TDecode& decode) {
    TPodBuffer<char>& pool = FTable->FPool;
    // Every byte makes at most one UTF-16 unit (a cell stored a byte a character doubles when it
    // changes to UTF-16, within what its bytes took); room for a cell's rounding and wide writes.
    pool.Reserve(FPoolEnd + 2 * bytes.size() + 64 + NarrowCellBytes());
    char* const base = pool.Data();
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = in + bytes.size();
    char* out = base + FPoolEnd;
    qint64 resident = FPoolEnd + PrefaultBytes;
    pool.Prefault(resident);
    TCell cell = FCell;
    while (in < end) {
        const uchar b = *in;
        if (IsOrdinaryByte(b)) {
            bool nonAscii = false;
            const qsizetype n = OrdinaryRun(in, end, nonAscii);
            if (!nonAscii) {
                // ASCII as it is: one byte a character in a cell that has no other yet.
                if (!cell.Open)
                    Open(cell, out - base, true);
                out = cell.Narrow
                          ? CopyAscii(in, n, end, out)
                          : reinterpret_cast<char*>(WidenAscii(in, n, end, reinterpret_cast<char16_t*>(out)));
                if (cell.State == TState::CellStart)
                    cell.State = TState::Unquoted;
                in += n;
                continue;
            }
            // The run decodes after the cell's text so far, widened to UTF-16.
            char* const from =
                cell.Open && cell.Narrow ? base + cell.Start + 2 * (out - base - cell.Start) : out;
            TDecodedUnits units;
            char* const to = reinterpret_cast<char*>(
                decode(in, n, reinterpret_cast<char16_t*>(from), units, in + n == end));
            in += n;
            if (cell.Open && cell.Narrow)
                out = Widen(cell, out, base);
            if (units.Least < 0xA0) {
                // A longer sequence gave a character below U+00A0, which the reader may act on.
                out = ReadDecoded(from, to, cell, base);
            } else if (to != from) {
                if (cell.State == TState::CellStart)
                    cell.State = TState::Unquoted;
                if (!cell.Open)
                    Open(cell, from - base, false);
                cell.Wide = cell.Wide || units.Seen > 0xFF;
                out = to;
            }
            continue;
        }
        ++in;
        const quint8 kind = Classes[b];
        if (kind == Dropped)
            continue;
        if (kind == LineFeed && out - base + PrefaultBytes / 2 > resident) {
            resident = out - base + PrefaultBytes;
            pool.Prefault(resident);
        }
        if (!ActOn(kind, cell, out, base))
            continue;
        const char ch = kind == LineFeed ? '\n' : char(b);
        if (!cell.Open)
            Open(cell, out - base, true);
        if (cell.Narrow) {
            *out++ = ch;
        } else {
            *reinterpret_cast<char16_t*>(out) = char16_t(ch);
            out += 2;
        }
    }
    FCell = cell;
    FPoolEnd = out - base;
    pool.SetSize(FPoolEnd);
}

char* TCsvReader::Widen(TCell& cell, char* out, char* base) {
    Q_ASSERT(cell.Open && cell.Narrow);
    // From the end: the UTF-16 text takes the room the bytes took and as much after them.
    char* const start = base + cell.Start;
    const qsizetype n = out - start;
    auto* const wide = reinterpret_cast<char16_t*>(start);
    for (qsizetype i = n - 1; i >= 0; --i)
        wide[i] = uchar(start[i]);
    cell.Narrow = false;
    return start + 2 * n;
}

char* TCsvReader::ReadDecoded(char* from, const char* to, TCell& cell, char* base) {
    // Read writes where it reads: the text goes aside first.
    FDecoded.assign(reinterpret_cast<const char16_t*>(from), size_t(to - from) / 2);
    FCell = cell;
    char16_t* const out =
        Read(FDecoded.data(), FDecoded.data() + FDecoded.size(), reinterpret_cast<char16_t*>(from), base);
    cell = FCell;
    return reinterpret_cast<char*>(out);
}

void TCsvReader::FlushRow() {
    if (FRowOfEnds < 0)
        return;
    TCsvTable& table = *FTable;
    // Rows that stored nothing before this one exist now, empty.
    while (table.FRows.Size() < FRowOfEnds)
        table.FRows.Push({quintptr(FRowStart), quint64(table.FCellEnds.Size())});
    const qsizetype cells = FRowEnds.Size();
    const bool wide = cells > 0 && qint64(FRowEnds.Last() >> 1) > TCsvTable::NarrowLimit;
    table.FRows.Push(
        {quintptr(FRowStart), quint64(table.FCellEnds.Size()) | (wide ? TCsvTable::WideRow : 0)});
    TPodBuffer<quint16>& ends = table.FCellEnds;
    const qsizetype from = ends.Size();
    ends.Reserve(from + cells * (wide ? 4 : 1));
    quint16* to = ends.Data() + from;
    for (qsizetype c = 0; c < cells; ++c) {
        const quint64 end = FRowEnds[c];
        if (wide) {
            std::memcpy(to + 4 * c, &end, sizeof end);
        } else {
            to[c] = quint16((end >> 1) | ((end & 1) ? TCsvTable::NarrowLatin1 : 0));
        }
    }
    ends.SetSize(from + cells * (wide ? 4 : 1));
    FRowEnds.Clear();
    FRowOfEnds = -1;
}

void TCsvReader::ClosePool() {
    TCsvTable& table = *FTable;
    table.FPool.ShrinkToFit();
    const auto base = reinterpret_cast<quintptr>(table.FPool.Data());
    for (qsizetype r = table.FPlaced; r < table.FRows.Size(); ++r)
        table.FRows[r].Text += base;
    table.FPlaced = table.FRows.Size();
    if (table.FPool.Size() > 0)
        table.FDone.push_back(std::move(table.FPool));
    table.FPool = TPodBuffer<char>();
}

void TCsvReader::Adopt(TCsvReader&& next) {
    Q_ASSERT(AtRowStart());
    FlushRow();
    ClosePool();
    TCsvTable& table = *FTable;
    TCsvTable& part = *next.FTable;
    const qint64 base = FRow;
    if (part.FRows.Size() > 0) {
        // Rows that stored nothing at the end of this text exist, since the next text stores some.
        while (table.FRows.Size() < base)
            table.FRows.Push({0, quint64(table.FCellEnds.Size())});
        const quint64 shift = quint64(table.FCellEnds.Size());
        table.FRows.Reserve(table.FRows.Size() + part.FRows.Size());
        for (qsizetype r = 0; r < part.FRows.Size(); ++r) {
            TCsvTable::TRowPlace place = part.FRows[r];
            place.FirstEnd += shift;  // the wide flag stays
            table.FRows.Push(place);
        }
        table.FCellEnds.Reserve(table.FCellEnds.Size() + part.FCellEnds.Size());
        std::memcpy(table.FCellEnds.Data() + table.FCellEnds.Size(), part.FCellEnds.Data(),
                    size_t(part.FCellEnds.Size()) * sizeof(quint16));
        table.FCellEnds.SetSize(table.FCellEnds.Size() + part.FCellEnds.Size());
    }
    table.FPool = std::move(part.FPool);
    FPoolEnd = next.FPoolEnd;
    FRowEnds = std::move(next.FRowEnds);
    FRowStart = next.FRowStart;
    FRowOfEnds = next.FRowOfEnds < 0 ? -1 : next.FRowOfEnds + base;
    FCell = next.FCell;
    FRow = next.FRow + base;
    FCol = next.FCol;
}

std::shared_ptr<const TCsvTable> TCsvReader::Finish(int headerRow) {
    if (FCell.Open)
        FPoolEnd = EndCell(FPoolEnd, FTable->FPool.Data(), FCell);
    FCell = TCell();
    FTable->FPool.SetSize(FPoolEnd);
    FlushRow();
    ClosePool();
    std::shared_ptr<TCsvTable> table = std::exchange(FTable, std::make_shared<TCsvTable>());
    FPoolEnd = 0;
    FRow = 0;
    FCol = 0;
    const qsizetype rows = table->FRows.Size();
    table->FFirstRow = std::min<qsizetype>(std::max(headerRow, 0), rows);
    if (rows - table->FFirstRow > INT_MAX)
        throw EInOutError(QStringLiteral("CSVの行が多すぎます。"));
    table->FRowCount = static_cast<int>(rows - table->FFirstRow);
    qsizetype width = 0;
    for (int r = 0; r < table->FRowCount; ++r)
        width = std::max(width, table->StoredCells(r));
    if (width > INT_MAX)
        throw EInOutError(QStringLiteral("CSVの列が多すぎます。"));
    table->FColCount = static_cast<int>(width);
    table->FCellEnds.ShrinkToFit();
    table->FRows.ShrinkToFit();
    return table;
}
