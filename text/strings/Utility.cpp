/*
 * Reshapes texts for merged mails: it trims, wraps by display columns, escapes HTML,
 * percent-encodes bytes, joins lists and replaces characters. The helpers in the unnamed namespace
 * judge single characters or produce pieces, and the TUtility functions build the results from
 * them. Several functions look first for something to change and hand back the input itself when
 * there is nothing. What outlives a call is constant lookup data, part of it built on first use.
 * Bad input is treated differently in the two decoders: HTMLUnescape leaves it in the text,
 * UrlDecode raises an exception.
 */
#include "text/strings/Utility.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <utility>

#include "platform/Exception.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/HalfWidthKana.h"
#include "text/encoding/StringUtils.h"
#include "text/strings/EastAsianWidth.h"
#include "text/strings/RawByteStringsEnumerator.h"

namespace {

using Replacement = std::pair<const char16_t*, const char16_t*>;

// No replacement contains a character that a later row searches for, so the order of the rows does
// not affect the result. An empty second string deletes the character.
constexpr std::array<Replacement, 12> FileSystemNameTable{{
    {u"\\", u"\uFFE5"},
    {u"/", u"\uFF0F"},
    {u":", u"\uFF1A"},
    {u"*", u"\uFF0A"},
    {u"?", u"\uFF1F"},
    {u"\"", u"\u201D"},
    {u"<", u"\uFF1C"},
    {u">", u"\uFF1E"},
    {u"|", u"\uFF5C"},
    {u"\t", u""},
    {u"\n", u""},
    {u"\r", u""},
}};

// Each row runs over the whole text as the rows before it left it. The text is taken by value, so
// the caller's string is not touched.
template <std::size_t N>
QString ReplaceAll(QString s, const std::array<Replacement, N>& table) {
    for (const auto& [from, to] : table) {
        s.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    }
    return s;
}

// CR, LF and TAB lie below U+0020 and count as blanks, which is why Trim also removes line breaks
// at the ends of a text.
bool IsBlank(QChar c) {
    return c.unicode() <= 0x20 || c.unicode() == 0x3000;
}

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// The length of s without the run of characters at its end that drop accepts.
qsizetype EndWithout(const QString& s, bool (*drop)(QChar)) {
    qsizetype end = s.size();
    while (end > 0 && drop(s[end - 1])) {
        --end;
    }
    return end;
}

// The blanks at both ends of s cut off, the start first.
QStringView Trimmed(QStringView s) {
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && IsBlank(s[start])) {
        ++start;
    }
    // The end stops at start, so a text of blanks alone gives an empty view and not a negative
    // length.
    while (end > start && IsBlank(s[end - 1])) {
        --end;
    }
    return s.sliced(start, end - start);
}

// CR and LF belong to the neutral class and get 0. WordRapSingleLine tests for line breaks only at
// width 0, so giving neutral characters a width would stop line breaks from resetting its column
// count.
quint8 WidthOfClass(TEastAsianWidth width) {
    switch (width) {
        case eawFullwidth:
        case eawWide:
        case eawAmbiguous:
            return 2;
        case eawHalfwidth:
        case eawNarrow:
            return 1;
        default:
            return 0;
    }
}

using TWidthTable = std::array<quint8, 0x10000>;

// Asking ICU for every character of a wrapped cell cost more than the wrapping itself, so the widths
// of all UTF-16 units are looked up once.
const TWidthTable& DisplayWidths() {
    static const TWidthTable widths = [] {
        TWidthTable table{};
        // The counter has to be wider than 16 bits: a char16_t would wrap to 0 before reaching the
        // table size of 0x10000.
        for (std::size_t unit = 0; unit < table.size(); ++unit) {
            table[unit] = WidthOfClass(EastAsianWidth(QChar(char16_t(unit))));
        }
        return table;
    }();
    return widths;
}

bool NeedsHtmlEscape(QChar c) {
    return c == u'"' || c == u'&' || c == u'<' || c == u'>' || c.isSurrogate();
}

// The entity of " & < >.
QStringView EntityOf(QChar c) {
    switch (c.unicode()) {
        case u'"':
            return u"&quot;";
        case u'&':
            return u"&amp;";
        case u'<':
            return u"&lt;";
        default:
            return u"&gt;";
    }
}

