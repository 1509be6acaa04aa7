/*
 * Turns header text and address lists into octets for a mail header, and received header text back
 * into Unicode. EncodeAddress goes through EncodeAddressItem, and EncodeHeader checks line breaks
 * before THeaderEncoder walks the text word by word and writes through a TLineWriter. The length
 * of the current line ties these steps together: it comes in as lineOffset and LineAfter works it
 * out again as text is added, which decides where lines fold and words split. Decoding replaces
 * encoded words in a copy of the text, from left to right. Both directions take their charset
 * conversion from THeaderCoderRegistry.
 */
#include "mail/mime/IdCoderHeader.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <optional>

#include "mail/mime/IdHeaderCoder.h"
#include "mail/mime/TextLines.h"
#include "text/strings/Utility.h"

namespace {

// Counts the whole word from "=?" to "?=", not just its data.
constexpr qsizetype MaxQWordLength = 75;
// A character's index is its 6-bit value, which DecodeB relies on.
constexpr QStringView Base64Alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// CR and LF count here, so folding already in a header travels with the whitespace before a word.
bool IsWhitespace(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// The length of the character at i: a surrogate pair is never cut.
qsizetype CharLength(QStringView s, qsizetype i) {
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

// The length of the last line once text follows lineOffset octets.
qsizetype LineAfter(qsizetype lineOffset, QByteArrayView text) {
    // memrchr: the view's own search goes byte by byte, and this runs for every piece written.
    const void* lineFeed = text.isEmpty() ? nullptr : memrchr(text.data(), '\n', size_t(text.size()));
    // With lineOffset 70, "ab\r\n cd" gives 7 - 3 - 1 = 3, the length of " cd"; without the line
    // feed the text would simply add to the 70.
    return lineFeed ? text.size() - (static_cast<const char*>(lineFeed) - text.data()) - 1
                    : lineOffset + text.size();
}

// The output with the length of its current line.
class TLineWriter {
public:
    explicit TLineWriter(qsizetype lineOffset) : FLine(lineOffset) {}

    // Output has to pass through here, or FLine no longer matches FOut and later folds fall in the
    // wrong place.
    void Append(QByteArrayView s) {
        FOut += s;
        FLine = LineAfter(FLine, s);
    }
    void Fold() { Append("\r\n "); }
    // Negative once the line is past the limit, so callers compare against it and never use it as
    // a size.
    qsizetype Room() const { return IdCoderHeader::MaxLineLength - FLine; }
    // The room left once s is written; blanks after folding in s start a new line.
    qsizetype RoomAfter(QByteArrayView s) const { return IdCoderHeader::MaxLineLength - LineAfter(FLine, s); }
    // True right after Fold, whose blank leaves a length of 1. WriteSplit tests it so as not to
    // fold twice in a row and leave a line with nothing but a blank.
    bool AtLineStart() const { return FLine <= 1; }
    QByteArray Take() { return std::move(FOut); }

private:
    QByteArray FOut;
    qsizetype FLine;
};

// Serves one Encode call, since Take moves the output away. It keeps a view of the specials and a
// plain pointer to the coder, so both must outlive it.
class THeaderEncoder {
public:
    THeaderEncoder(const QString& header, QStringView specials, char encoding, const QString& charset,
                   qsizetype lineOffset)
        : FCoder(THeaderCoderRegistry::Instance().Find(charset)),
          FCharset(FCoder ? charset : QStringLiteral("UTF-8")),
          FSpecials(specials),
          FEncoding(encoding),
          // A text that already holds encoded words has them encoded again, not passed through.
          FEqualsIsPrintable(!header.contains(QLatin1StringView("=?")) ||
                             IdCoderHeader::DecodeHeader(header) == header),
          FStart("=?" + FCharset.toLatin1() + '?' + encoding + '?'),
          FWriter(lineOffset) {}

    // The UTF-8 fallback must agree with FCharset, which the constructor sets to UTF-8 in the same
    // case; otherwise words would be labelled with a charset their bytes are not in.
    QByteArray Bytes(const QString& text) const {
        return FCoder ? FCoder->Encode(FCharset, text) : text.toUtf8();
    }
    QByteArray Bytes(QStringView text) const {
        return FCoder ? FCoder->Encode(FCharset, text.toString()) : text.toUtf8();
    }

    // Words and the whitespace before them are slices of the header; a run of words that need
    // encoding is the slice from its first word to where the last one ends.
    QByteArray Encode(QStringView header) {
        // While a run is open, pos stands at the end of its last word, so run() yields the run
        // without the whitespace that follows. In "a é ü b" the words "é" and "ü" form the run "é
        // ü", and the blank between them is encoded with them, because a decoder drops blanks
        // between two separate encoded words.
        qsizetype runStart = 0;
        QStringView runSpace;
        bool runOpen = false;
        qsizetype pos = 0;
        const auto run = [&] { return header.sliced(runStart, pos - runStart); };
        while (pos < header.size()) {
            qsizetype wordStart = pos;
            while (wordStart < header.size() && IsWhitespace(header[wordStart])) {
                ++wordStart;
            }
            qsizetype wordEnd = wordStart;
            while (wordEnd < header.size() && !IsWhitespace(header[wordEnd])) {
                ++wordEnd;
            }
            const QStringView space = header.sliced(pos, wordStart - pos);
            const QStringView word = header.sliced(wordStart, wordEnd - wordStart);
            // A word is empty only at the end of the text, where nothing but whitespace is left.
            if (word.isEmpty() && runOpen) {
                pos = wordEnd;  // the blanks join the run
                continue;
            }
            if (word.isEmpty()) {
                AppendLatin1(space);
                pos = wordEnd;
                continue;
            }
            // The test looks at the converted bytes, not the characters, so the charset takes part
            // in deciding what needs encoding.
            const QByteArray bytes = Bytes(word);
            if (NeedsEncoding(bytes)) {
                if (!runOpen) {
                    runSpace = space;
                    runStart = wordStart;
                    runOpen = true;
                }
                pos = wordEnd;
                continue;
            }
            // Must come before pos moves on, since run() ends at pos.
            if (runOpen) {
                WriteRun(runSpace, run());
                runOpen = false;
            }
            WritePlain(space, word, bytes);
            pos = wordEnd;
        }
        if (runOpen) {
            WriteRun(runSpace, run());
        }
        return FWriter.Take();
    }

private:
    bool NeedsEncoding(const QByteArray& bytes) const {
        for (const char c : bytes) {
            // Bytes from 0x80 up are negative where char is signed and above 126 where it is not,
            // so one of the two comparisons catches them. The ESC of an ISO-2022-JP sequence is
            // below 32 and is caught as well.
            if (c < 32 || c > 126 || (c == '=' && !FEqualsIsPrintable) ||
                FSpecials.contains(QLatin1Char(c))) {
                return true;
            }
        }
        return false;
    }

    // Whitespace is ASCII, so its Latin-1 form is its bytes.
    void AppendLatin1(QStringView text) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            bytes[i] = char(text[i].unicode());
        }
        FWriter.Append(bytes);
    }

    // CR LF counts as folding only with a blank after it, so a break can go just in front of an
    // existing blank. Whitespace that opens with CR LF is folded already, and a first word without
    // whitespace offers no place.
    static bool CanFoldAt(QStringView space) { return !space.isEmpty() && IsBlank(space[0]); }

    // Writes the blanks before a word, folding the line in front of them when the word would pass the
    // limit on this line but not on a new one.
    void WriteSpace(QStringView space, qsizetype wordLength) {
        // With 10 octets of room, one blank and a word of 20, 21 > 10 puts CR LF first and the
        // blank then opens the new line. If the two together pass 998, a new line would not help
        // and none is begun.
        if (wordLength + space.size() > FWriter.Room() && CanFoldAt(space) &&
            space.size() + wordLength <= IdCoderHeader::MaxLineLength) {
            FWriter.Append("\r\n");
        }
        AppendLatin1(space);
    }

    void WritePlain(QStringView space, QStringView word, const QByteArray& bytes) {
        // The whitespace may itself hold folding, after which the count starts afresh, so it is
        // measured as text and not by its size.
        const bool fitsHere = bytes.size() <= FWriter.RoomAfter(space.toLatin1());
        const bool fitsFolded =
            CanFoldAt(space) && space.size() + bytes.size() <= IdCoderHeader::MaxLineLength;
        if (!fitsHere && !fitsFolded && FEncoding != '8') {
            // No line can hold the word plain; encoded words can be split.
            WriteRun(space, word);
            return;
        }
        WriteSpace(space, bytes.size());
        FWriter.Append(bytes);
    }

    void WriteRun(QStringView space, QStringView run) {
        if (FEncoding != 'B' && FEncoding != 'Q') {
            AppendLatin1(space);
            FWriter.Append(FStart + "?=");
            return;
        }
        const QByteArray word = Word(run);
        // A word too long for any line is split; its first piece must then stand on the line of the
        // blanks, so that folding happens at them and adds no blank of its own to the text.
        const qsizetype longest =
            FEncoding == 'Q' ? MaxQWordLength : IdCoderHeader::MaxLineLength - space.size();
        // The fold depends on the whole word if it can stand unsplit, else on its first character
        // alone. A B word of 1500 octets with 300 left therefore starts on this line and is split,
        // instead of leaving the line short.
        WriteSpace(space, word.size() <= longest ? word.size() : Word(run.left(CharLength(run, 0))).size());
        // WordRoom has to be read after WriteSpace, which may have begun a new line.
        if (word.size() <= WordRoom()) {
            FWriter.Append(word);
        } else {
            WriteSplit(run);
        }
    }

    // A B word is as long as the line lets it be; a Q word at most 75 characters.
    qsizetype WordRoom() const {
        return FEncoding == 'Q' ? std::min(MaxQWordLength, FWriter.Room()) : FWriter.Room();
    }

    // Converts the text of each piece anew instead of cutting converted bytes, so no piece ends
    // inside a multi-byte character. One three-byte UTF-8 character in B form takes 10 + 4 + 2 =
    // 16 octets.
    QByteArray Word(QStringView text) const {
        const QByteArray bytes = Bytes(text);
        const QByteArray data = FEncoding == 'B' ? bytes.toBase64() : QEncoded(bytes);
        QByteArray word;
        word.reserve(FStart.size() + data.size() + 2);
        return word.append(FStart).append(data).append("?=");
    }

    QByteArray QEncoded(const QByteArray& bytes) const {
        static constexpr char Hex[] = "0123456789ABCDEF";
        QByteArray encoded;
        for (const char c : bytes) {
            // "_" stands for a blank in Q data, which is why IsQLiteral refuses a real underscore
            // and it goes out as "=5F".
            if (c == ' ') {
                encoded += '_';
            } else if (IsQLiteral(c)) {
                encoded += c;
            } else {
                // Without the unsigned cast, a byte such as 0xE3 could be negative and index
                // outside Hex.
                const auto byte = static_cast<unsigned char>(c);
                encoded += '=';
                encoded += Hex[byte >> 4];
                encoded += Hex[byte & 0x0F];
            }
        }
        return encoded;
    }

    // The longest start of text, ending at a character boundary, whose word fits in room.
    qsizetype LongestFitting(QStringView text, qsizetype room) const {
        // Lists the lengths at which text may be cut, in UTF-16 units, so a surrogate pair counts
        // as one step of the search.
        QList<qsizetype> ends;
        for (qsizetype i = 0; i < text.size(); i += CharLength(text, i)) {
            ends.append(i + CharLength(text, i));
        }
        // Binary search, which relies on a longer text not giving a shorter word. For Q in UTF-8
        // with room 75, the frame takes 12 and a three-byte character 9, so seven characters fit
        // exactly: 12 + 63 = 75.
        qsizetype low = 0;  // ends[low - 1] fits
        qsizetype high = ends.size();
        while (low < high) {
            // Rounded up so that low = mid makes progress; rounded down, low 0 and high 1 would
            // loop forever.
            const qsizetype mid = (low + high + 1) / 2;
            if (Word(text.left(ends[mid - 1])).size() <= room) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        return low == 0 ? 0 : ends[low - 1];
    }

    // Complete words of whole characters, one after the other on folded lines, so that each
    // decodes on its own.
    void WriteSplit(QStringView run) {
        for (bool first = true; !run.isEmpty(); first = false) {
            if (!first) {
                FWriter.Fold();
            }
            qsizetype length = LongestFitting(run, WordRoom());
            // Not even one character fits on what is left of this line, so the search is repeated
            // on a fresh one.
            if (length == 0 && !FWriter.AtLineStart()) {
                FWriter.Fold();
                length = LongestFitting(run, WordRoom());
            }
            // At least one whole character is taken even if it passes the room; with a length of 0
            // the loop would never end.
            length = std::max(length, CharLength(run, 0));
            FWriter.Append(Word(run.left(length)));
            run = run.mid(length);
        }
    }

    bool IsQLiteral(char c) const {
        // The gaps in the ranges are "=" (61), "?" (63) and "_" (95), which have a meaning of
        // their own in a Q word. Bytes from 0x80 up fall outside the ranges whether char is signed
        // or not.
        const bool literal = (c >= 33 && c <= 60) || c == 62 || (c >= 64 && c <= 94) || (c >= 96 && c <= 126);
        return literal && c != '_' && !FSpecials.contains(QLatin1Char(c));
    }

    // Members are initialised in the order of declaration: FCharset reads FCoder, and FStart reads
    // FCharset, so these three must keep their order.
    const TIdHeaderCoder* FCoder;
    QString FCharset;
    QStringView FSpecials;
    char FEncoding;
    bool FEqualsIsPrintable;
    QByteArray FStart;
    TLineWriter FWriter;
};

int HexDigit(QChar c) {
    const int value = QStringView(u"0123456789ABCDEF").indexOf(c.toUpper());
    return c.unicode() < 128 ? value : -1;
}

// Takes "=E3" as 14 * 16 + 3 = 0xE3, with hex digits in either case. An "=" with fewer than two
// characters after it stays as text, and one followed by something other than two hex digits
// becomes a blank together with them.
QByteArray DecodeQ(QStringView data) {
    QByteArray bytes;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == u'_') {
            bytes += ' ';
        } else if (data[i] == u'=' && i + 2 < data.size()) {
            const int high = HexDigit(data[i + 1]);
            const int low = HexDigit(data[i + 2]);
            bytes += high < 0 || low < 0 ? ' ' : char(high * 16 + low);
            i += 2;
        } else {
            bytes += char(data[i].unicode());
        }
    }
    return bytes;
}

