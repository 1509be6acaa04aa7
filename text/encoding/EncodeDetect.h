#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <initializer_list>

// Guesses the encoding of a byte buffer by byte rules alone.
namespace EncodeDetect {

enum TBOMType { btNone, btUTF8, bt16LE, bt16BE, bt32LE, bt32BE };

enum TIgnoreEncode { ieSJIS, ieEUC, ieUTF8, ieJIS, ieBOM, ieUTF7 };

// A set of TIgnoreEncode: each member switches its test off.
class TIgnoreEncodes {
public:
    constexpr TIgnoreEncodes() = default;
    constexpr TIgnoreEncodes(std::initializer_list<TIgnoreEncode> items) {
        for (TIgnoreEncode item : items)
            FBits |= Bit(item);
    }
    constexpr bool Contains(TIgnoreEncode item) const { return (FBits & Bit(item)) != 0; }
    constexpr TIgnoreEncodes With(TIgnoreEncode item) const {
        TIgnoreEncodes result = *this;
        result.FBits |= Bit(item);
        return result;
    }
    constexpr bool operator==(const TIgnoreEncodes&) const = default;

private:
    static constexpr unsigned Bit(TIgnoreEncode item) { return 1u << unsigned(item); }
    unsigned FBits = 0;
};

// The values CheckEncoding returns.
enum TDetected : int {
    enNone = -1,
    enSJIS = 0,
    enEUC = 1,
    enJIS = 2,
    enUTF16LE = 3,
    enUTF16BE = 4,
    enUTF8 = 5,
    enUTF8BOM = 6,
    enUTF32LE = 7,
    enUTF32BE = 8,
    enUTF7 = 9,
};

int CheckEncoding(QByteArrayView buffer, TIgnoreEncodes ignore = {});
// Reads maxCount bytes from position 0 (the whole stream when maxCount is below 1 or beyond its
// size) and leaves the stream after them.
int CheckEncoding(QIODevice& stream, qint64 maxCount, TIgnoreEncodes ignore = {});

TBOMType BOMCheck(QByteArrayView buffer, TIgnoreEncodes ignore = {});
bool IsJIS(QByteArrayView buffer, TIgnoreEncodes ignore = {});

// What the Shift_JIS test saw among the bytes it counted.
struct TSJISDetail {
    int Kana = 0;       // half-width katakana (one byte each)
    int KanaPairs = 0;  // bytes of the pairs 8E A1-DF, which EUC-JP reads as half-width katakana
};

// The scored tests: each returns whether the buffer was valid up to where it stopped and adds the
// bytes of the characters it recognised to count. IsSJIS counts half-width katakana too. The details,
// when given, are added to as well: level2 counts EUC-JP characters of row 48 on (lead D0 and above).
bool IsSJIS(QByteArrayView buffer, int& count, TIgnoreEncodes ignore = {}, TSJISDetail* detail = nullptr);
bool IsEUC(QByteArrayView buffer, int& count, TIgnoreEncodes ignore = {}, int* level2 = nullptr);
bool IsUTF8(QByteArrayView buffer, int& count, TIgnoreEncodes ignore = {});
bool IsUTF7(QByteArrayView buffer, int& count, TIgnoreEncodes ignore = {});

constexpr bool IsASCII(uchar b) {
    return b < 0x80;
}

}  // namespace EncodeDetect