using TReferenceBuffer = std::array<char16_t, 10>;  // "&#x10FFFF;"

// "&#x" with the code point in upper-case hexadecimal digits and ";", written into buffer.
QStringView CharacterReference(char32_t codePoint, TReferenceBuffer& buffer) {
    // Six digits are enough for the highest code point, 10FFFF; with "&#x" and ";" that fills the
    // ten units of the buffer exactly.
    std::array<char16_t, 6> digits{};
    std::size_t count = 0;
    do {
        // The lowest digit comes first, so 0x1F600 is collected as 0, 0, 6, F, 1 and must be
        // reversed when copied out.
        digits[count++] = u"0123456789ABCDEF"[codePoint % 16];
        codePoint /= 16;
    } while (codePoint != 0);
    auto out = std::copy_n(u"&#x", 3, buffer.begin());
    out = std::reverse_copy(digits.begin(), digits.begin() + count, out);
    *out++ = u';';
    return QStringView(buffer.data(), out - buffer.begin());
}

// Hands the escaped form of text to sink in pieces, so that its size can be had before it is written.
template <typename Sink>
void EscapeHtml(QStringView text, Sink sink) {
    qsizetype plain = 0;  // the start of the run not yet handed on
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (!NeedsHtmlEscape(c)) {
            ++i;
            continue;
        }
        // Hands on the unchanged run before this character first, so the pieces reach sink in text
        // order. The run may be empty.
        sink(text.sliced(plain, i - plain));
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The buffer ends with this block, so sink has to use the view during the call and
            // must not keep it.
            TReferenceBuffer buffer;
            sink(CharacterReference(QChar::surrogateToUcs4(c, text[i + 1]), buffer));
            i += 2;
        } else {
            if (!c.isSurrogate()) {  // unpaired surrogates are dropped
                sink(EntityOf(c));
            }
            ++i;
        }
        // The next plain run begins after the character or pair just handled; a dropped surrogate
        // disappears because no run includes it.
        plain = i;
    }
    sink(text.sliced(plain));
}

// The character of an entity or character reference such as "amp" or "#x1F600"; empty when unknown.
QString EntityText(QStringView name) {
    static const std::array<std::pair<QStringView, char16_t>, 5> Named{
        {{u"quot", u'"'}, {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"apos", u'\''}}};
    for (const auto& [entity, c] : Named) {
        if (name == entity) {
            return QString(QChar(c));
        }
    }
    if (!name.startsWith(u'#')) {
        return {};
    }
    // "#x41" is read from index 2 in base 16 and "#65" from index 1 in base 10; both give "A". A
    // lone "#" leaves no digits and fails the conversion.
    const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
    bool ok = false;
    const uint codePoint = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    // Zero, surrogates and numbers above 0x10FFFF are no characters for a text, so the reference
    // counts as unknown and the caller keeps it as written.
    if (!ok || codePoint == 0 || codePoint > 0x10FFFF || QChar::isSurrogate(codePoint)) {
        return {};
    }
    const char32_t c = codePoint;
    return QString::fromUcs4(&c, 1);
}

// Returns -1 for anything but a hexadecimal digit, which UrlDecode also uses as its value for a
// missing one.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

[[noreturn]] void ThrowUrlDecodeError(qsizetype position) {
    throw EConvertError(
        QStringLiteral("URL エンコード (%XX) された文字列の位置 %1 を解読できません。").arg(position));
}

}  // namespace

// Nothing takes the place of a removed line break, so "a", CR, LF, "b" becomes "ab".
QString TUtility::DeleteReturn(const QString& s) {
    QString result = s;
    result.remove(u'\r');
    result.remove(u'\n');
    return result;
}

QString TUtility::DeleteLastReturn(const QString& s) {
    return s.left(EndWithout(s, IsLineBreak));
}

QString TUtility::TrimLeft(const QString& s) {
    qsizetype start = 0;
    while (start < s.size() && IsBlank(s[start])) {
        ++start;
    }
    return s.mid(start);
}

QString TUtility::TrimRight(const QString& s) {
    return s.left(EndWithout(s, IsBlank));
}

QString TUtility::Trim(const QString& s) {
    const QStringView trimmed = Trimmed(s);
    // Equal sizes mean nothing was cut, and returning s shares its data instead of copying it.
    return trimmed.size() == s.size() ? s : trimmed.toString();
}

