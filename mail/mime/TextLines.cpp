/*
 * Rewrites line breaks to CR LF, strips blanks and control characters from the ends of a text, and
 * finds line breaks that would end a header line.
 */
#include "mail/mime/TextLines.h"

namespace {

// Calls line(from, to) for each line of the text.
template <typename F>
void ForEachLine(const QString& text, F line) {
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        line(start, i);
        // CR LF is one break: without this step "a", CR LF, "b" would give an empty line in
        // between.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // After a final break start equals size, so that break adds no empty line.
    if (start < size)
        line(start, size);
}

}  // namespace

QString TTextLines::ToCrLfLines(const QString& text) {
    QString result;
    result.reserve(text.size() + 2);
    ForEachLine(text, [&](qsizetype from, qsizetype to) {
        result += QStringView(text).mid(from, to - from);
        result += u"\r\n";
    });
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
