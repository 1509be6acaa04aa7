/*
 * Keeps one check bit per document row and a filtered view of those rows, and translates grid rows
 * into document rows. Reload sizes the bits, RebuildView takes a snapshot of the rows that pass
 * the filter, and UpdateRowCount then works out how the title row fits in. Because the view is a
 * snapshot, changing a check mark does not move rows until the next rebuild. FCheckedCount has to
 * match the set bits, so every change to FChecked adjusts it too.
 */
#include "ui/grid/CsvGridRows.h"

#include <algorithm>
#include <bit>

#include "text/csv/Csv.h"
#include "text/csv/CsvUtility.h"
#include "text/csv/GlobalCsv.h"

namespace {

constexpr int WordsPerBlock = 8;

// The position of the n-th (from 0) set bit of a word that has more than n.
int NthSetBit(std::uint64_t word, int n) {
    // Each step clears the lowest set bit. For binary 10110 and n = 1 the word becomes 10100,
    // whose lowest set bit is at position 2.
    for (; n > 0; --n)
        word &= word - 1;
    return std::countr_zero(word);
}

}  // namespace

TCsvGridRows::TCsvGridRows() {
    Clear();
}

// FViewType and FTitle are left alone, so the filter choice and the number of fixed rows outlast a
// clear.
void TCsvGridRows::Clear() {
    FDocumentRows = 0;
    FChecked.clear();
    FCheckedCount = 0;
    FViewIsAll = false;
    FViewBits.clear();
    FViewRank.clear();
    FViewSize = 0;
    FViewCount = 0;
    FSeparateTitleRow = false;
    FColCount = 1 + FixedCols;
}

void TCsvGridRows::Reload(const TCsv* csv) {
    Clear();
    if (csv == nullptr)
        return;
    FDocumentRows = csv->GetRowSize();
    // Rounds up to whole 64-bit words: 64 rows take one word, 65 take two and 0 take none.
    FChecked.assign((std::size_t(FDocumentRows) + 63) / 64, 0);
    FColCount = std::min(std::max(csv->GetColSize(), 1), TCsvUtility::MAX_COL_COUNT) + FixedCols;
    RebuildView();
}

void TCsvGridRows::SetViewRowType(int viewType) {
    FViewType = viewType;
    RebuildView();
}

void TCsvGridRows::RebuildView() {
    FViewBits.clear();
    FViewRank.clear();
    FViewIsAll = FViewType != vrChecked && FViewType != vrUnchecked;
    if (FViewIsAll) {
        FViewSize = FDocumentRows;
    } else {
        FViewBits = FChecked;
        if (FViewType == vrUnchecked) {
            for (std::uint64_t& word : FViewBits)
                word = ~word;
            // Inverting also sets the bits past the last row, which would count as rows. With 70
            // rows the last word keeps its low 6 bits. A multiple of 64 has no spare bits, and
            // skipping it also avoids back() on an empty vector when there are no rows.
            if (FDocumentRows % 64 != 0)
                FViewBits.back() &= (std::uint64_t(1) << (FDocumentRows % 64)) - 1;
        }
        FViewRank.reserve(FViewBits.size() / WordsPerBlock + 1);
        int passed = 0;
        for (std::size_t w = 0; w < FViewBits.size(); ++w) {
            if (w % WordsPerBlock == 0)
                FViewRank.push_back(passed);
            passed += std::popcount(FViewBits[w]);
        }
        FViewSize = passed;
    }
    UpdateRowCount();
}

int TCsvGridRows::ViewSize() const {
    return FViewSize;
}

int TCsvGridRows::ViewEntry(int i) const {
    if (i < 0 || i >= FViewSize)
        return -1;
    if (FViewIsAll)
        return i;
    // The last block that starts at or before entry i, then its words.
    const auto block = std::upper_bound(FViewRank.begin(), FViewRank.end(), i) - FViewRank.begin() - 1;
    // Example: with ranks 0, 300, 520 and i = 310, the block is 1 and 300 rows come before it. The
    // loop then looks for the set bit with index 10 counted from that block's start.
    int before = FViewRank[block];
    for (std::size_t w = std::size_t(block) * WordsPerBlock; w < FViewBits.size(); ++w) {
        const int count = std::popcount(FViewBits[w]);
        if (i < before + count)
            return int(w * 64) + NthSetBit(FViewBits[w], i - before);
        before += count;
    }
    return -1;
}