QString TUtility::TrimMultiLine(const QString& s) {
    const QStringView text(s);
    // A text without line breaks is a single line, so Trim gives the same result and may return s
    // unchanged.
    if (std::none_of(text.begin(), text.end(), IsLineBreak)) {
        return Trim(s);
    }
    QString result;
    result.reserve(s.size());
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsLineBreak(text[i])) {
            // The slice stops before the break and the break is added separately, since Trimmed
            // would cut it off as a blank. CR LF makes an empty line between its two characters,
            // which adds nothing.
            result += Trimmed(text.sliced(lineStart, i - lineStart));
            result += text[i];
            lineStart = i + 1;
        }
    }
    // The text after the last break has no break to trigger the loop body, so it is added here.
    result += Trimmed(text.sliced(lineStart));
    return result;
}

// One pass gives the result of the table's ordered replacements: a mark never starts a pair, so the
// pairs cannot overlap, and no full-width form is the start of another pair.
QString TUtility::ToZenkaku(const QString& s) {
    const auto* const begin = reinterpret_cast<const char16_t*>(s.constData());
    const char16_t* const end = begin + s.size();
    const char16_t* const first = std::find_if(begin, end, IsHalfWidthKana);
    if (first == end) {
        return s;
    }
    // The input size is enough, as each step writes one unit; a kana joined with its mark takes
    // two and writes one. The buffer starts uninitialized, so the truncation must cut off whatever
    // was not written.
    QString result(s.size(), Qt::Uninitialized);
    auto* const start = reinterpret_cast<char16_t*>(result.data());
    char16_t* out = std::copy(begin, first, start);
    for (const char16_t* in = first; in != end;) {
        if (!IsHalfWidthKana(*in)) {
            *out++ = *in++;
            continue;
        }
        // FullWidthKana reports here how many units it used. It must be at least one, or the loop
        // would not advance.
        qsizetype taken = 0;
        *out++ = FullWidthKana(in, end, taken);
        in += taken;
    }
    result.truncate(out - start);
    return result;
}

QString TUtility::WordRap(const QString& s, qint32 lineLength, const QString& lineFeed) {
    return WordRapSingleLine(s, lineLength, lineFeed);
}

// With a length of 4, "abcdef" breaks before "e", where the count is 4. After "abc" a wide
// character breaks already, as 3 + 2 is more than 4, and the line stays one column short.
QString TUtility::WordRapSingleLine(const QString& s, qint32 lineLength, const QString& lineFeed) {
    if (s.isEmpty() || lineLength == 0) {
        return s;
    }
    const TWidthTable& widths = DisplayWidths();
    const QStringView text(s);
    QString result;
    bool broken = false;
    qsizetype copied = 0;  // the characters before this are in result
    qint64 count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int width = widths[c.unicode()];
        // A line break already in the text starts a new line, so counting begins again without
        // lineFeed being inserted.
        if (width == 0 && IsLineBreak(c)) {
            count = 0;
        } else if (width == 2 ? count + 2 > lineLength : count == lineLength) {
            if (!broken) {
                // Only a first guess that saves regrowing: 800 characters with a lineFeed of two
                // reserve 800 + 100 * 2 = 1000. The division comes first, and appending may still
                // exceed it.
                result.reserve(s.size() + s.size() / 8 * lineFeed.size());
                broken = true;
            }
            result += text.sliced(copied, i - copied);
            result += lineFeed;
            // The character at i opens the new line: it is copied with the next run, and its width
            // is added to the count just set to 0.
            copied = i;
            count = 0;
        }
        count += width;
    }
    if (!broken) {
        return s;
    }
    result += text.sliced(copied);
    return result;
}

QString TUtility::HtmlEscape(const QString& s) {
    const QStringView text(s);
    if (std::none_of(text.begin(), text.end(), NeedsHtmlEscape)) {
        return s;
    }
    // The first pass adds up the sizes and the second writes. Both must produce the same pieces,
    // because the result is allocated uninitialized at exactly this size and the copying has no
    // bounds check.
    qsizetype size = 0;
    EscapeHtml(text, [&size](QStringView piece) { size += piece.size(); });
    QString result(size, Qt::Uninitialized);
    QChar* out = result.data();
    EscapeHtml(text, [&out](QStringView piece) { out = std::copy(piece.begin(), piece.end(), out); });
    return result;
}

