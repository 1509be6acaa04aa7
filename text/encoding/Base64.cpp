/*
 * Turns bytes into Base64 text and back; the array, string and stream versions share one encoder
 * and one decoder. Encoding pulls blocks from a device, a byte array being wrapped in a
 * TPointerStream first, and turns each group of up to three bytes into four characters. Decoding
 * feeds the text one character at a time to a TDecoder, which passes finished blocks to a sink
 * that appends to an array or writes to a stream. Finish has to follow the last Feed, as it hands
 * out what is still held. IsKanji stands apart and walks CP932 bytes.
 */
#include "text/encoding/Base64.h"

#include <array>

#include "platform/Exception.h"
#include "text/encoding/PointerStream.h"

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char Pad = '=';
// A multiple of 3, so that no group of input bytes straddles two blocks.
constexpr qint64 EncodeBlockSize = 510;

// Value of an alphabet character, 0 for "=", -1 for a character that is skipped.
constexpr std::array<qint8, 256> MakeDecodeTable() {
    std::array<qint8, 256> table{};
    for (auto& v : table) {
        v = -1;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(Alphabet[i])] = static_cast<qint8>(i);
    }
    // Kept rather than skipped, so padding counts towards a group of four. "A" has the value 0
    // too, which is why FlushGroup compares the character and not its value.
    table[static_cast<unsigned char>(Pad)] = 0;
    return table;
}
constexpr auto DecodeTable = MakeDecodeTable();

// Needs count from 1 to 3; absent bytes count as zero bits. The single byte 0x4D gives the values
// 19 and 16, then two pads: "TQ==".
void EncodeGroup(const unsigned char* in, qint64 count, QString& out) {
    const quint32 bits =
        (quint32(in[0]) << 16) | (count > 1 ? quint32(in[1]) << 8 : 0) | (count > 2 ? in[2] : 0);
    out += QLatin1Char(Alphabet[(bits >> 18) & 63]);
    out += QLatin1Char(Alphabet[(bits >> 12) & 63]);
    out += QLatin1Char(count > 1 ? Alphabet[(bits >> 6) & 63] : Pad);
    out += QLatin1Char(count > 2 ? Alphabet[bits & 63] : Pad);
}

// Fills the block unless the stream ends first: a stream may hand out fewer bytes per read, and a
// short block in the middle would put padding into the middle of the text.
qint64 ReadBlock(QIODevice& in, char* block) {
    qint64 filled = 0;
    // A read of 0 and a failed read (-1) both end the block.
    for (qint64 n; filled < EncodeBlockSize && (n = in.read(block + filled, EncodeBlockSize - filled)) > 0;) {
        filled += n;
    }
    return filled;
}

QString EncodeFrom(QIODevice& in, bool format) {
    QString out;
    // Used only to reserve memory; the loop below reads until the device gives nothing more. For
    // 100 bytes it reserves 136 characters, plus 2 for one line break.
    const qint64 total = in.size() - in.pos();
    if (total > 0) {
        const qint64 chars = (total + 2) / 3 * 4;
        out.reserve(chars + (format ? chars / TBase64::LineLength * 2 : 0));
    }
    char block[EncodeBlockSize];
    // Runs on across blocks: a full block gives 680 characters, which is no multiple of 76.
    int lineCount = 0;
    for (qint64 n; (n = ReadBlock(in, block)) > 0;) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(block);
        for (qint64 i = 0; i < n; i += 3) {
            EncodeGroup(bytes + i, qMin<qint64>(3, n - i), out);
            lineCount += 4;
            if (format && lineCount >= TBase64::LineLength) {
                out += QLatin1String("\r\n");
                lineCount = 0;
            }
        }
    }
    return out;
}