// Works in groups of four characters; a shorter rest at the end is dropped, and a character
// outside the alphabet counts as 0. "QUI=" has the values 16, 20 and 8, which give 64 + 1 = 'A'
// and, cut to eight bits, 'B'.
QByteArray DecodeB(QStringView data) {
    QByteArray bytes;
    for (qsizetype i = 0; i + 4 <= data.size(); i += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = std::max<qsizetype>(Base64Alphabet.indexOf(data[i + k]), 0);
        }
        bytes += char((v[0] << 2) | (v[1] >> 4));
        // Padding ends the data: one "=" leaves two bytes in the group and two leave one, and
        // whatever follows is ignored.
        if (data[i + 3] == u'=') {
            if (data[i + 2] != u'=') {
                bytes += char((v[1] << 4) | (v[2] >> 2));
            }
            break;
        }
        bytes += char((v[1] << 4) | (v[2] >> 2));
        bytes += char((v[2] << 6) | v[3]);
    }
    return bytes;
}

// Gives nothing for an unknown encoding letter or a charset without a coder; DecodeHeader then
// leaves the word as it stands.
std::optional<QString> DecodeWord(const QString& charset, QStringView letter, QStringView data) {
    QByteArray bytes;
    if (letter.compare(u"Q", Qt::CaseInsensitive) == 0) {
        bytes = DecodeQ(data);
    } else if (letter.compare(u"B", Qt::CaseInsensitive) == 0) {
        bytes = DecodeB(data);
    } else if (letter == u"8") {
        bytes = data.toLatin1();
    } else {
        return std::nullopt;
    }
    const TIdHeaderCoder* coder = THeaderCoderRegistry::Instance().Find(charset);
    if (coder == nullptr) {
        return std::nullopt;
    }
    return coder->Decode(charset, bytes);
}

