#include "mail/mime/TextLines.h"

QString TTextLines::ToCrLfLines(const QString& text) {
    QString result = ToCrLf(text);
    if (!result.isEmpty() && !result.endsWith(u"\r\n"))
        result += u"\r\n";
    return result;
}

QString TTextLines::ToCrLf(const QString& text) {
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString result;
    result.reserve(text.size() + text.size() / 16 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            result += c;
            continue;
        }
        result += u"\r\n";
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

QString TTextLines::TrimControls(QStringView text) {
    qsizetype first = 0;
    while (first < text.size() && text[first].unicode() <= 0x20)
        ++first;
    return TrimRightControls(text.mid(first));
}

QString TTextLines::TrimRightControls(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 0x20)
        --end;
    return text.left(end).toString();
}

bool TTextLines::HasUnfoldedLineBreak(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n')
            return true;
        if (c != u'\r')
            continue;
        // A CR LF at the very end is no fold, since no blank follows it.
        if (i + 2 >= text.size() || text[i + 1] != u'\n' || (text[i + 2] != u' ' && text[i + 2] != u'\t'))
            return true;
        // Skips the LF of the fold, which the test above would otherwise report as a bare one.
        i += 2;
    }
    return false;
}