// Collects kept characters in groups of four and hands out the decoded bytes block by block.
class TDecoder {
public:
    template <typename Sink>
    void Feed(char16_t c, Sink&& sink) {
        // The range test must come first, since the table has only 256 entries.
        if (c > 0xFF || DecodeTable[c] < 0) {
            return;
        }
        FGroup[FKept++] = static_cast<char>(c);
        if (FKept == 4) {
            FlushGroup();
            // Padded groups add fewer than three bytes, so the size can step over 57, up to 59.
            // The block is cleared after the call, so a sink has to use it at once.
            if (FBlock.size() >= BlockSize) {
                sink(FBlock);
                FBlock.clear();
            }
        }
    }
    template <typename Sink>
    void Finish(Sink&& sink) {
        // Padding the rest lets FlushGroup treat it as a normal group: "TQ" becomes "TQ==" and
        // gives the one byte 0x4D.
        if (FKept > 1) {
            for (int i = FKept; i < 4; ++i) {
                FGroup[i] = Pad;
            }
            FKept = 4;
            FlushGroup();
        }
        FKept = 0;
        if (!FBlock.isEmpty()) {
            sink(FBlock);
            FBlock.clear();
        }
    }

private:
    static constexpr qsizetype BlockSize = 57;  // the bytes of 76 kept characters

    // Joins four 6-bit values into up to three bytes; the masks cut off bits that went into the
    // byte before. "TWE=" has the values 19, 22 and 4: 19 * 4 + 1 = 0x4D, then (352 + 1) & 0xFF =
    // 0x61, and the pad leaves out the third byte.
    void FlushGroup() {
        auto v = [this](int i) { return quint32(DecodeTable[static_cast<unsigned char>(FGroup[i])]); };
        FBlock += static_cast<char>((v(0) * 4 + v(1) / 16) & 0xFF);
        if (FGroup[2] != Pad) {
            FBlock += static_cast<char>((v(1) * 16 + v(2) / 4) & 0xFF);
        }
        if (FGroup[3] != Pad) {
            FBlock += static_cast<char>((v(2) * 64 + v(3)) & 0xFF);
        }
        FKept = 0;
    }

    char FGroup[4] = {};
    int FKept = 0;
    QByteArray FBlock;
};

template <typename Text, typename Sink>
void DecodeInto(const Text& s, Sink&& sink) {
    TDecoder decoder;
    for (const auto c : s) {
        if constexpr (std::is_same_v<Text, QString>) {
            decoder.Feed(c.unicode(), sink);
        } else {
            decoder.Feed(static_cast<unsigned char>(c), sink);
        }
    }
    decoder.Finish(sink);
}

template <typename Text>
QByteArray DecodeToBytes(const Text& s) {
    QByteArray out;
    // An upper bound, as skipped characters only make the result shorter; the 3 covers an
    // unfinished last group.
    out.reserve(s.size() / 4 * 3 + 3);
    DecodeInto(s, [&out](const QByteArray& block) { out += block; });
    return out;
}

template <typename Text>
void DecodeToStream(QIODevice& stream, const Text& s) {
    DecodeInto(s, [&stream](const QByteArray& block) {
        // Blocks written before a failure stay in the stream.
        if (stream.write(block) != block.size()) {
            throw EStreamError(QStringLiteral("ストリームに書き込めません。(%1)").arg(stream.errorString()));
        }
    });
}

bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

QString TBase64::Encode(const QByteArray& s, bool format) {
    TPointerStream in(s.constData(), s.size());
    in.open(QIODevice::ReadOnly);
    return EncodeFrom(in, format);
}

QString TBase64::Encode(QIODevice& stream) {
    if (!stream.isSequential()) {
        stream.seek(0);
    }
    return EncodeFrom(stream, false);
}

QByteArray TBase64::Decode(const QByteArray& s) {
    return DecodeToBytes(s);
}

// Non-ASCII characters are skipped whole: converting them to a multibyte code page first could turn
// their trail bytes into alphabet letters.
QByteArray TBase64::Decode(const QString& s) {
    return DecodeToBytes(s);
}

void TBase64::Decode(QIODevice& stream, const QByteArray& s) {
    DecodeToStream(stream, s);
}

void TBase64::Decode(QIODevice& stream, const QString& s) {
    DecodeToStream(stream, s);
}

// A trail byte can have the value of a lead byte or of an ASCII character, so only a walk from the
// start can tell. In 83 5C 5C, index 1 gives true and index 2 false. The cost grows with index. A
// lead value in the last byte has no partner and gives false.
bool TBase64::IsKanji(const QByteArray& s, qsizetype index) {
    if (index < 0 || index >= s.size()) {
        return false;
    }
    for (qsizetype i = 0; i <= index; ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            if (index <= i + 1) {
                return true;
            }
            ++i;
        }
    }
    return false;
}