// Letter and Data are views into the searched string, so they must be used before that string
// changes. DecodeHeader decodes first and replaces afterwards.
struct TEncodedWord {
    qsizetype Start;
    qsizetype End;  // after "?="
    QString Charset;
    QStringView Letter;
    QStringView Data;
};

// The first encoded word that starts at or after pos and ends by tokenEnd.
std::optional<TEncodedWord> FindEncodedWord(const QString& s, qsizetype pos, qsizetype tokenEnd) {
    const qsizetype start = s.indexOf(QStringLiteral("=?"), pos);
    if (start < 0 || start >= tokenEnd) {
        return std::nullopt;
    }
    const qsizetype first = s.indexOf(u'?', start + 2);
    const qsizetype second = first < 0 ? -1 : s.indexOf(u'?', first + 1);
    // The search starts behind the second "?", because Q data may open with "=". In
    // "=?UTF-8?Q?=E3?=" the "?=" at 9 would otherwise be taken for the end, which is at 13.
    const qsizetype end = second < 0 ? -1 : s.indexOf(QStringLiteral("?="), second + 1);
    if (end < 0 || end + 2 > tokenEnd) {
        return std::nullopt;
    }
    const QStringView view(s);
    return TEncodedWord{start, end + 2, s.mid(start + 2, first - start - 2),
                        view.mid(first + 1, second - first - 1), view.mid(second + 1, end - second - 1)};
}

