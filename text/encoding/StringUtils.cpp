/*
 * Finds the encoding of bytes, turns bytes into text and text into bytes, and converts between
 * code pages. Reading runs from detection through EncodingToCodePage to a TTextDecoder with the
 * inbound fix; writing applies the outbound fix, then Encode picks Qt, the ISO-2022-JP encoder or
 * iconv by page. AnsiToAnsi joins both halves without the fixes. The iconv encoders are the only
 * state kept between calls, one set per thread.
 */
#include "text/encoding/StringUtils.h"

#include <QFile>
#include <climits>
#include <map>
#include <memory>

#include "platform/Exception.h"
#include "platform/SystemCodePage.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/IconvConverter.h"
#include "text/encoding/Iso2022Jp.h"
#include "text/encoding/MappingFix.h"
#include "text/encoding/TextDecoder.h"

const EncodeDetect::TIgnoreEncodes TStringUtils::IgnoreEncodes{EncodeDetect::ieUTF7};

namespace {

constexpr qint64 ScanBlock = 1 << 16;
// Long enough to hold the longest escape sequence the detector knows.
constexpr qint64 EscapeOverlap = 5;

// Resolves the aliases before encoding: 0 to the system page, and 51932 to 20932, the number used
// for EUC-JP from here on.
quint16 TargetPage(quint16 codePage) {
    return codePage == 0 ? SystemAnsiCodePage() : codePage == 51932 ? 20932 : codePage;
}

bool AllAscii(const QByteArray& bytes) {
    for (char b : bytes)
        if (uchar(b) >= 0x80)
            return false;
    return true;
}

// Detection on a window of the input. A window of plain ASCII says nothing, so the window moves on
// to the next byte that can tell (one above 0x7F, or an escape) while the input goes on.
template <typename Read>
int DetectEncoding(Read read, qint64 size, int bufferSize) {
    // A bufferSize below 1 or above the input size means the whole input, capped at INT_MAX:
    // 102400 on an input of 5000 bytes gives a window of 5000.
    const qint64 window = bufferSize >= 1 && bufferSize <= size ? bufferSize : qMin<qint64>(size, INT_MAX);
    qint64 start = 0;
    for (;;) {
        const QByteArray bytes = read(start, window);
        // A byte-order mark counts only at the start of the input.
        const EncodeDetect::TIgnoreEncodes ignore =
            start == 0 ? TStringUtils::IgnoreEncodes : TStringUtils::IgnoreEncodes.With(EncodeDetect::ieBOM);
        const int encoding = EncodeDetect::CheckEncoding(bytes, ignore);
        // Gives up moving on once something was found, the input ended, a read gave nothing, or
        // the window held bytes above 0x7F that the detector could not place.
        if (encoding != EncodeDetect::enNone || start + bytes.size() >= size || bytes.isEmpty() ||
            !AllAscii(bytes))
            return encoding;
        qint64 next = -1;
        // The scan starts a little before the end of the window, so that an escape sequence cut by
        // its edge is seen whole: after a window of 102400 bytes at 0 it starts at 102395. For
        // very short windows the minimum of 1 makes sure that start grows each time, without which
        // the outer loop might not end.
        for (qint64 pos = start + qMax<qint64>(bytes.size() - EscapeOverlap, 1); pos < size && next < 0;) {
            const QByteArray block = read(pos, ScanBlock);
            if (block.isEmpty())
                break;
            for (qsizetype i = 0; i < block.size() && next < 0; ++i)
                if (uchar(block[i]) >= 0x80 || block[i] == '\x1B')
                    next = pos + i;
            // Advances by what was really read, as a read may return less than a full block.
            pos += block.size();
        }
        // The rest of the input is plain ASCII.
        if (next < 0)
            return EncodeDetect::enNone;
        start = next;
    }
}

// The decoder lives for one call, so the bytes must be the complete text; Finish brings out
// whatever the decoder still holds.
QString Decode(QByteArrayView bytes, quint16 codePage, bool mappingFix) {
    TTextDecoder decoder(codePage, mappingFix);
    QString text;
    decoder.Decode(bytes, text);
    decoder.Finish(text);
    return text;
}

// Encoders are kept per thread: opening an iconv descriptor for every CSV line would cost more
// than the conversion.
TIconvEncoder* IconvEncoder(quint16 codePage) {
    thread_local std::map<quint16, std::unique_ptr<TIconvEncoder>> encoders;
    auto found = encoders.find(codePage);
    if (found == encoders.end()) {
        TIconvCodePage page;
        std::unique_ptr<TIconvEncoder> encoder;
        if (IconvCodePageOf(codePage, page))
            encoder = std::make_unique<TIconvEncoder>(page.Name.constData());
        // A page iconv does not know is stored as a null entry, so the look-up is not repeated.
        // The map keeps ownership; the returned pointer belongs to the calling thread only.
        found = encoders.emplace(codePage, std::move(encoder)).first;
    }
    return found->second && found->second->IsValid() ? found->second.get() : nullptr;
}

// Must accept the same pages as Encode has branches for: AnsiToAnsi relies on it to tell an
// unsupported page from an empty result.
bool CanEncode(quint16 page) {
    return page == 65001 || page == 1200 || page == 1201 || (page >= 50220 && page <= 50222) ||
           IconvEncoder(page) != nullptr;
}

// Text to the bytes of a target code page (already resolved), without mapping fix.
QByteArray Encode(const QString& text, quint16 page) {
    if (page == 65001)
        return text.toUtf8();
    if (page == 1200)
        return TStringUtils::UnicodeToUTF16LE(text);
    if (page == 1201)
        return TStringUtils::UnicodeToUTF16BE(text);
    if (page >= 50220 && page <= 50222)
        return Iso2022JpEncode(text, page);
    TIconvEncoder* encoder = IconvEncoder(page);
    // An empty result may mean empty text or a page without an encoder; ask CanEncode first where
    // that matters.
    return encoder ? encoder->Encode(text) : QByteArray();
}

// Shifts make the result independent of the byte order of the machine: 0x3042 becomes 42 30, or 30
// 42 in big-endian order. Surrogates are written unit by unit and no byte-order mark is added.
QByteArray Utf16Bytes(const QString& src, bool bigEndian) {
    QByteArray bytes(src.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < src.size(); ++i) {
        const char16_t unit = src[i].unicode();
        bytes[2 * i + (bigEndian ? 0 : 1)] = char(unit >> 8);
        bytes[2 * i + (bigEndian ? 1 : 0)] = char(unit & 0xFF);
    }
    return bytes;
}

}  // namespace

