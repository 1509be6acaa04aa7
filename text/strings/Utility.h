#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "text/strings/Regex.h"

class IDocumentOpener;
class IRawByteStringsEnumerator;
class ITempDirectory;
class ITempFile;

// Stateless text operations; the first group shapes merged mails. Texts are UTF-16, byte strings
// are bytes of some code page. Positions are 1-based with 0 for "not found", as callers count them.
class TUtility {
public:
    enum TReturnCode { IS_RETURN_CRLF, IS_RETURN_CR, IS_RETURN_LF };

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
    // wide and ambiguous characters, 1 for narrow ones, 0 for neutral ones). A length of 0 leaves
    // the text as it is; below 0 a break comes before every wide character and nowhere else.
    static QString WordRap(const QString& s, qint32 lineLength, const QString& lineFeed);
    static QString WordRapSingleLine(const QString& s, qint32 lineLength, const QString& lineFeed);

    // Escapes " & < > and writes code points above the BMP as &#xHEX;; unpaired surrogates go.
    static QString HtmlEscape(const QString& s);
    // Undoes HtmlEscape and decimal or hexadecimal character references; unknown entities stay.
    static QString HTMLUnescape(const QString& s);
    // Percent-encodes the bytes of the text in the code page (0: the system ANSI code page); a code
    // page that cannot be converted to (65535 for an unknown charset) takes UTF-8.
    static QString UrlEncode(const QString& s, quint32 codePage);
    // Keeps A-Z a-z 0-9 - . _ and writes every other byte as %XX.
    static QByteArray HTTPEncode(const QByteArray& s);
    // "+" is a space, "%%" a percent sign, "%XX" that byte; a "%" without two hexadecimal digits
    // after it raises EConvertError naming the position.
    static QByteArray UrlDecode(const QByteArray& s);
    static QByteArray UrlDecode(const QString& s, quint16 codePage);

    // True for a non-empty text of ASCII digits only.
    static bool IsInt(const QString& s);

    static QString Join(const QStringList& items, const QString& separator);
    static QString Join(QStringListIterator& items, const QString& separator);
    static QByteArray Join(const QList<QByteArray>& items, const QByteArray& separator);
    static QByteArray Join(IRawByteStringsEnumerator& items, const QByteArray& separator);

    // Replaces the characters that file names cannot hold by full-width forms; TAB, LF, CR go.
    static QString ConvertFileSystemName(const QString& s);

    // Hand-ons to the code-page layer.
    static QByteArray BytesToRawByteString(const QByteArray& s);
    static QByteArray RawByteStringToBytes(const QByteArray& s, qsizetype size);
    static QByteArray StreamToRawByteString(QIODevice& stream);
    static QByteArray ReadByteFromStream(QIODevice& stream);
    static quint16 CheckCharset(const QByteArray& s, int length);
    static quint16 CheckCharset(QIODevice& stream, int length);
    static quint16 EncodingToCodePage(int encodeDetectIndex);
    static QByteArray GetPreamble(quint16 codePage);
    static bool HasUtf8Bom(const QByteArray& s);
    static bool HasUtf16LEBom(const QByteArray& s);
    static bool HasUtf16BEBom(const QByteArray& s);
    static QByteArray LoadFromFile(const QString& fileName);
    static QString LoadFromFile(const QString& fileName, quint16 codePage);
    static QString MappingFixIn(const QString& s, quint16 codePage);
    static QString MappingFixOut(const QString& s, quint16 codePage);
    static QString ToUnicode(const QByteArray& s);
    static QString ToUnicode(const QByteArray& s, quint16 codePage);
    static QString ToUnicode(QIODevice& stream);
    static QByteArray UnicodeToAnsi(const QString& s, quint16 codePage);
    static QByteArray UnicodeToUTF16LE(const QString& s);
    static QByteArray UnicodeToUTF16BE(const QString& s);
    static QString TrimNullText(const QString& s);
    static QString GetRegexText(const QString& s, const QString& regex, TRegexOptions options = {});
    static QStringList GetRegexTextList(const QString& s, const QString& regex);
    static std::shared_ptr<ITempFile> CreateTempFile(const QString& ext);
    static std::shared_ptr<ITempFile> CreateTempFile(const QString& src, const QString& dest);
    static std::shared_ptr<ITempDirectory> CreateTempDirectory();
    static std::shared_ptr<ITempDirectory> CreateTempDirectory(const QString& directory);
    static QString Convert(const QString& s, quint32 mapFlags);
    static QByteArray ToIEConv(const QByteArray& bytes, quint16 fromCodePage, quint16 toCodePage);

    // The code page of the detected encoding of the first length bytes (all when length < 1).
    static quint16 CheckEncoding(const QByteArray& s, int length);
    // The same on at most length bytes from the stream's start, UTF-7 never guessed.
    static quint16 CheckEncoding(QIODevice& stream, int length);
    // 65001, 1200 or 1201 when the bytes start with that byte-order mark, else 0.
    static quint16 CheckFileBom(const QByteArray& s);
    static TReturnCode CheckReturn(const QString& s);
    static TReturnCode CheckReturn(const QByteArray& s);

