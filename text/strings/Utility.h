#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include "text/strings/Regex.h"

class IRawByteStringsEnumerator;

// Stateless text operations; the first group shapes merged mails. Texts are UTF-16, byte strings
// are bytes of some code page. Positions are 1-based with 0 for "not found", as callers count them.
// The members that need files or the system are declared in text/system/UtilitySystem.h.
namespace TUtility {
enum TReturnCode { IS_RETURN_CRLF, IS_RETURN_CR, IS_RETURN_LF };

// Removes every CR, then every LF.
QString DeleteReturn(const QString& s);
// Removes the run of CR and LF at the end of the text.
QString DeleteLastReturn(const QString& s);

// Blanks are the characters up to U+0020 and the ideographic space U+3000.
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
QString Trim(const QString& s);
// Trims every line; each CR and each LF separates lines and stays where it is.
QString TrimMultiLine(const QString& s);

// Half-width katakana and their punctuation to the full-width forms.
QString ToZenkaku(const QString& s);

// Inserts lineFeed before the character that would pass lineLength display columns (2 for
// wide and ambiguous characters, 1 for narrow ones, 0 for neutral ones). A length of 0 leaves
// the text as it is; below 0 a break comes before every wide character and nowhere else.
QString WordRap(const QString& s, qint32 lineLength, const QString& lineFeed);
QString WordRapSingleLine(const QString& s, qint32 lineLength, const QString& lineFeed);

// Escapes " & < > and writes code points above the BMP as &#xHEX;; unpaired surrogates go.
QString HtmlEscape(const QString& s);
// Undoes HtmlEscape and decimal or hexadecimal character references; unknown entities stay.
QString HTMLUnescape(const QString& s);
// Percent-encodes the bytes of the text in the code page (0: the system ANSI code page); a code
// page that cannot be converted to (65535 for an unknown charset) takes UTF-8.
QString UrlEncode(const QString& s, quint32 codePage);
// Keeps A-Z a-z 0-9 - . _ and writes every other byte as %XX.
QByteArray HTTPEncode(const QByteArray& s);
// "+" is a space, "%%" a percent sign, "%XX" that byte; a "%" without two hexadecimal digits
// after it raises EConvertError naming the position.
QByteArray UrlDecode(const QByteArray& s);
QByteArray UrlDecode(const QString& s, quint16 codePage);

// True for a non-empty text of ASCII digits only.
bool IsInt(const QString& s);

QString Join(const QStringList& items, const QString& separator);
QString Join(QStringListIterator& items, const QString& separator);
QByteArray Join(const QList<QByteArray>& items, const QByteArray& separator);
QByteArray Join(IRawByteStringsEnumerator& items, const QByteArray& separator);

// Replaces the characters that file names cannot hold by full-width forms; TAB, LF, CR go.
QString ConvertFileSystemName(const QString& s);

// Hand-ons to the code pages and the regular expressions.
QByteArray BytesToRawByteString(const QByteArray& s);
QByteArray RawByteStringToBytes(const QByteArray& s, qsizetype size);
QByteArray StreamToRawByteString(QIODevice& stream);
QByteArray ReadByteFromStream(QIODevice& stream);
quint16 CheckCharset(const QByteArray& s, int length);
quint16 CheckCharset(QIODevice& stream, int length);
quint16 EncodingToCodePage(int encodeDetectIndex);
QByteArray GetPreamble(quint16 codePage);
bool HasUtf8Bom(const QByteArray& s);
bool HasUtf16LEBom(const QByteArray& s);
bool HasUtf16BEBom(const QByteArray& s);
QByteArray LoadFromFile(const QString& fileName);
QString LoadFromFile(const QString& fileName, quint16 codePage);
QString MappingFixIn(const QString& s, quint16 codePage);
QString MappingFixOut(const QString& s, quint16 codePage);
QString ToUnicode(const QByteArray& s);
QString ToUnicode(const QByteArray& s, quint16 codePage);
QString ToUnicode(QIODevice& stream);
QByteArray UnicodeToAnsi(const QString& s, quint16 codePage);
QByteArray UnicodeToUTF16LE(const QString& s);
QByteArray UnicodeToUTF16BE(const QString& s);
QString TrimNullText(const QString& s);
QString GetRegexText(const QString& s, const QString& regex, TRegexOptions options = {});
QStringList GetRegexTextList(const QString& s, const QString& regex);
QString Convert(const QString& s, quint32 mapFlags);
QByteArray ToIEConv(const QByteArray& bytes, quint16 fromCodePage, quint16 toCodePage);

// The code page of the detected encoding of the first length bytes (all when length < 1).
quint16 CheckEncoding(const QByteArray& s, int length);
// The same on at most length bytes from the stream's start, UTF-7 never guessed.
quint16 CheckEncoding(QIODevice& stream, int length);
// 65001, 1200 or 1201 when the bytes start with that byte-order mark, else 0.
quint16 CheckFileBom(const QByteArray& s);
TReturnCode CheckReturn(const QString& s);
TReturnCode CheckReturn(const QByteArray& s);

QString Capitalize(const QString& s);
// Every CR LF, then CR, then LF becomes "<br />".
QString Crlf2Br(const QString& s);
// Runs of two or more line breaks (CR LF or LF) collapse to the first.
QString DeleteBlankLine(const QString& s);
// Removes every leading and every trailing quote character.
QString DequotedStr(const QString& s, QChar quote);
// The string quoted at the start of s, a doubled quote standing for one; "" when s does not
// start with the quote.
QString ExtractQuoted(const QString& s, QChar quote);
QString ExtractFileBaseName(const QString& fileName);
// The part after the first startMark, cut before the first endMark; empty marks are skipped.
QString GetRangeText(const QString& s, const QString& startMark, const QString& endMark);
// Removes each "<...>"; a "<" with no ">" after it stays with the rest.
QString RemoveHtmlTag(const QString& s);
// Thousands separators in digit groups.
QString ToCommaText(const QString& s);
// The longest start of s whose display width (2 for full-width, else 1) is at most width.
QString SetByteLength(const QString& s, int width);
// The low byte of every UTF-16 unit.
QByteArray UniToRaw(const QString& s);

void AddStringsFromStringDynArray(QStringList& strings, const QStringList& items);
QStringList GetStringArrayFromStringList(const QStringList& strings);
QStringList StringsToStringDynArray(const QStringList& strings);
QStringList StringDynArrayToStrings(const QStringList& items);
QStringList ListToArray(const QStringList& list);
QList<QByteArray> ListToArray(const QList<QByteArray>& list);
void StringListSwap(QStringList& strings, qsizetype i, qsizetype j);
bool Has(const QList<qint32>& values, qint32 value);

bool IsAsciiOnly(const QByteArray& s);
bool IsAsciiOnly(const QString& s);
// Narrow, half-width, neutral and ambiguous characters take one column.
bool IsSingleLengthChar(QChar c);
bool IsUrl(const QString& s);
// Raises ERegexError for an invalid pattern or a match that hits a limit.
bool IsMatchRegex(const QString& s, const QString& pattern);
bool ValidateRegexp(const QString& pattern);

int CountString(const QString& s, const QString& part);
int CountString(const QByteArray& s, const QByteArray& part);
int PosEx(const QString& part, const QString& s, int offset);
int PosEx(const QByteArray& part, const QByteArray& s, int offset);
// The first position at or after offset where any part occurs (the earlier part wins a tie).
int MultiStrPos(const QString& s, const QStringList& parts, int offset, QString& found);
int MultiStrPos(const QByteArray& s, const QList<QByteArray>& parts, int offset, QByteArray& found);
int RightPos(const QString& part, const QString& s);
int RightPos(const QByteArray& part, const QByteArray& s);
int RPos(const QString& s, const QString& part);
int RPos(const QByteArray& s, const QByteArray& part);

// The pieces between separators; keep leaves each separator at the end of its piece. The piece
// after the last separator is always added.
QStringList Split(const QString& s, const QString& separator, bool keep);
QList<QByteArray> Split(const QByteArray& s, const QByteArray& separator, bool keep);
// With several separators the earliest one ends a piece and an empty rest is not added.
QStringList Split(const QString& s, const QStringList& separators, bool keep);
QList<QByteArray> Split(const QByteArray& s, const QList<QByteArray>& separators, bool keep);
QStringList SplitLine(const QString& s);
QList<QByteArray> SplitLine(const QByteArray& s);

// ASCII letters only.
QByteArray LowerCase(const QByteArray& s);
QByteArray UpperCase(const QByteArray& s);

}  // namespace TUtility
