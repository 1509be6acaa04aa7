#pragma once

#include <QString>
#include <QStringView>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// A growable array of plain values kept in one malloc block, so that growing a large array is a
// realloc (remapped pages, no copy and no second block alive at once) and capacity that is never
// written costs no resident memory.
template <typename T>
class TPodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TPodBuffer() = default;
    TPodBuffer(TPodBuffer&& other) noexcept
        : FData(std::move(other.FData)),
          FSize(std::exchange(other.FSize, 0)),
          FCapacity(std::exchange(other.FCapacity, 0)) {}
    TPodBuffer& operator=(TPodBuffer&& other) noexcept {
        FData = std::move(other.FData);
        FSize = std::exchange(other.FSize, 0);
        FCapacity = std::exchange(other.FCapacity, 0);
        return *this;
    }

    qsizetype Size() const { return FSize; }
    T& operator[](qsizetype i) { return FData.get()[i]; }
    const T& operator[](qsizetype i) const { return FData.get()[i]; }
    T& Last() { return FData.get()[FSize - 1]; }

    void Push(T value) {
        if (FSize == FCapacity)
            Reserve(FSize + 1);
        FData.get()[FSize++] = value;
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
    void ShrinkToFit() {
        if (FSize < FCapacity)
            Reallocate(FSize);
    }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    void Reallocate(qsizetype capacity) {
        if (capacity == 0) {
            FData.reset();
            FCapacity = 0;
            return;
        }
        if (static_cast<size_t>(capacity) > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        void* p = std::realloc(FData.get(), static_cast<size_t>(capacity) * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        (void)FData.release();
        FData.reset(static_cast<T*>(p));
        FCapacity = capacity;
    }

    std::unique_ptr<T, Free> FData;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
};

// The cells of a read CSV text, compact: every stored character in one pool, one end offset per
// stored cell, one first-cell index per row. Cells past a row's last stored cell are not stored;
// they read as empty.
class TCsvTable {
public:
    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    // The number of cells row `row` stores (at most ColCount()); row must be valid.
    qsizetype StoredCells(int row) const;
    // The cell's text, empty past the row's stored cells; row must be valid, col >= 0.
    QStringView Cell(int row, qsizetype col) const;

private:
    friend class TCsvReader;
    QString FPool;
    TPodBuffer<qint64> FCellEnds;   // end of each stored cell in FPool; a cell starts where the last ended
    TPodBuffer<qint64> FRowStarts;  // index of each row's first cell in FCellEnds
    qsizetype FFirstRow = 0;        // rows before it were removed as header rows
    int FRowCount = 0;
    int FColCount = 0;
};

// The CSV reader: text fed in pieces of any size goes through the character filter and the cell
// state machine into a TCsvTable. Rows and cells come into being only when a character is stored
// in them.
class TCsvReader {
public:
    void Feed(QStringView text);
    // Removes the first min(headerRow, rows) rows and hands over the table (headerRow >= 0).
    std::shared_ptr<const TCsvTable> Finish(int headerRow);

private:
    enum class TState : quint8 { CellStart, Unquoted, InsideQuotes, AfterQuotes };

    // Reads [in, end) and writes the stored characters from `out` on. Returns the written end.
    char16_t* Read(const char16_t* in, const char16_t* end, char16_t* out, const char16_t* base);
    void OpenCell(qint64 poolEnd);
    void EndCell(qint64 poolEnd);

    QString FPool;
    TPodBuffer<qint64> FCellEnds;
    TPodBuffer<qint64> FRowStarts;
    qint64 FRow = 0;
    qint64 FCol = 0;
    TState FState = TState::CellStart;
    bool FCellOpen = false;
};
