#pragma once

#include <QAnyStringView>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "text/encoding/RunDecoder.h"

// One block of raw memory that can grow or shrink keeping its first bytes. A large block is mapped
// pages of its own and changes size by remapping (no copy, no second block alive at once, and
// capacity never written costs no resident memory); a small one lives on the heap.
class TRawBlock {
public:
    TRawBlock() = default;
    TRawBlock(TRawBlock&& other) noexcept
        : FData(std::exchange(other.FData, nullptr)),
          FBytes(std::exchange(other.FBytes, 0)),
          FResident(std::exchange(other.FResident, 0)),
          FMapped(std::exchange(other.FMapped, false)) {}
    TRawBlock& operator=(TRawBlock&& other) noexcept {
        if (this != &other) {
            Release();
            FData = std::exchange(other.FData, nullptr);
            FBytes = std::exchange(other.FBytes, 0);
            FResident = std::exchange(other.FResident, 0);
            FMapped = std::exchange(other.FMapped, false);
        }
        return *this;
    }
    ~TRawBlock() { Release(); }

    void* Data() const { return FData; }
    // Makes the pages of a mapped block up to byte `to` resident ahead of their writing: cheaper
    // than a page fault each.
    void Prefault(size_t to);
    // Makes the block `bytes` long, keeping its first `keep` bytes; raises std::bad_alloc.
    void Resize(size_t bytes, size_t keep);

private:
    void Release() noexcept;

    void* FData = nullptr;
    size_t FBytes = 0;
    size_t FResident = 0;  // of a mapped block: the bytes made resident
    bool FMapped = false;
};

// A growable array of plain values in a TRawBlock.
template <typename T>
class TPodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TPodBuffer() = default;
    TPodBuffer(TPodBuffer&& other) noexcept
        : FBlock(std::move(other.FBlock)),
          FSize(std::exchange(other.FSize, 0)),
          FCapacity(std::exchange(other.FCapacity, 0)) {}
    TPodBuffer& operator=(TPodBuffer&& other) noexcept {
        FBlock = std::move(other.FBlock);
        FSize = std::exchange(other.FSize, 0);
        FCapacity = std::exchange(other.FCapacity, 0);
        return *this;
    }

    qsizetype Size() const { return FSize; }
    T* Data() { return static_cast<T*>(FBlock.Data()); }
    const T* Data() const { return static_cast<const T*>(FBlock.Data()); }
    T& operator[](qsizetype i) { return Data()[i]; }
    const T& operator[](qsizetype i) const { return Data()[i]; }
    T& Last() { return Data()[FSize - 1]; }
    // Sets the size within the capacity; the elements up to it must have been written.
    void SetSize(qsizetype size) { FSize = size; }
    void Clear() { FSize = 0; }

    void Push(T value) {
        if (FSize == FCapacity)
            Reserve(FSize + 1);
        Data()[FSize++] = value;
    }
    // Makes room for at least `count` elements, at least doubling the capacity when it grows.
    void Reserve(qsizetype count) {
        if (count <= FCapacity)
            return;
        qsizetype capacity = FCapacity < 16 ? 16 : FCapacity;
        while (capacity < count)
            capacity *= 2;
        Reallocate(capacity);
    }
    // Makes room for `count` elements resident ahead of their writing (see TRawBlock::Prefault).
    void Prefault(qsizetype count) {
        FBlock.Prefault(static_cast<size_t>(std::min(count, FCapacity)) * sizeof(T));
    }
    void ShrinkToFit() {
        if (FSize < FCapacity)
            Reallocate(FSize);
    }

private:
    void Reallocate(qsizetype capacity) {
        if (static_cast<size_t>(capacity) > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        FBlock.Resize(static_cast<size_t>(capacity) * sizeof(T), static_cast<size_t>(FSize) * sizeof(T));
        FCapacity = capacity;
    }

    TRawBlock FBlock;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
};