// Detection moves the stream position; ReadByteFromStream goes back to 0 before reading, so the
// order of the two steps does no harm.
QString TStringUtils::ToUnicode(QIODevice& stream) {
    const quint16 codePage = CheckCharset(stream, DetectionWindow);
    return ToUnicode(ReadByteFromStream(stream), codePage);
}

QString TStringUtils::ToUnicode(const QByteArray& s) {
    return ToUnicode(s, CheckCharset(s, DetectionWindow));
}

QString TStringUtils::ToUnicode(const QByteArray& s, quint16 codePage) {
    return Decode(s, codePage, true);
}

QByteArray TStringUtils::UnicodeToAnsi(const QString& s, quint16 codePage) {
    const quint16 target = TargetPage(codePage);
    // UTF-16 has no outbound fix, so that step is left out.
    if (target == 1200 || target == 1201)
        return Encode(s, target);
    return Encode(MappingFixOut(s, codePage), target);
}

quint16 TStringUtils::CheckCharset(QIODevice& stream, int bufferSize) {
    const qint64 size = stream.size();
    if (size <= 0)
        return EncodingToCodePage(EncodeDetect::enNone);
    const auto read = [&stream](qint64 pos, qint64 count) {
        // A failed seek yields an empty block, which DetectEncoding takes as the end of the input.
        return stream.seek(pos) ? stream.read(count) : QByteArray();
    };
    return EncodingToCodePage(DetectEncoding(read, size, bufferSize));
}

quint16 TStringUtils::CheckCharset(const QByteArray& s, int bufferSize) {
    // mid() cuts the range at the end of the array, as a read from a stream would.
    const auto read = [&s](qint64 pos, qint64 count) { return s.mid(pos, count); };
    return EncodingToCodePage(DetectEncoding(read, s.size(), bufferSize));
}