bool NeedsEncodedName(const QString& name) {
    return std::any_of(name.begin(), name.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() >= 0x7F; });
}

// Expects a name that NeedsEncodedName has turned down: its characters are all printable ASCII, so
// the cast to char loses nothing.
QByteArray QuotedName(const QString& name) {
    QByteArray quoted = "\"";
    for (const QChar c : name) {
        if (c == u'\\' || c == u'"') {
            quoted += '\\';
        }
        quoted += char(c.unicode());
    }
    return quoted + '"';
}

// An item's text may be folded already, and just its first line has to fit behind the items before
// it.
qsizetype FirstLineLength(const QByteArray& text) {
    const qsizetype lineBreak = text.indexOf("\r\n");
    return lineBreak < 0 ? text.size() : lineBreak;
}

}  // namespace

void IdCoderHeader::CheckLineBreaks(const QString& text) {
    if (TTextLines::HasUnfoldedLineBreak(text))
        throw EHeaderLineBreak(QStringLiteral("ヘッダーの値 \"%1\" に改行が含まれているため送信できません。")
                                   .arg(TUtility::DeleteReturn(text)));
}

QByteArray IdCoderHeader::EncodeAddressItem(const TMailboxText::TMailbox& item, char encoding,
                                            const QString& charset, bool useAddress, qsizetype lineOffset) {
    if (std::any_of(item.Address.begin(), item.Address.end(), IsLineBreak)) {
        throw EHeaderLineBreak(
            QStringLiteral("メールアドレス \"%1\" に改行が含まれているため送信できません。")
                .arg(TUtility::DeleteReturn(item.Address)));
    }
    const QString name = useAddress && item.Name.isEmpty() ? item.Address : item.Name;
    const QByteArray address = item.Address.toUtf8();
    if (name.isEmpty()) {
        return address;
    }
    QByteArray namePart;
    // A CR or LF in the name needs no check here: it lies below 0x20, so the name goes to
    // EncodeHeader, which makes the check.
    if (!NeedsEncodedName(name)) {
        namePart = QuotedName(name);
    }
    // A quoted name too long for any line goes as encoded words, which can be split.
    if (namePart.isEmpty() || lineOffset + namePart.size() > MaxLineLength) {
        namePart = EncodeHeader(name, AddressSpecials, encoding, charset, lineOffset);
    }
    // Folding may stand between the name and the angle brackets.
    const QByteArray angleAddress = '<' + address + '>';
    // The name may have been folded, so its last line counts. If that ends at 980 and the
    // bracketed address has 20 octets, 980 + 1 + 20 passes 998 and the address goes on a new line.
    const bool fits = LineAfter(lineOffset, namePart) + 1 + angleAddress.size() <= MaxLineLength;
    return namePart + (fits ? " " : "\r\n ") + angleAddress;
}