// The cells of a read CSV text, compact: the stored characters of every cell in one pool (a cell
// of Latin-1 characters only as one byte each, any other cell as UTF-16), and per row its place in
// the pool and the end of each stored cell relative to it (two bytes a cell, eight for a row longer
// than 32 KB). Cells past a row's last stored cell are not stored; they read as empty.
class TCsvTable {
public:
    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    // The number of cells row `row` stores (at most ColCount()); row must be valid.
    qsizetype StoredCells(int row) const;
    // The cell's text, empty past the row's stored cells; row must be valid, col >= 0. Valid while
    // the table lives.
    QAnyStringView Cell(int row, qsizetype col) const;

private:
    friend class TCsvReader;
    struct TRowPlace {
        quintptr Text = 0;     // where the row's text starts: an offset into FPool while the row is read
                               // (even), then its address
        quint64 FirstEnd = 0;  // index of the row's first cell end in FCellEnds; WideRow set for long rows
    };
    static constexpr quint64 WideRow = quint64(1) << 63;
    static constexpr quint16 NarrowLatin1 = 0x8000;  // in a two-byte cell end: the cell is Latin-1
    static constexpr qint64 NarrowLimit = 0x7FFF;    // the longest row, in bytes, with two-byte ends

    // Where the row's cell ends lie in FCellEnds and how many there are.
    void Ends(qsizetype row, qsizetype& first, qsizetype& count, bool& wide) const;
    // The end (relative to the row's start) of stored cell `col`, and whether it is Latin-1.
    qint64 EndOf(qsizetype first, bool wide, qsizetype col, bool& latin1) const;

    TPodBuffer<char> FPool;               // the pool text goes into
    std::vector<TPodBuffer<char>> FDone;  // pools of earlier text
    qsizetype FPlaced = 0;                // rows before it hold the address of their text
    TPodBuffer<quint16> FCellEnds;
    TPodBuffer<TRowPlace> FRows;
    qsizetype FFirstRow = 0;  // rows before it were removed as header rows
    int FRowCount = 0;
    int FColCount = 0;
};

inline void TCsvTable::Ends(qsizetype row, qsizetype& first, qsizetype& count, bool& wide) const {
    const quint64 place = FRows[row].FirstEnd;
    wide = (place & WideRow) != 0;
    first = qsizetype(place & ~WideRow);
    const qsizetype next =
        row + 1 < FRows.Size() ? qsizetype(FRows[row + 1].FirstEnd & ~WideRow) : FCellEnds.Size();
    count = (next - first) >> (wide ? 2 : 0);  // shifts: a division here becomes an idiv
}

inline qint64 TCsvTable::EndOf(qsizetype first, bool wide, qsizetype col, bool& latin1) const {
    if (!wide) {
        const quint16 end = FCellEnds[first + col];
        latin1 = (end & NarrowLatin1) != 0;
        return end & NarrowLimit;
    }
    quint64 end = 0;
    std::memcpy(&end, FCellEnds.Data() + first + 4 * col, sizeof end);
    latin1 = (end & 1) != 0;
    return qint64(end >> 1);
}

inline qsizetype TCsvTable::StoredCells(int row) const {
    qsizetype first, count;
    bool wide;
    Ends(FFirstRow + row, first, count, wide);
    return count;
}

inline QAnyStringView TCsvTable::Cell(int row, qsizetype col) const {
    const qsizetype r = FFirstRow + row;
    qsizetype first, count;
    bool wide;
    Ends(r, first, count, wide);
    if (col >= count)
        return {};
    bool latin1 = false;
    const qint64 begin = col == 0 ? 0 : (EndOf(first, wide, col - 1, latin1) + 1) & ~qint64(1);
    const qint64 end = EndOf(first, wide, col, latin1);
    const char* text = reinterpret_cast<const char*>(FRows[r].Text) + begin;
    if (latin1)
        return QLatin1StringView(text, qsizetype(end - begin));
    return QStringView(reinterpret_cast<const char16_t*>(text), qsizetype(end - begin) >> 1);
}

