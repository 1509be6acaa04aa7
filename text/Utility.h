#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Stateless text operations that shape merged mails. Each returns a new text and never fails.
class TUtility {
public:
    // Removes every CR, then every LF.
    static QString DeleteReturn(const QString& s);
    // Removes the run of CR and LF at the end of the text.
    static QString DeleteLastReturn(const QString& s);

    // Blanks are the characters up to U+0020 and the ideographic space U+3000.
    static QString TrimLeft(const QString& s);
    static QString TrimRight(const QString& s);
    static QString Trim(const QString& s);
    // Trims every line; each CR and each LF separates lines and stays where it is.
    static QString TrimMultiLine(const QString& s);

    // Half-width katakana and their punctuation to the full-width forms.
    static QString ToZenkaku(const QString& s);

    // Inserts lineFeed before the character that would pass lineLength display columns (2 for
    // wide and ambiguous characters, 1 for narrow ones, 0 for neutral ones). A length of 0 or less
    // leaves the text as it is.
    static QString WordRap(const QString& s, qint32 lineLength, const QString& lineFeed);
    static QString WordRapSingleLine(const QString& s, qint32 lineLength, const QString& lineFeed);

    // Escapes " & < > and writes code points above the BMP as &#xHEX;; unpaired surrogates go.
    static QString HtmlEscape(const QString& s);
    // Percent-encodes the bytes of the text in the code page (0: the system ANSI code page).
    static QString UrlEncode(const QString& s, quint32 codePage);
    // Keeps A-Z a-z 0-9 - . _ and writes every other byte as %XX.
    static QByteArray HTTPEncode(const QByteArray& s);

    // True for a non-empty text of ASCII digits only.
    static bool IsInt(const QString& s);

    static QString Join(const QStringList& items, const QString& separator);

    // Replaces the characters that file names cannot hold by full-width forms; TAB, LF, CR go.
    static QString ConvertFileSystemName(const QString& s);
};
