#include "mail/mime/MailboxText.h"

#include "mail/mime/TextLines.h"

#include <algorithm>

namespace {

bool IsBlank(QChar c) {
    return c.unicode() <= 0x20;
}

// The characters that may stand in a name or local part without quotes.
bool IsAtomChar(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    return u < 0x80 && QStringView(u"!#$%&'*+-/=?_`{}|~").contains(c);
}

QString EscapeQuoted(const QString& s) {
    QString result;
    result.reserve(s.size() + 2);
    for (QChar c : s) {
        if (c == u'\\' || c == u'"')
            result += u'\\';
        result += c;
    }
    return result;
}

QString AddressPart(const QString& name, const QString& address) {
    if (address.isEmpty())
        return name.isEmpty() ? QString() : QStringLiteral("<>");
    const qsizetype at = address.lastIndexOf(u'@');
    QString local = at >= 0 ? address.left(at) : address;
    // Any character outside atoms and dots, also one after a dot, needs the quotes: bare, a blank
    // or comma in "a.b, c" would split the address when the text is read back.
    if (std::any_of(local.begin(), local.end(), [](QChar c) { return !IsAtomChar(c) && c != u'.'; }))
        local = u'"' + EscapeQuoted(local) + u'"';
    const QString addr = at >= 0 ? local + address.mid(at) : local;
    return name.isEmpty() ? addr : u'<' + addr + u'>';
}

bool IsPlainName(const QString& name) {
    for (QChar c : name)
        if (!IsAtomChar(c) && c != u' ')
            return false;
    return true;
}

// Reads the quoted string that opens at s[i]; returns the index after its closing quote.
qsizetype ReadQuoted(const QString& s, qsizetype i, QString* content) {
    for (++i; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"')
            return i + 1;
        if (c == u'\\' && i + 1 < s.size())
            ++i;
        if (content)
            *content += s[i];
    }
    return i;
}

// Reads the comment that opens at s[i] (comments nest); returns the index after its closing parenthesis.
qsizetype ReadComment(const QString& s, qsizetype i, QString* content) {
    int depth = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            ++i;
        } else if (c == u'(') {
            if (depth++ == 0)
                continue;
        } else if (c == u')') {
            if (--depth == 0)
                return i + 1;
        }
        if (content)
            *content += s[i];
    }
    return i;
}

// The index of the first c in s from `from` that stands outside quoted strings and comments, or -1.
qsizetype FindOutside(const QString& s, QChar c, qsizetype from) {
    qsizetype i = from;
    while (i < s.size()) {
        if (s[i] == c)
            return i;
        if (s[i] == u'"')
            i = ReadQuoted(s, i, nullptr);
        else if (s[i] == u'(')
            i = ReadComment(s, i, nullptr);
        else
            ++i;
    }
    return -1;
}

// A display name: quoted strings unquoted, comments dropped, runs of blanks between words made one blank.
QString Phrase(const QString& s) {
    QString result;
    bool pendingBlank = false;
    auto append = [&](const QString& word) {
        if (pendingBlank && !result.isEmpty())
            result += u' ';
        pendingBlank = false;
        result += word;
    };
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (IsBlank(c)) {
            pendingBlank = true;
            ++i;
        } else if (c == u'"') {
            QString word;
            i = ReadQuoted(s, i, &word);
            append(word);
        } else if (c == u'(') {
            i = ReadComment(s, i, nullptr);
            pendingBlank = true;
        } else {
            append(QString(c));
            ++i;
        }
    }
    return result;
}

// An address: comments dropped, quoted parts unquoted, blanks at both ends removed.
QString AddrSpec(const QString& s) {
    QString result;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] == u'"') {
            i = ReadQuoted(s, i, &result);
        } else if (s[i] == u'(') {
            i = ReadComment(s, i, nullptr);
        } else {
            result += s[i];
            ++i;
        }
    }
    return TTextLines::TrimControls(result);
}

QString FirstComment(const QString& s) {
    const qsizetype open = FindOutside(s, u'(', 0);
    if (open < 0)
        return QString();
    QString content;
    ReadComment(s, open, &content);
    return TTextLines::TrimControls(content);
}

}  // namespace

QString TMailboxText::Print(const QString& name, const QString& address) {
    const QString part = AddressPart(name, address);
    if (name.isEmpty() || name.compare(address, Qt::CaseInsensitive) == 0)
        return part;
    if (IsPlainName(name))
        return name + u' ' + part;
    return u'"' + EscapeQuoted(name) + QStringLiteral("\" ") + part;
}

TMailboxText::TMailbox TMailboxText::Parse(const QString& text) {
    const QString t = TTextLines::TrimControls(text);
    const qsizetype open = FindOutside(t, u'<', 0);
    if (open < 0)
        return {FirstComment(t), AddrSpec(t)};
    qsizetype close = FindOutside(t, u'>', open + 1);
    if (close < 0)
        close = t.size();
    return {Phrase(t.left(open)), AddrSpec(t.mid(open + 1, close - open - 1))};
}

std::vector<TMailboxText::TMailbox> TMailboxText::ParseList(const QString& text) {
    const QString t = TTextLines::TrimControls(text);
    std::vector<TMailbox> result;
    auto addItem = [&](qsizetype from, qsizetype to) {
        const QString item = TTextLines::TrimControls(t.mid(from, to - from));
        if (!item.isEmpty() && item != u"<>")
            result.push_back(Parse(item));
    };
    qsizetype start = 0;
    int angle = 0;
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'"') {
            i = ReadQuoted(t, i, nullptr);
            continue;
        }
        if (c == u'(') {
            i = ReadComment(t, i, nullptr);
            continue;
        }
        if (c == u'<') {
            ++angle;
        } else if (c == u'>') {
            angle = qMax(0, angle - 1);
        } else if (angle == 0 && (c == u',' || c == u';')) {
            addItem(start, i);
            start = i + 1;
        } else if (angle == 0 && c == u':') {
            start = i + 1;  // a group's display name is not an address
        }
        ++i;
    }
    addItem(start, t.size());
    return result;
}
