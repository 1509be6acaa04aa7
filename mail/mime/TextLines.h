#pragma once

#include <QString>
#include <QStringList>

// Line and blank handling of mail texts.
class TTextLines {
public:
    // The lines of the text (split at CR LF, CR alone or LF alone; a line break at the very end starts
    // no other line) joined with CR LF, with CR LF after the last one too; an empty text stays empty.
    static QString ToCrLfLines(const QString& text);
    // Every line break (CR LF, CR alone or LF alone) as CR LF; nothing added.
    static QString ToCrLf(const QString& text);

    // The text without the characters up to U+0020 (blanks and control characters) at both ends, or at
    // its end.
    static QString TrimControls(QStringView text);
    static QString TrimRightControls(QStringView text);

    // Whether the text holds a CR or LF that is not folding (CR LF followed by a blank or a tab): such a
    // line break would start a new header line.
    static bool HasUnfoldedLineBreak(QStringView text);
};