QByteArray IdCoderHeader::EncodeAddress(const std::vector<TMailboxText::TMailbox>& items, char encoding,
                                        const QString& charset, bool useAddress, qsizetype lineOffset) {
    QByteArray result;
    qsizetype line = lineOffset;
    for (const auto& item : items) {
        QByteArray separator = result.isEmpty() ? QByteArray() : QByteArray(", ");
        // Encoded first as if it stayed on this line. If its first line then passes the limit, it
        // is encoded again for a line holding just the folding blank, because the places where it
        // folds and splits depend on the offset.
        QByteArray text = EncodeAddressItem(item, encoding, charset, useAddress, line + separator.size());
        if (!result.isEmpty() && line + separator.size() + FirstLineLength(text) > MaxLineLength) {
            separator = ",\r\n ";
            text = EncodeAddressItem(item, encoding, charset, useAddress, 1);
        }
        result += separator + text;
        // Measured over the whole result, so lineOffset counts only as long as no line has been
        // folded.
        line = LineAfter(lineOffset, result);
    }
    return result;
}

QByteArray IdCoderHeader::EncodeHeader(const QString& header, QStringView specials, char encoding,
                                       const QString& charset, qsizetype lineOffset) {
    if (header.isEmpty()) {
        return {};
    }
    CheckLineBreaks(header);
    THeaderEncoder encoder(header, specials, encoding, charset, lineOffset);
    // The raw bytes go out in one piece, with no folding and no check of the line length, but
    // after the check for line breaks.
    if (encoding == '8') {
        return encoder.Bytes(header);
    }
    return encoder.Encode(header);
}

