/*
 * Cuts a text into literal runs and tags once, so that the output can then be built from the
 * segments repeatedly. The constructor walks from "<" to "<", collects literal text and leaves a
 * tag to ReadTag, which finds its name and closing ">" and has SplitAttributes cut, unquote and
 * decode the rest. A malformed "%" sequence does not leave the constructor as an exception: it is
 * stored in the tag's segment, ends the scan, and is thrown when Expand reaches that segment.
 * Positions refer to the CR LF form of the text, not to the caller's string.
 */
#include "mail/merge/TagScanner.h"

#include "mail/mime/TextLines.h"
#include "platform/Exception.h"

namespace {

bool IsControlOrBlank(QChar c) {
    return c.unicode() >= 0x01 && c.unicode() <= 0x20;
}

bool IsIdentifierStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

bool IsIdentifierChar(QChar c) {
    return IsIdentifierStart(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

bool IsAttributeSeparator(QChar c) {
    return c == u' ' || c == u'\r' || c == u'\n';
}

// Removes quotes in pairs, reading from the end: the first quote character met opens a pair that the next
// one of the same kind closes; the other kind inside a pair stays, an unpaired one goes.
QString StripQuotes(const QString& s) {
    QString result = s;
    QChar open;
    // Going backwards, a removal shifts just the characters already visited, so i stays valid. In
    // a"b'c" the last quote opens the pair, the single quote stays and the first quote closes it,
    // which leaves ab'c.
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const QChar c = result[i];
        if (c != u'"' && c != u'\'')
            continue;
        if (open.isNull()) {
            open = c;
            result.remove(i, 1);
        } else if (c == open) {
            open = QChar();
            result.remove(i, 1);
        }
    }
    return result;
}

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// "+" is a blank, "%%" a percent sign, "%XX" that byte; the bytes are read as UTF-8.
QString UrlDecode(const QString& s) {
    // Without "%" there are no bytes to assemble, so replacing "+" is enough.
    if (!s.contains(u'%')) {
        QString result = s;
        return result.replace(u'+', u' ');
    }
    // Escapes are gathered as bytes and decoded together at the end, since one character may span
    // several of them: "%E3%81%82" gives three bytes that form the single character U+3042.
    QByteArray bytes;
    bytes.reserve(s.size());
    qsizetype run = 0;  // start of the characters copied as their UTF-8 bytes
    auto flush = [&](qsizetype end) { bytes += QStringView(s).mid(run, end - run).toUtf8(); };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != u'%' && c != u'+')
            continue;
        // The plain characters before this one must be written first to keep the order.
        flush(i);
        if (c == u'+') {
            bytes += ' ';
        } else if (i + 1 < s.size() && s[i + 1] == u'%') {
            bytes += '%';
            // The second "%" is consumed here and cannot open an escape of its own: "%%41" gives
            // "%41", not "%A".
            ++i;
        } else if (i + 2 >= s.size()) {
            // An escape needs two characters after its "%"; the position in the message counts
            // from 1.
            throw EConvertError(QStringLiteral("URL 形式 (%XX) でエンコードされた文字列 (位置 %1) "
                                               "をデコードする際にエラーが発生しました")
                                    .arg(i + 1));
        } else {
            const int high = HexValue(s[i + 1]);
            const int low = HexValue(s[i + 2]);
            if (high < 0 || low < 0)
                throw EConvertError(QString());
            bytes += char(high * 16 + low);
            i += 2;
        }
        run = i + 1;
    }
    flush(s.size());
    return QString::fromUtf8(bytes);
}

}  // namespace

