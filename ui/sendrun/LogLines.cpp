/*
 * Packs log lines end to end into byte blocks and reads them back by line number. Append and Line
 * share three arrays: the blocks, the number of each block's first line, and an end offset per
 * line whose top bit marks UTF-16. A line's start is not stored but derived from the end before
 * it, so both methods must keep the same padding rule.
 */
#include "ui/sendrun/LogLines.h"

#include <algorithm>
#include <cstring>

void TLogLines::Append(QStringView line) {
    const bool wide = std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() > 0xFF; });
    // A UTF-16 line starts at an even place, so that it is read as the characters it holds.
    const qsizetype bytes = wide ? 2 * line.size() + 1 : line.size();
    // A new block is begun before the resize below could outgrow the reserved capacity and copy
    // the filled bytes.
    if (FBlocks.empty() || FBlocks.back().size() + bytes > FBlocks.back().capacity()) {
        FBlocks.emplace_back();
        FBlocks.back().reserve(std::max(bytes, BlockBytes));
        // Size() does not count this line yet, so it is the line's own index.
        FBlockFirst.push_back(Size());
    }
    QByteArray& block = FBlocks.back();
    qsizetype at = block.size();
    if (wide && at % 2 != 0)
        block.append('\0');
    at = block.size();
    block.resize(at + (wide ? 2 * line.size() : line.size()));
    char* out = block.data() + at;
    if (wide)
        std::memcpy(out, line.utf16(), size_t(line.size()) * 2);
    else
        std::transform(line.begin(), line.end(), out, [](QChar c) { return char(c.unicode()); });
    FEnds.push_back(quint32(block.size()) | (wide ? Wide : 0));
}

QString TLogLines::Line(qsizetype i) const {
    const size_t block =
        size_t(std::upper_bound(FBlockFirst.begin(), FBlockFirst.end(), i) - FBlockFirst.begin()) - 1;
    const bool wide = (FEnds[size_t(i)] & Wide) != 0;
    // After a 3-byte Latin-1 line the end is 3; a UTF-16 line then starts at 4, past the filler
    // byte.
    qsizetype start = i == FBlockFirst[block] ? 0 : qsizetype(FEnds[size_t(i) - 1] & ~Wide);
    if (wide && start % 2 != 0)
        ++start;
    const qsizetype end = qsizetype(FEnds[size_t(i)] & ~Wide);
    const char* data = FBlocks[block].constData() + start;
    if (wide)
        return QString(reinterpret_cast<const QChar*>(data), (end - start) / 2);
    return QString::fromLatin1(data, end - start);
}

void TLogLines::Clear() {
    FBlocks.clear();
    FBlockFirst.clear();
    FEnds.clear();
}