void TCsvGridRows::UpdateRowCount() {
    FTitle = TGlobalCsv::GetInstance().IsCsvFirstLineIsTitle();
    const bool startsWithTitles = ViewSize() > 0 && ViewEntry(0) == 0;
    const bool hasRows = TGlobalCsv::GetInstance().GetCsv() != nullptr && FDocumentRows > 0;
    // When row 0 passes the filter it is the view's first entry and serves as the title row
    // itself. Otherwise it is put in front: with rows 3 and 7 checked, grid row 1 shows row 0,
    // grid row 2 shows row 3, and the view count stays 2.
    FSeparateTitleRow = FTitle && hasRows && !startsWithTitles;
    FViewCount = ViewSize() - (FTitle && startsWithTitles ? 1 : 0);
}

int TCsvGridRows::GetCsvRow(int gridRow) const {
    if (gridRow < 1)
        return -1;
    if (FSeparateTitleRow)
        return gridRow == 1 ? 0 : ViewEntry(gridRow - 2);
    return ViewEntry(gridRow - 1);
}

void TCsvGridRows::SetCheckedRows(const QList<int>& rows) {
    std::fill(FChecked.begin(), FChecked.end(), 0);
    FCheckedCount = 0;
    for (const int r : rows) {
        // Rows out of range or given twice are skipped, so the count equals the number of set
        // bits.
        if (r >= 0 && r < FDocumentRows && !Bit(FChecked, r)) {
            FChecked[r >> 6] |= std::uint64_t(1) << (r & 63);
            ++FCheckedCount;
        }
    }
    SetViewRowType(vrAll);
}

QList<int> TCsvGridRows::GetCheckedRows() const {
    QList<int> rows;
    rows.reserve(FCheckedCount);
    for (std::size_t w = 0; w < FChecked.size(); ++w) {
        for (std::uint64_t word = FChecked[w]; word != 0; word &= word - 1) {
            const int r = int(w * 64) + std::countr_zero(word);
            // A title row can carry a check bit but is not data, so it is left out here and
            // subtracted in HasCheckedRows.
            if (r > 0 || !FTitle)
                rows.append(r);
        }
    }
    return rows;
}

bool TCsvGridRows::HasCheckedRows() const {
    return FCheckedCount - (FTitle && IsCsvRowChecked(0) ? 1 : 0) > 0;
}

void TCsvGridRows::SetAllChecked(bool checked) {
    std::fill(FChecked.begin(), FChecked.end(), 0);
    FCheckedCount = 0;
    if (!checked)
        return;
    if (FViewIsAll) {
        std::fill(FChecked.begin(), FChecked.end(), ~std::uint64_t(0));
        if (FDocumentRows % 64 != 0)
            FChecked.back() = (std::uint64_t(1) << (FDocumentRows % 64)) - 1;
    } else {
        // Under a filter, just the rows in the view end up checked; marks on rows outside it were
        // cleared above. FViewSize is the number of bits set in either branch.
        FChecked = FViewBits;
    }
    FCheckedCount = FViewSize;
}

bool TCsvGridRows::IsCsvRowChecked(int csvRow) const {
    return csvRow >= 0 && csvRow < FDocumentRows && Bit(FChecked, csvRow);
}

bool TCsvGridRows::IsRowChecked(int gridRow) const {
    return IsCsvRowChecked(GetCsvRow(gridRow));
}

void TCsvGridRows::SetRowChecked(int gridRow, bool checked) {
    const int r = GetCsvRow(gridRow);
    // Stopping when the bit already has the wanted value is what lets the XOR below act as a set
    // or a clear, and keeps the count right.
    if (r < 0 || r >= FDocumentRows || Bit(FChecked, r) == checked)
        return;
    FChecked[r >> 6] ^= std::uint64_t(1) << (r & 63);
    FCheckedCount += checked ? 1 : -1;
}