QString TUtility::HTMLUnescape(const QString& s) {
    QString result;
    result.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        // The search takes the next ";" wherever it stands. In "a & b &amp;" the first "&" yields
        // the unknown name " b &amp", so it alone is copied and the later entity is still decoded.
        const qsizetype end = s[i] == u'&' ? s.indexOf(u';', i + 1) : -1;
        const QString text = end > i ? EntityText(QStringView(s).mid(i + 1, end - i - 1)) : QString();
        if (text.isEmpty()) {
            result += s[i++];
        } else {
            result += text;
            // Continues behind the ";" and never reads decoded text again, so "&amp;lt;" becomes
            // "&lt;" and not "<".
            i = end + 1;
        }
    }
    return result;
}

QString TUtility::UrlEncode(const QString& s, quint32 codePage) {
    // An empty text leaves here, so that empty bytes further down can only mean a failed
    // conversion.
    if (s.isEmpty()) {
        return s;
    }
    // Code pages are 16-bit; a larger number names none.
    const quint16 page = codePage > 0xFFFF ? TStringUtils::UnknownCodePage : quint16(codePage);
    QByteArray bytes = TStringUtils::UnicodeToAnsi(s, page);
    // A charset we cannot convert to gives no bytes, and the merged cell would vanish from the mail;
    // UTF-8 keeps every character of it.
    if (bytes.isEmpty()) {
        bytes = s.toUtf8();
    }
    return QString::fromLatin1(HTTPEncode(bytes));
}

QByteArray TUtility::HTTPEncode(const QByteArray& s) {
    // Qt keeps A-Z a-z 0-9 - . _ ~ and writes upper-case digits; the tilde is encoded here too.
    return s.toPercentEncoding(QByteArray(), QByteArrayLiteral("~"));
}

QByteArray TUtility::UrlDecode(const QByteArray& s) {
    QByteArray result;
    result.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            result += ' ';
        } else if (s[i] != '%') {
            result += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == '%') {
            // The second "%" is consumed too, so "%%41" gives "%41" and not "%A".
            result += '%';
            ++i;
        } else {
            // A digit beyond the end counts as -1 without being read, so "%4" at the end of the
            // input raises the error like "%4G" does.
            const int high = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
            const int low = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
            if (high < 0 || low < 0) {
                // The index is raised by one because the message counts positions from 1; it names
                // the "%" itself.
                ThrowUrlDecodeError(i + 1);
            }
            // "%E3" gives 14 * 16 + 3 = 227, one byte; a character of several bytes is complete
            // only after several rounds.
            result += char(high * 16 + low);
            i += 2;
        }
    }
    return result;
}

// The result is still bytes: characters written directly are in codePage, while %XX bytes stay in
// whatever encoding the sender used.
QByteArray TUtility::UrlDecode(const QString& s, quint16 codePage) {
    return UrlDecode(TStringUtils::UnicodeToAnsi(s, codePage));
}

// Signs, blanks and full-width digits make it false. The length is not limited, so true does not
// promise that the number fits an integer type.
bool TUtility::IsInt(const QString& s) {
    if (s.isEmpty()) {
        return false;
    }
    for (const QChar c : s) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

QString TUtility::Join(const QStringList& items, const QString& separator) {
    return items.join(separator);
}

// Takes the items from the iterator's present position and leaves it at the end, so a second call
// gives an empty text.
QString TUtility::Join(QStringListIterator& items, const QString& separator) {
    QStringList list;
    while (items.hasNext()) {
        list.append(items.next());
    }
    return list.join(separator);
}

QByteArray TUtility::Join(const QList<QByteArray>& items, const QByteArray& separator) {
    return items.join(separator);
}

// MoveNext has to come before each GetCurrent, the first one included. The enumerator is used up
// afterwards.
QByteArray TUtility::Join(IRawByteStringsEnumerator& items, const QByteArray& separator) {
    QList<QByteArray> list;
    while (items.MoveNext()) {
        list.append(items.GetCurrent());
    }
    return list.join(separator);
}

QString TUtility::ConvertFileSystemName(const QString& s) {
    return ReplaceAll(s, FileSystemNameTable);
}
