#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

// Lines of a protocol log, each held in Latin-1 when that holds it exactly and in UTF-16 otherwise,
// in blocks that never move once filled: a long run's log, most of it the ASCII of the SMTP
// dialogue, costs about a byte a character and grows without copying what it holds.
class TLogLines {
public:
    void Append(QStringView line);
    qsizetype Size() const { return qsizetype(FEnds.size()); }
    bool IsEmpty() const { return FEnds.empty(); }
    QString Line(qsizetype i) const;
    void Clear();

private:
    static constexpr qsizetype BlockBytes = 64 * 1024;
    static constexpr quint32 Wide = quint32(1) << 31;

    std::vector<QByteArray> FBlocks;
    std::vector<qsizetype> FBlockFirst;  // the first line of each block
    std::vector<quint32> FEnds;          // where each line ends in its block; Wide for UTF-16
};
