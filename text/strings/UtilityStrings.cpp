// TUtility's general text, list and search members.
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include "text/encoding/CodePage.h"
#include "text/encoding/EncodeDetect.h"
#include "text/encoding/StringUtils.h"
#include "text/strings/EastAsianWidth.h"
#include "text/strings/StringSearch.h"
#include "text/strings/Utility.h"

namespace {

// Counts CR LF pairs, single CRs and single LFs and names the most frequent. A single kind wins a
// tie against the pairs: one CR LF and one LF give LF. A tie between CR and LF, or a text without
// breaks, gives CR LF.
template <typename S>
TUtility::TReturnCode CheckReturnOf(const S& s) {
    qsizetype pairs = 0, crs = 0, lfs = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            ++pairs;
            // Skips the LF of the pair, which would otherwise be counted as a single one too.
            ++i;
        } else if (s[i] == '\r') {
            ++crs;
        } else if (s[i] == '\n') {
            ++lfs;
        }
    }
    if (lfs >= pairs && lfs > crs) {
        return TUtility::IS_RETURN_LF;
    }
    if (crs >= pairs && crs > lfs) {
        return TUtility::IS_RETURN_CR;
    }
    return TUtility::IS_RETURN_CRLF;
}

// CR LF must come first: it begins at the same position as CR, and the earlier separator wins, so
// the pair ends one line and not two. Empty lines inside the text are kept, but a final break adds
// no empty line, and an empty text gives no lines.
template <typename S>
QList<S> SplitLineOf(const S& s) {
    return StringSearch::Split(s, QList<S>{S("\r\n"), S("\r"), S("\n")}, false);
}

}  // namespace

quint16 TUtility::CheckEncoding(const QByteArray& s, int length) {
    // The view reads the caller's bytes without copying them, and the minimum keeps a length
    // beyond the end within the text.
    const QByteArrayView bytes =
        length < 1 ? QByteArrayView(s) : QByteArrayView(s).first(std::min<qsizetype>(length, s.size()));
    return TStringUtils::EncodingToCodePage(EncodeDetect::CheckEncoding(bytes));
}

quint16 TUtility::CheckEncoding(QIODevice& stream, int length) {
    return TStringUtils::EncodingToCodePage(
        EncodeDetect::CheckEncoding(stream, length, {EncodeDetect::ieUTF7}));
}

quint16 TUtility::CheckFileBom(const QByteArray& s) {
    for (const quint16 codePage : {quint16(65001), quint16(1200), quint16(1201)}) {
        const QByteArray mark = TCodePage::GetInstance().GetPreamble(codePage);
        // Each text starts with an empty mark, so a code page without a preamble has to be passed
        // over or it would match everything.
        if (!mark.isEmpty() && s.startsWith(mark)) {
            return codePage;
        }
    }
    return 0;
}

TUtility::TReturnCode TUtility::CheckReturn(const QString& s) {
    return CheckReturnOf(s);
}

TUtility::TReturnCode TUtility::CheckReturn(const QByteArray& s) {
    return CheckReturnOf(s);
}

// Lowers the whole text and raises only its first character: "hELLO wORLD" becomes "Hello world".
// A first letter outside a to z stays in lower case.
QString TUtility::Capitalize(const QString& s) {
    QString result = s.toLower();
    if (!result.isEmpty() && result[0] >= u'a' && result[0] <= u'z') {
        result[0] = result[0].toUpper();
    }
    return result;
}

// The pair has to be replaced before the single characters, or each CR LF would turn into two
// tags.
QString TUtility::Crlf2Br(const QString& s) {
    const QString br = QStringLiteral("<br />");
    return QString(s).replace(QStringLiteral("\r\n"), br).replace(u'\r', br).replace(u'\n', br);
}

// The first break is captured and put back, so the kind of break that opens the run survives: CR
// LF, LF, LF becomes CR LF. Lines holding blanks interrupt a run, and a CR without LF is not part
// of one.
QString TUtility::DeleteBlankLine(const QString& s) {
    static const QRegularExpression blankLines(QStringLiteral("(\\r\\n|\\n)(\\r\\n|\\n)+"));
    return QString(s).replace(blankLines, QStringLiteral("\\1"));
}

// The two ends are handled independently, so they need not balance, and quotes inside the text
// stay. A text of quotes alone becomes empty.
QString TUtility::DequotedStr(const QString& s, QChar quote) {
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s[start] == quote) {
        ++start;
    }
    while (end > start && s[end - 1] == quote) {
        --end;
    }
    return s.mid(start, end - start);
}