// The CSV reader: text fed in pieces of any size goes through the character filter and the cell
// state machine into a TCsvTable. Rows and cells come into being only when a character is stored
// in them.
class TCsvReader {
public:
    TCsvReader();
    void Feed(QStringView text);
    // Reads bytes of the decoder's code page, as Feed reads their text. The bytes fed so far must
    // end after an ASCII byte (or end the text).
    void FeedBytes(QByteArrayView bytes, TRunDecoder& decoder);
    // True where the text read so far ends a row: what follows reads as if from the start.
    bool AtRowStart() const { return FCell.State == TState::CellStart && FCol == 0 && !FCell.Open; }
    // Takes over what another reader read from text that follows this reader's (AtRowStart):
    // this reader then stands where `next` stood, so that more text may follow.
    void Adopt(TCsvReader&& next);
    // Removes the first min(headerRow, rows) rows and hands over the table (headerRow >= 0).
    std::shared_ptr<const TCsvTable> Finish(int headerRow);

private:
    enum class TState : quint8 { CellStart, Unquoted, InsideQuotes, AfterQuotes };
    // Where the reading stands in the current cell.
    struct TCell {
        TState State = TState::CellStart;
        bool Open = false;
        bool Wide = false;    // the open cell holds a character above U+00FF
        bool Narrow = false;  // the open cell is stored one byte a character so far (all ASCII)
        qint64 Start = 0;     // of the open cell, in the pool
    };

    // FeedBytes with the decoder's run decoding.
    template <typename TDecode>
    void FeedRuns(QByteArrayView bytes, TDecode& decode);
    // Reads [in, end) and writes the stored characters from `out` on. Returns the written end.
    char16_t* Read(const char16_t* in, const char16_t* end, char16_t* out, char* base);
    // Reads a run's decoded text [from, to), which holds characters the reader acts on or drops, one
    // character at a time (it is written again from `from` on); returns the written end.
    char* ReadDecoded(char* from, const char* to, TCell& cell, char* base);
    // Stores the open cell's text, stored a byte a character, in UTF-16; returns its end.
    static char* Widen(TCell& cell, char* out, char* base);
    // The bytes of the open cell where it is stored a byte a character, else 0.
    qint64 NarrowCellBytes() const { return FCell.Open && FCell.Narrow ? FPoolEnd - FCell.Start : 0; }
    // Acts on a quote, comma or line feed; true where the character is stored in the cell.
    bool ActOn(quint8 kind, TCell& cell, char*& out, char* base);
    // Opens the cell at pool offset `at`; narrow: stored a byte a character until a character that
    // is not ASCII comes.
    void Open(TCell& cell, qint64 at, bool narrow);
    // Stores ch at out in the cell, opening the cell where it is not open.
    void Store(char16_t ch, TCell& cell, char16_t*& out, char* base);
    // Notes a cell that opens at poolEnd in the row's ends, flushing the row before where it is the
    // first cell of a new row.
    void OpenCell(qint64 poolEnd);
    // Ends the open cell. Returns the pool end after it (a Latin-1 cell shrinks to one byte a
    // character).
    qint64 EndCell(qint64 poolEnd, char* base, const TCell& cell);
    // Moves the cells of the row being read into the table.
    void FlushRow();
    // Closes the current pool: its rows get the address of their text.
    void ClosePool();

    std::shared_ptr<TCsvTable> FTable;
    qint64 FPoolEnd = 0;           // even where no cell is open
    TPodBuffer<quint64> FRowEnds;  // of the row being read: end relative to its start << 1 | Latin-1
    qint64 FRowStart = 0;
    qint64 FRowOfEnds = -1;  // the row FRowEnds belongs to, or -1
    qint64 FRow = 0;
    qint64 FCol = 0;
    TCell FCell;
    std::u16string FDecoded;  // a run's text read character by character
};