    static QString Capitalize(const QString& s);
    // Every CR LF, then CR, then LF becomes "<br />".
    static QString Crlf2Br(const QString& s);
    // Runs of two or more line breaks (CR LF or LF) collapse to the first.
    static QString DeleteBlankLine(const QString& s);
    // Removes every leading and every trailing quote character.
    static QString DequotedStr(const QString& s, QChar quote);
    // The string quoted at the start of s, a doubled quote standing for one; "" when s does not
    // start with the quote.
    static QString ExtractQuoted(const QString& s, QChar quote);
    static QString ExtractFileBaseName(const QString& fileName);
    // The part after the first startMark, cut before the first endMark; empty marks are skipped.
    static QString GetRangeText(const QString& s, const QString& startMark, const QString& endMark);
    // Removes each "<...>"; a "<" with no ">" after it stays with the rest.
    static QString RemoveHtmlTag(const QString& s);
    // Thousands separators in digit groups.
    static QString ToCommaText(const QString& s);
    // The longest start of s whose display width (2 for full-width, else 1) is at most width.
    static QString SetByteLength(const QString& s, int width);
    // The low byte of every UTF-16 unit.
    static QByteArray UniToRaw(const QString& s);

    // The system's text for an errno value; empty when it has none.
    static QString GetErrorMessage(int code);
    static QString GetLastErrorMessage();

    static void AddStringsFromStringDynArray(QStringList& strings, const QStringList& items);
    static QStringList GetStringArrayFromStringList(const QStringList& strings);
    static QStringList StringsToStringDynArray(const QStringList& strings);
    static QStringList StringDynArrayToStrings(const QStringList& items);
    static QStringList ListToArray(const QStringList& list);
    static QList<QByteArray> ListToArray(const QList<QByteArray>& list);
    static void StringListSwap(QStringList& strings, qsizetype i, qsizetype j);
    static bool Has(const QList<qint32>& values, qint32 value);

    static bool IsAsciiOnly(const QByteArray& s);
    static bool IsAsciiOnly(const QString& s);
    // Narrow, half-width, neutral and ambiguous characters take one column.
    static bool IsSingleLengthChar(QChar c);
    static bool IsUrl(const QString& s);
    // Raises ERegexError for an invalid pattern or a match that hits a limit.
    static bool IsMatchRegex(const QString& s, const QString& pattern);
    static bool ValidateRegexp(const QString& pattern);
    // Whether this is a 32-bit process on a 64-bit processor.
    static bool IsWOW64();

    static int CountString(const QString& s, const QString& part);
    static int CountString(const QByteArray& s, const QByteArray& part);
    static int PosEx(const QString& part, const QString& s, int offset);
    static int PosEx(const QByteArray& part, const QByteArray& s, int offset);
    // The first position at or after offset where any part occurs (the earlier part wins a tie).
    static int MultiStrPos(const QString& s, const QStringList& parts, int offset, QString& found);
    static int MultiStrPos(const QByteArray& s, const QList<QByteArray>& parts, int offset,
                           QByteArray& found);
    static int RightPos(const QString& part, const QString& s);
    static int RightPos(const QByteArray& part, const QByteArray& s);
    static int RPos(const QString& s, const QString& part);
    static int RPos(const QByteArray& s, const QByteArray& part);

    // The pieces between separators; keep leaves each separator at the end of its piece. The piece
    // after the last separator is always added.
    static QStringList Split(const QString& s, const QString& separator, bool keep);
    static QList<QByteArray> Split(const QByteArray& s, const QByteArray& separator, bool keep);
    // With several separators the earliest one ends a piece and an empty rest is not added.
    static QStringList Split(const QString& s, const QStringList& separators, bool keep);
    static QList<QByteArray> Split(const QByteArray& s, const QList<QByteArray>& separators, bool keep);
    static QStringList SplitLine(const QString& s);
    static QList<QByteArray> SplitLine(const QByteArray& s);

    // ASCII letters only.
    static QByteArray LowerCase(const QByteArray& s);
    static QByteArray UpperCase(const QByteArray& s);

    // The file's lines: CR bytes dropped, each LF starts a new line (a final LF leaves an empty one).
    static QList<QByteArray> LoadArrayFromFile(const QString& fileName, int bufferSizeKiB);
    // Writes the whole file; raises EFCreateError or EInOutError when that fails.
    static void SaveToFile(const QString& fileName, const QByteArray& s);
    static void SaveToFile(const QString& fileName, const QString& s, quint16 codePage);

    // Arguments by POSIX shell quoting rules.
    static QStringList ParseCommandLine(const QString& s);
    // Opens an http, https or mailto address with the desktop's handler; false when it could not.
    static bool OpenWebSite(IDocumentOpener& opener, const QString& address);
};
