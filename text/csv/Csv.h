#pragma once

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "text/csv/CsvReader.h"

using TStringDynArray = QStringList;
using TStringDynArrayArray = QList<QStringList>;
using TIntegerDynArray = QList<int>;

// One CSV document in memory. A plain value: copies share the cells, which never change after a
// load. Every row reads as ColSize cells; cells the text did not fill are empty and cost nothing.
class TCsv {
public:
    // A row of the document together with its own row number (row 0 counts even when it is a title).
    // Value holds the row's cells up to its last stored one; the cells past it read as empty
    // (Value.value(col)), so that no padding cell costs memory.
    struct TRowMap {
        int Key = 0;
        TStringDynArray Value;
        bool operator==(const TRowMap&) const = default;
    };
    using TRowMapDynArray = QList<TRowMap>;

    TCsv();
    ~TCsv();
    TCsv(const TCsv&);
    TCsv& operator=(const TCsv&);
    TCsv(TCsv&&) noexcept;
    TCsv& operator=(TCsv&&) noexcept;

    void Init();
    // Reads the file with encoding detection. On failure (a negative headerRow included) returns
    // false, keeps the previous content and sets GetErrorMessage; never raises.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromFile(const QString& fileName, int headerRow);
    // Raises EArgumentException for a negative headerRow (after emptying the document).
    bool LoadFromString(const QString& text, int headerRow);
    static TStringDynArrayArray ReadData(const QString& text, int headerRow);

    int GetRowSize() const { return FRowSize; }
    int GetColSize() const { return FColSize; }
    const QString& GetErrorMessage() const { return FErrorMessage; }
    // Empty outside the document.
    QString GetCell(int row, int col) const;
    // The cell's text in the document's own storage, without a copy: valid while this document or a
    // copy of it keeps its content. Empty outside the document.
    QAnyStringView GetCellView(int row, int col) const {
        if (!FData || row < 0 || row >= FRowSize || col < 0 || col >= FColSize)
            return {};
        return FData->Cell(row, col);
    }
    // The text of a cell view as a string: over the document's storage without a copy for a UTF-16
    // cell (valid only while the document lives, so never to be kept), a copy for a Latin-1 one.
    static QString RawText(QAnyStringView cell);
    // Whole rows of ColSize cells; callers pass valid rows (an invalid one reads as a row of empty
    // cells). Raises Exception "メモリが不足しています。" when the padded rows cannot be allocated.
    TStringDynArray GetRow(int aRow) const;
    TStringDynArrayArray GetCells() const;
    TStringDynArrayArray GetRows(const TIntegerDynArray& rowIndex) const;
    // Rows as TRowMap holds them: no padding cells.
    TRowMapDynArray GetRowsWithRow(const TIntegerDynArray& rowIndex) const;
    TRowMapDynArray GetRowsWithRow() const;
    TRowMapDynArray GetColsWithRow() const { return GetRowsWithRow(); }
    TRowMapDynArray GetCellWithRow() const { return GetRowsWithRow(); }
    static TRowMapDynArray CreateRowMapDynArray(const TIntegerDynArray& rows,
                                                const TStringDynArrayArray& data);
    // The rows of the file; raises EFCreateError when it cannot be read.
    static TStringDynArrayArray ReadFile(const QString& fileName);
    // Raises EArgumentException for a negative header row number.
    static void CheckHeaderRow(int headerRow);

    // The text of a failure to allocate: a load or a whole-row read that does not fit in memory.
    static QString OutOfMemoryMessage();

private:
    void Assign(std::shared_ptr<const TCsvTable> table);
    // Raises when `rows` rows of `width` cells cannot be allocated.
    static void CheckPaddedSize(qsizetype rows, qsizetype width);
    TStringDynArray StoredRow(int aRow) const;
    static std::shared_ptr<const TCsvTable> ReadTable(const QString& text, int headerRow);

    int FRowSize = 0;
    int FColSize = 0;
    std::shared_ptr<const TCsvTable> FData;
    QString FErrorMessage;
};
