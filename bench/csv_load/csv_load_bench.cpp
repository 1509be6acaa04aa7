// Loads one CSV file with TCsv::LoadFromFile and reads every cell of every row through the
// document's cell view, as the grid and mail building read them. Prints the rows, the columns and
// the number of characters read. With --checksum it prints instead a CRC-32 of the UTF-16LE text of
// all cells, each followed by U+001F and each row by U+001E, to compare with another reader.
#include <QString>
#include <array>
#include <cstdio>
#include <cstring>

#include "text/csv/Csv.h"

namespace {
class TCrc32 {
public:
    TCrc32() {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            FTable[i] = c;
        }
    }
    void Add(QAnyStringView cell) {
        const QString text = cell.toString();
        for (const QChar ch : text) {
            Byte(quint8(ch.unicode() & 0xFF));
            Byte(quint8(ch.unicode() >> 8));
        }
    }
    quint32 Value() const { return ~FCrc; }

private:
    void Byte(quint8 b) { FCrc = FTable[(FCrc ^ b) & 0xFF] ^ (FCrc >> 8); }

    std::array<quint32, 256> FTable{};
    quint32 FCrc = ~0u;
};
}  // namespace

int main(int argc, char** argv) {
    const bool checksum = argc == 3 && std::strcmp(argv[1], "--checksum") == 0;
    if (argc != 2 && !checksum) {
        std::fprintf(stderr, "usage: %s [--checksum] FILE.csv\n", argv[0]);
        return 2;
    }
    TCsv csv;
    if (!csv.LoadFromFile(QString::fromLocal8Bit(argv[argc - 1]))) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(csv.GetErrorMessage()));
        return 1;
    }
    const int rows = csv.GetRowSize();
    const int cols = csv.GetColSize();
    if (checksum) {
        TCrc32 crc;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                crc.Add(csv.GetCellView(r, c));
                crc.Add(QStringView(u"\x1F"));
            }
            crc.Add(QStringView(u"\x1E"));
        }
        std::printf("rows %d cols %d crc %08x\n", rows, cols, crc.Value());
        return 0;
    }
    qint64 chars = 0;
    char16_t mix = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QAnyStringView cell = csv.GetCellView(r, c);
            chars += cell.size();
            if (!cell.isEmpty())
                mix ^= cell.front().unicode();
        }
    }
    std::printf("rows %d cols %d chars %lld mix %04x\n", rows, cols, static_cast<long long>(chars),
                unsigned(mix));
    return 0;
}