// With the quote ', the input 'it''s' x gives it's: the doubled quote adds one, the next single
// one ends the string, and the rest is ignored.
QString TUtility::ExtractQuoted(const QString& s, QChar quote) {
    if (s.isEmpty() || s[0] != quote) {
        return {};
    }
    QString result;
    qsizetype i = 1;
    while (i < s.size()) {
        const qsizetype close = s.indexOf(quote, i);
        if (close < 0) {
            // Without a closing quote, everything up to the end of the text belongs to the string.
            return result + s.mid(i);
        }
        result += s.mid(i, close - i);
        if (close + 1 >= s.size() || s[close + 1] != quote) {
            return result;
        }
        result += quote;
        // Skips both quotes of the pair. If they were the last characters, the loop ends and the
        // result so far is returned.
        i = close + 2;
    }
    return result;
}

// Without a "/" the index is -1 + 1 = 0 and the whole name is used. Only the last extension goes:
// "a.tar.gz" gives "a.tar", and ".profile" gives an empty text.
QString TUtility::ExtractFileBaseName(const QString& fileName) {
    const QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The end mark is searched only in what follows the start mark, so an earlier one does not matter:
// "]a[b]c" with "[" and "]" gives "b". If the start mark is missing, the text is still cut before
// the first end mark.
QString TUtility::GetRangeText(const QString& s, const QString& startMark, const QString& endMark) {
    QString result = s;
    const qsizetype start = startMark.isEmpty() ? -1 : result.indexOf(startMark);
    if (start >= 0) {
        result = result.mid(start + startMark.size());
    }
    const qsizetype end = endMark.isEmpty() ? -1 : result.indexOf(endMark);
    if (end >= 0) {
        result.truncate(end);
    }
    return result;
}

// Each round removes at least the two brackets, so the loop ends. The first ">" closes the tag
// whatever stands between: "<a<b>c>" leaves "c>".
QString TUtility::RemoveHtmlTag(const QString& s) {
    QString result = s;
    for (qsizetype open = result.indexOf(u'<'); open >= 0; open = result.indexOf(u'<')) {
        const qsizetype close = result.indexOf(u'>', open + 1);
        if (close < 0) {
            break;
        }
        result.remove(open, close - open + 1);
    }
    return result;
}

// The first group is greedy, so each pass splits off the last three digits of a run: "1234567"
// becomes "1234,567" and then "1,234,567". A pass that changes nothing ends the loop.
QString TUtility::ToCommaText(const QString& s) {
    static const QRegularExpression group(QStringLiteral("([-+]?\\d+)(\\d\\d\\d)"));
    QString result = s;
    for (QString before; before != result;) {
        before = result;
        result.replace(group, QStringLiteral("\\1,\\2"));
    }
    return result;
}

// The character that passes the limit is left out whole: with width 3, two full-width characters
// need 4 columns and only the first is returned. A width of 0 or less gives an empty text.
QString TUtility::SetByteLength(const QString& s, int width) {
    // Asked once before the loop, so all characters are measured by the same rule for ambiguous
    // widths.
    const bool ambiguousWide = LocaleCountsAmbiguousWide();
    int used = 0;
    qsizetype length = 0;
    for (; length < s.size(); ++length) {
        used += IsFullWidthChar(s[length], ambiguousWide) ? 2 : 1;
        if (used > width) {
            break;
        }
    }
    return s.left(length);
}

// Not a conversion to a code page: units up to U+00FF keep their value, while a higher one loses
// its upper byte, so U+3042 becomes 0x42.
QByteArray TUtility::UniToRaw(const QString& s) {
    QByteArray result(s.size(), '\0');
    std::transform(s.cbegin(), s.cend(), result.begin(), [](QChar c) { return char(c.unicode() & 0xFF); });
    return result;
}

void TUtility::AddStringsFromStringDynArray(QStringList& strings, const QStringList& items) {
    strings += items;
}

// This and the following list conversions return the list as it is. QList shares its data until
// one side is changed, so the result costs little and can be modified without affecting the
// source.
QStringList TUtility::GetStringArrayFromStringList(const QStringList& strings) {
    return strings;
}

QStringList TUtility::StringsToStringDynArray(const QStringList& strings) {
    return strings;
}

QStringList TUtility::StringDynArrayToStrings(const QStringList& items) {
    return items;
}

QStringList TUtility::ListToArray(const QStringList& list) {
    return list;
}

QList<QByteArray> TUtility::ListToArray(const QList<QByteArray>& list) {
    return list;
}

// The indexes are 0-based, unlike the text positions in this namespace, and both must lie within
// the list.
void TUtility::StringListSwap(QStringList& strings, qsizetype i, qsizetype j) {
    strings.swapItemsAt(i, j);
}

bool TUtility::Has(const QList<qint32>& values, qint32 value) {
    return values.contains(value);
}

bool TUtility::IsAsciiOnly(const QByteArray& s) {
    // Eight bytes at a time: message bodies of some kilobytes are checked once per mail.
    const char* const p = s.constData();
    const qsizetype n = s.size();
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        // Copying with memcpy allows any alignment of the data. Byte order does not matter,
        // because the mask tests the same bit in all eight bytes.
        std::memcpy(&word, p + i, 8);
        high |= word;
    }
    // The last up to seven bytes fall on the lowest byte of high, which the mask covers as well.
    for (; i < n; ++i)
        high |= quint64(uchar(p[i]));
    // ASCII bytes have the top bit clear, so one byte such as 0xE3 anywhere leaves a bit set. An
    // empty text counts as ASCII.
    return (high & 0x8080808080808080ULL) == 0;
}