// UTF-8 with and without a mark share a page, since the decoder removes the mark if it is there.
// Anything not listed, enNone included, becomes UnknownCodePage, which decodes each byte to the
// character of the same number.
quint16 TStringUtils::EncodingToCodePage(int encodeDetectIndex) {
    switch (encodeDetectIndex) {
        case EncodeDetect::enSJIS:
            return 932;
        case EncodeDetect::enEUC:
            return 20932;
        case EncodeDetect::enJIS:
            return 50220;
        case EncodeDetect::enUTF16LE:
            return 1200;
        case EncodeDetect::enUTF16BE:
            return 1201;
        case EncodeDetect::enUTF8:
        case EncodeDetect::enUTF8BOM:
            return 65001;
        case EncodeDetect::enUTF32LE:
            return 12000;
        case EncodeDetect::enUTF32BE:
            return 12001;
        case EncodeDetect::enUTF7:
            return 65000;
        default:
            return UnknownCodePage;
    }
}

QString TStringUtils::MappingFixIn(const QString& s, quint16 codePage) {
    return MappingFix::Inbound(s, codePage);
}

QString TStringUtils::MappingFixOut(const QString& s, quint16 codePage) {
    return MappingFix::Outbound(s, codePage);
}

bool TStringUtils::HasUtf8Bom(const QByteArray& s) {
    return s.startsWith("\xEF\xBB\xBF");
}
// Also true for the UTF-32 little-endian mark, which begins with the same two bytes.
bool TStringUtils::HasUtf16LEBom(const QByteArray& s) {
    return s.startsWith("\xFF\xFE");
}
bool TStringUtils::HasUtf16BEBom(const QByteArray& s) {
    return s.startsWith("\xFE\xFF");
}

// Removes null characters everywhere in the text, not just at its end.
QString TStringUtils::TrimNullText(const QString& s) {
    QString result = s;
    result.remove(QChar(u'\0'));
    return result;
}

QByteArray TStringUtils::UnicodeToUTF16LE(const QString& src) {
    return Utf16Bytes(src, false);
}
QByteArray TStringUtils::UnicodeToUTF16BE(const QString& src) {
    return Utf16Bytes(src, true);
}

QByteArray TStringUtils::GetPreamble(quint16 codePage) {
    return TCodePage::GetInstance().GetPreamble(codePage);
}

QByteArray TStringUtils::ReadByteFromStream(QIODevice& stream) {
    stream.seek(0);
    return stream.readAll();
}

// Raises EFOpenError when the file cannot be opened, so an empty result is not a sign of a missing
// file.
QByteArray TStringUtils::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("ファイル \"%1\" を開けません。%2").arg(fileName, file.errorString()));
    return file.readAll();
}

QString TStringUtils::LoadFromFile(const QString& fileName, quint16 codePage) {
    return ToUnicode(LoadFromFile(fileName), codePage);
}

QByteArray TStringUtils::BytesToRawByteString(const QByteArray& bytes) {
    return bytes;
}
// A size beyond the end gives the whole array.
QByteArray TStringUtils::RawByteStringToBytes(const QByteArray& s, qsizetype size) {
    return s.left(size);
}
QByteArray TStringUtils::StreamToRawByteString(QIODevice& stream) {
    return ReadByteFromStream(stream);
}

// Returns the input unchanged when both pages are the same, the two EUC-JP numbers counting as
// one, or when either page is not supported.
QByteArray TStringUtils::AnsiToAnsi(const QByteArray& org, quint16 fromCodePage, quint16 toCodePage) {
    const auto asEuc = [](quint16 page) { return page == 20932 ? quint16(51932) : page; };
    quint16 from = asEuc(fromCodePage);
    const quint16 to = asEuc(toCodePage);
    if (from == to)
        return org;
    const auto isJapanese = [](quint16 page) { return page == 51932 || (page >= 50220 && page <= 50222); };
    const auto convert = [](const QByteArray& bytes, quint16 source, quint16 target, QByteArray& result) {
        const quint16 resolvedTarget = TargetPage(target);
        if (!TTextDecoder(source, false).IsSupported() || !CanEncode(resolvedTarget))
            return false;
        // Neither mapping fix is applied here. The result is assigned only after decoding and
        // encoding are done, so it may be the same variable as the input.
        result = Encode(Decode(bytes, source, false), resolvedTarget);
        return true;
    };
    QByteArray bytes = org;
    // Conversions with a JIS or EUC-JP page on either side go by way of 932: 50220 to 65001
    // becomes 50220 to 932, then 932 to 65001. Only characters that 932 has survive this. With 932
    // itself on one side a single step is enough.
    if (from != 932 && to != 932 && (isJapanese(from) || isJapanese(to))) {
        if (!convert(bytes, from, 932, bytes))
            return org;
        from = 932;
    }
    QByteArray result;
    return convert(bytes, from, to, result) ? result : org;
}