qsizetype TTagAttributes::Find(QStringView name) const {
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        // The name ends at the first "=", so a value may contain further ones.
        const qsizetype eq = FItems[i].indexOf(u'=');
        if (eq >= 0 && QStringView(FItems[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TTagAttributes::Value(QStringView name) const {
    const qsizetype i = Find(name);
    // Find returns just items that hold an "=", so the inner indexOf cannot fail here.
    return i < 0 ? QString() : FItems[i].mid(FItems[i].indexOf(u'=') + 1);
}

// From head to tail is the attribute being read. In col="1 2" the quote is not the first
// character, so the attribute runs through the closing quote and becomes col=1 2; in "a b" the
// opening quote is left out and tail stops on the closing one. A missing closing quote lets the
// attribute run to the end of the text.
TTagAttributes TTagScanner::SplitAttributes(const QString& attributeText) {
    TTagAttributes attributes;
    const QString& a = attributeText;
    const qsizetype n = a.size();
    qsizetype tail = 0;
    while (true) {
        while (tail < n && IsAttributeSeparator(a[tail]))
            ++tail;
        if (tail >= n)
            break;
        qsizetype head = tail;
        bool inQuote = false;
        bool leadQuote = false;
        while (true) {
            while (tail < n &&
                   (inQuote ? a[tail] != u'"' : !IsAttributeSeparator(a[tail]) && a[tail] != u'"'))
                ++tail;
            if (tail >= n || a[tail] != u'"')
                break;
            if (inQuote)
                break;  // the closing quote ends the attribute
            leadQuote = head == tail;
            if (leadQuote)
                ++head;
            inQuote = true;
            ++tail;
        }
        if (!leadQuote && tail < n && a[tail] == u'"')
            ++tail;  // a quote inside the attribute belongs to it
        // Quotes go before decoding, so a quote written as "%22" survives in the value.
        if (head < n)
            attributes.Add(UrlDecode(StripQuotes(a.mid(head, tail - head))));
        ++tail;  // the separator, or the one character after a closing quote
    }
    return attributes;
}

TTagScanner::TTagScanner(const QString& text) {
    const QString t = TTextLines::ToCrLfLines(text);
    const qsizetype n = t.size();
    QString literal;
    qsizetype run = 0;  // start of the characters not yet added to literal
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            FSegments.push_back({false, literal, {}, std::nullopt});
        literal.clear();
    };
    qsizetype i = 0;
    while (i < n) {
        if (t[i] != u'<') {
            ++i;
            continue;
        }
        literal += QStringView(t).mid(run, i - run);
        // Blanks and control characters, line breaks included, may stand between "<" and "#", so
        // "< #p>" is a tag too.
        qsizetype next = i + 1;
        while (next < n && IsControlOrBlank(t[next]))
            ++next;
        if (next < n && t[next] == u'#') {
            flushLiteral();
            // ReadTag appends exactly one segment, so back() below is the tag just read. The
            // literal text had to be flushed before it to keep the segments in order.
            i = ReadTag(t, next + 1);
            if (FSegments.back().Error)
                return;  // the scan stops at a malformed attribute
        } else {
            // Not a tag: "<" and the next character are copied, the blanks between them dropped.
            literal += u'<';
            // The copied character is not examined again: in "<<#p>" the second "<" is taken here,
            // and "#p>" stays text.
            if (next < n)
                literal += t[next++];
            i = next;
        }
        run = i;
    }
    // Text remains after the last "<" or tag just when run is below n, and it then includes the
    // final line break. For "a<", scanned as "a<" CR LF, the blank skipping has consumed the break
    // and run equals n.
    FEndsWithCopiedLineBreak = run < n;
    literal += QStringView(t).mid(run);
    flushLiteral();
}

qsizetype TTagScanner::ReadTag(const QString& t, qsizetype from) {
    const qsizetype n = t.size();
    qsizetype i = from;
    while (i < n && IsControlOrBlank(t[i]))
        ++i;
    const qsizetype nameStart = i;
    if (i < n && IsIdentifierStart(t[i])) {
        while (i < n && IsIdentifierChar(t[i]))
            ++i;
    } else if (i < n) {
        // A character that cannot start an identifier is the whole name: "<#1a>" has the name "1"
        // and the attribute "a".
        ++i;
    }
    TSegment tag{true, t.mid(nameStart, i - nameStart), {}, std::nullopt};
    const qsizetype attributesStart = i;
    bool inDouble = false;
    bool inSingle = false;
    // A ">" inside quotes does not close the tag, and a quote of one kind is plain text inside the
    // other. Without a closing ">" the attributes run to the end of the text.
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c == u'"' && !inSingle)
            inDouble = !inDouble;
        else if (c == u'\'' && !inDouble)
            inSingle = !inSingle;
        else if (c == u'>' && !inDouble && !inSingle)
            break;
    }
    try {
        tag.Attributes = SplitAttributes(
            TTextLines::TrimControls(QStringView(t).mid(attributesStart, i - attributesStart)));
    } catch (const EConvertError& e) {
        // Kept for Expand to raise, so that the segments before this tag are still handled first.
        tag.Error = e.Message();
    }
    FSegments.push_back(std::move(tag));
    return i < n ? i + 1 : n;
}

QString TTagScanner::Expand(const THandler& handler) const {
    QString result;
    for (const TSegment& segment : FSegments) {
        if (segment.Error)
            throw EConvertError(*segment.Error);
        // The handler's text is appended as it is and not scanned for tags again.
        result += segment.IsTag ? handler(segment.Text, segment.Attributes) : segment.Text;
    }
    return result;
}

QString TTagScanner::Scan(const QString& text, const THandler& handler) {
    return TTagScanner(text).Expand(handler);
}