// In "=?UTF-8?Q?a?= =?UTF-8?Q?b?=" the first word becomes "a" and previousEnd is 1. The second
// starts its token at 2, so the replacement runs from 1 and takes the blank along, giving "ab".
QString IdCoderHeader::DecodeHeader(const QString& header) {
    QString result = header;
    qsizetype pos = 0;
    bool previousEncoded = false;
    qsizetype previousEnd = 0;
    while (true) {
        while (pos < result.size() && IsBlank(result[pos])) {
            ++pos;
        }
        if (pos >= result.size()) {
            return result;
        }
        qsizetype tokenEnd = pos;
        while (tokenEnd < result.size() && !IsBlank(result[tokenEnd])) {
            ++tokenEnd;
        }
        const auto word = FindEncodedWord(result, pos, tokenEnd);
        if (!word) {
            previousEncoded = false;
            pos = tokenEnd;
            continue;
        }
        const auto decoded = DecodeWord(word->Charset, word->Letter, word->Data);
        if (decoded) {
            // Only blanks between two encoded words go; text in front of a word stays.
            const qsizetype from = previousEncoded && word->Start == pos ? previousEnd : word->Start;
            result.replace(from, word->End - from, *decoded);
            // Moves past the decoded text, so text that itself looks like an encoded word is not
            // decoded a second time.
            pos = from + decoded->size();
        } else {
            pos = word->End;
        }
        previousEnd = pos;
        previousEncoded = true;
    }
}

void IdCoderHeader::DecodeAddress(TMailboxText::TMailbox& item) {
    QString name = DecodeHeader(item.Name);
    // Looked at after decoding, since the quotes may have been inside the encoded word.
    if (name.startsWith(u'"')) {
        name = name.mid(1);
        const qsizetype quote = name.indexOf(u'"');
        if (quote >= 0) {
            name.truncate(quote);
        }
    }
    item.Name = name;
}

std::vector<TMailboxText::TMailbox> IdCoderHeader::DecodeAddresses(const QString& text) {
    // The list is split before names are decoded, because a decoded name may hold a comma or angle
    // bracket that would read as list syntax.
    std::vector<TMailboxText::TMailbox> items = TMailboxText::ParseList(text);
    for (auto& item : items) {
        DecodeAddress(item);
    }
    return items;
}
