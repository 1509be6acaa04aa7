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
    // Every character makes at most one UTF-16 unit; a cell may round its start up by one byte.
    pool.Reserve(FPoolEnd + 2 * text.size() + 2);
    char* base = pool.Data();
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
    while (FRowEnds.Size() <= FCol)
        FRowEnds.Push(here);
}

[[gnu::always_inline]] inline qint64 TCsvReader::EndCell(qint64 poolEnd, char* base, qint64 cellStart,
                                                         bool wide) {
    if (wide) {
        FRowEnds.Last() = quint64(poolEnd - FRowStart) << 1;
        return poolEnd;
    }
    const qsizetype n = (poolEnd - cellStart) / 2;
    PackLatin1(reinterpret_cast<const char16_t*>(base + cellStart), n, base + cellStart);
    FRowEnds.Last() = quint64(cellStart + n - FRowStart) << 1 | 1;
    return cellStart + ((n + 1) & ~qsizetype(1));
}

char16_t* TCsvReader::Read(const char16_t* in, const char16_t* end, char16_t* out, char* base) {
    const auto offset = [base](const char16_t* p) { return reinterpret_cast<const char*>(p) - base; };
    // The state in locals through the loop.
    TState state = FState;
    bool cellOpen = FCellOpen;
    bool wide = FCellWide;
    qint64 cellStart = FCellStart;
    while (in < end) {
        if (cellOpen && (state == TState::Unquoted || state == TState::InsideQuotes)) {
            // The bulk of a file: runs of plain characters inside a cell.
            const qsizetype run = CopyPlainRun(in, end, out, wide);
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
        switch (state) {
            case TState::CellStart:
                if (kind == Quote) {
                    state = TState::InsideQuotes;  // the opening quote is dropped
                    continue;
                }
                state = TState::Unquoted;
                [[fallthrough]];
            case TState::Unquoted:
            case TState::AfterQuotes:
                if (kind == LineFeed || kind == Comma) {
                    if (cellOpen) {
                        out = reinterpret_cast<char16_t*>(base + EndCell(offset(out), base, cellStart, wide));
                        cellOpen = false;
                    }
                    if (kind == LineFeed) {
                        ++FRow;
                        FCol = 0;
                    } else {
                        ++FCol;
                    }
                    state = TState::CellStart;
                    continue;
                }
                if (kind == Quote && state == TState::AfterQuotes)
                    state = TState::InsideQuotes;  // kept: the second of a doubled quote
                break;
            case TState::InsideQuotes:
                if (kind == Quote) {
                    state = TState::AfterQuotes;  // the closing quote is dropped
                    continue;
                }
                break;
        }
        if (!cellOpen) {
            cellStart = offset(out);
            OpenCell(cellStart);
            cellOpen = true;
            wide = false;
        }
        wide = wide || stored > 0xFF;
        *out++ = stored;
    }
    FState = state;
    FCellOpen = cellOpen;
    FCellWide = wide;
    FCellStart = cellStart;
    return out;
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
    FCellStart = next.FCellStart;
    FCellWide = next.FCellWide;
    FRow = next.FRow + base;
    FCol = next.FCol;
    FState = next.FState;
    FCellOpen = next.FCellOpen;
}

std::shared_ptr<const TCsvTable> TCsvReader::Finish(int headerRow) {
    if (FCellOpen)
        FPoolEnd = EndCell(FPoolEnd, FTable->FPool.Data(), FCellStart, FCellWide);
    FCellOpen = false;
    FTable->FPool.SetSize(FPoolEnd);
    FlushRow();
    ClosePool();
    std::shared_ptr<TCsvTable> table = std::exchange(FTable, std::make_shared<TCsvTable>());
    FPoolEnd = 0;
    FRow = 0;
    FCol = 0;
    FState = TState::CellStart;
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