// UTF-8 writes ASCII characters as themselves and other characters with bytes from 0x80 up, so the
// byte test gives the answer for the text.
bool TUtility::IsAsciiOnly(const QString& s) {
    return IsAsciiOnly(s.toUtf8());
}

// Passes false for ambiguous characters and so does not depend on the locale, in contrast to
// SetByteLength.
bool TUtility::IsSingleLengthChar(QChar c) {
    return !IsFullWidthChar(c, false);
}

// Checks the form only: lower-case "http" or "https", "://" and at least one character from the
// ASCII set listed. A blank or a Japanese character in the address makes it false.
bool TUtility::IsUrl(const QString& s) {
    static const QRegularExpression url(
        QStringLiteral(R"re(^https?(:\/\/[-\_\.!~\*'\(\)a-zA-Z0-9;\/\?:\@&=\+\$,%#]+)$)re"));
    return url.match(s).hasMatch();
}

// The pattern is compiled anew at each call, which counts when many texts are tested against one
// pattern.
bool TUtility::IsMatchRegex(const QString& s, const QString& pattern) {
    return TRegex(pattern).IsMatch(s);
}

// Building the TRegex is the whole test, as it raises ERegexError for a bad pattern. Exceptions of
// other types pass through to the caller.
bool TUtility::ValidateRegexp(const QString& pattern) {
    try {
        TRegex regex(pattern);
        return true;
    } catch (const ERegexError&) {
        return false;
    }
}

int TUtility::CountString(const QString& s, const QString& part) {
    return StringSearch::CountString(s, part);
}

int TUtility::CountString(const QByteArray& s, const QByteArray& part) {
    return StringSearch::CountString(s, part);
}

int TUtility::PosEx(const QString& part, const QString& s, int offset) {
    return StringSearch::PosEx(part, s, offset);
}

int TUtility::PosEx(const QByteArray& part, const QByteArray& s, int offset) {
    return StringSearch::PosEx(part, s, offset);
}

int TUtility::MultiStrPos(const QString& s, const QStringList& parts, int offset, QString& found) {
    return StringSearch::MultiStrPos(s, parts, offset, found);
}

int TUtility::MultiStrPos(const QByteArray& s, const QList<QByteArray>& parts, int offset,
                          QByteArray& found) {
    return StringSearch::MultiStrPos(s, parts, offset, found);
}

// Does the same as RPos with the arguments the other way round. Both have one type, so a mix-up
// compiles and merely searches for the wrong text.
int TUtility::RightPos(const QString& part, const QString& s) {
    return StringSearch::RPos(s, part);
}

int TUtility::RightPos(const QByteArray& part, const QByteArray& s) {
    return StringSearch::RPos(s, part);
}

int TUtility::RPos(const QString& s, const QString& part) {
    return StringSearch::RPos(s, part);
}

int TUtility::RPos(const QByteArray& s, const QByteArray& part) {
    return StringSearch::RPos(s, part);
}

// The list of one separator makes StringSearch::Split keep an empty last piece. The overload that
// takes a list behaves the same when it is given just one separator.
QStringList TUtility::Split(const QString& s, const QString& separator, bool keep) {
    return StringSearch::Split(s, QStringList{separator}, keep);
}

QList<QByteArray> TUtility::Split(const QByteArray& s, const QByteArray& separator, bool keep) {
    return StringSearch::Split(s, QList<QByteArray>{separator}, keep);
}

QStringList TUtility::Split(const QString& s, const QStringList& separators, bool keep) {
    return StringSearch::Split(s, separators, keep);
}

QList<QByteArray> TUtility::Split(const QByteArray& s, const QList<QByteArray>& separators, bool keep) {
    return StringSearch::Split(s, separators, keep);
}

QStringList TUtility::SplitLine(const QString& s) {
    return SplitLineOf(s);
}

QList<QByteArray> TUtility::SplitLine(const QByteArray& s) {
    return SplitLineOf(s);
}

// Bytes from 0x80 up are left alone, so characters of several bytes in UTF-8 survive both case
// functions.
QByteArray TUtility::LowerCase(const QByteArray& s) {
    return s.toLower();
}

QByteArray TUtility::UpperCase(const QByteArray& s) {
    return s.toUpper();
}
