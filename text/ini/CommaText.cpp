/*
 * Turns a string list into one line of comma-separated text and back. Join quotes just the items
 * that Split would otherwise cut or alter, so the quoting test and the reader must agree on what
 * counts as a blank, a comma and a quote. Split walks the text with one position that the reading
 * helpers move forward.
 */
#include "text/ini/CommaText.h"

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Delimiter = u',';

bool IsBlank(QChar c) {
    return c.unicode() <= 0x20;
}

bool NeedsQuotes(const QString& item) {
    for (const QChar c : item)
        if (IsBlank(c) || c == Delimiter || c == Quote)
            return true;
    return false;
}

QString Quoted(QString item) {
    // The parameter is a copy because replace edits it in place: a"b becomes "a""b".
    return Quote + item.replace(Quote, QStringLiteral("\"\"")) + Quote;
}

// Reads a quoted item starting at the opening quote; an unclosed quote takes the rest of the text.
QString ReadQuoted(const QString& text, qsizetype& pos) {
    // Leaves pos just past the closing quote. A doubled quote is one quote of the item and does
    // not end it.
    QString item;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (c != Quote) {
            item += c;
        } else if (pos < text.size() && text[pos] == Quote) {
            item += Quote;
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

QString ReadUnquoted(const QString& text, qsizetype& pos) {
    // A quote after the first character is ordinary text here. At a comma this returns an empty
    // item without moving pos, and Split then steps over the comma: "a,,b" gives three items.
    const qsizetype start = pos;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != Delimiter)
        ++pos;
    return text.mid(start, pos - start);
}

void SkipBlanks(const QString& text, qsizetype& pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

}  // namespace

namespace CommaText {

QString Join(const QStringList& items) {
    // Without the quotes, one empty item would look like an empty list, which also joins to "".
    if (items.size() == 1 && items.front().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(items.size());
    for (const QString& item : items)
        parts << (NeedsQuotes(item) ? Quoted(item) : item);
    return parts.join(Delimiter);
}

QStringList Split(const QString& text) {
    QStringList items;
    qsizetype pos = 0;
    SkipBlanks(text, pos);
    while (pos < text.size()) {
        items << (text[pos] == Quote ? ReadQuoted(text, pos) : ReadUnquoted(text, pos));
        SkipBlanks(text, pos);
        // The comma is optional: blanks alone also separate items, so "a b" gives two.
        if (pos < text.size() && text[pos] == Delimiter) {
            if (pos + 1 == text.size())
                items << QString();
            ++pos;
            SkipBlanks(text, pos);
        }
    }
    return items;
}

}  // namespace CommaText
