// TUtility members that hand on to the code pages and the regular expressions unchanged.
#include "text/encoding/StringUtils.h"
#include "text/encoding/WindowsStringUtils.h"
#include "text/strings/RegexUtility.h"
#include "text/strings/Utility.h"

// Like its neighbours it adds no check of its own, so limits, results and exceptions are those of
// TStringUtils and have to be changed there.
QByteArray TUtility::BytesToRawByteString(const QByteArray& s) {
    return TStringUtils::BytesToRawByteString(s);
}

QByteArray TUtility::RawByteStringToBytes(const QByteArray& s, qsizetype size) {
    return TStringUtils::RawByteStringToBytes(s, size);
}

// The stream is borrowed for the call; it is neither opened nor closed here.
QByteArray TUtility::StreamToRawByteString(QIODevice& stream) {
    return TStringUtils::StreamToRawByteString(stream);
}

QByteArray TUtility::ReadByteFromStream(QIODevice& stream) {
    return TStringUtils::ReadByteFromStream(stream);
}

// The length goes on as given, unlike in CheckEncoding for byte strings, which cuts the bytes
// itself.
quint16 TUtility::CheckCharset(const QByteArray& s, int length) {
    return TStringUtils::CheckCharset(s, length);
}

quint16 TUtility::CheckCharset(QIODevice& stream, int length) {
    return TStringUtils::CheckCharset(stream, length);
}

quint16 TUtility::EncodingToCodePage(int encodeDetectIndex) {
    return TStringUtils::EncodingToCodePage(encodeDetectIndex);
}

// CheckFileBom does not come through here but asks TCodePage directly.
QByteArray TUtility::GetPreamble(quint16 codePage) {
    return TStringUtils::GetPreamble(codePage);
}

bool TUtility::HasUtf8Bom(const QByteArray& s) {
    return TStringUtils::HasUtf8Bom(s);
}

bool TUtility::HasUtf16LEBom(const QByteArray& s) {
    return TStringUtils::HasUtf16LEBom(s);
}

bool TUtility::HasUtf16BEBom(const QByteArray& s) {
    return TStringUtils::HasUtf16BEBom(s);
}

QByteArray TUtility::LoadFromFile(const QString& fileName) {
    return TStringUtils::LoadFromFile(fileName);
}

// The number of arguments picks the overload: with a code page the result is text, without one it
// is the file's bytes.
QString TUtility::LoadFromFile(const QString& fileName, quint16 codePage) {
    return TStringUtils::LoadFromFile(fileName, codePage);
}

QString TUtility::MappingFixIn(const QString& s, quint16 codePage) {
    return TStringUtils::MappingFixIn(s, codePage);
}

QString TUtility::MappingFixOut(const QString& s, quint16 codePage) {
    return TStringUtils::MappingFixOut(s, codePage);
}

QString TUtility::ToUnicode(const QByteArray& s) {
    return TStringUtils::ToUnicode(s);
}

QString TUtility::ToUnicode(const QByteArray& s, quint16 codePage) {
    return TStringUtils::ToUnicode(s, codePage);
}

QString TUtility::ToUnicode(QIODevice& stream) {
    return TStringUtils::ToUnicode(stream);
}

// UrlEncode and UrlDecode call the TStringUtils function themselves, so a change made only here
// would not reach them.
QByteArray TUtility::UnicodeToAnsi(const QString& s, quint16 codePage) {
    return TStringUtils::UnicodeToAnsi(s, codePage);
}

QByteArray TUtility::UnicodeToUTF16LE(const QString& s) {
    return TStringUtils::UnicodeToUTF16LE(s);
}

QByteArray TUtility::UnicodeToUTF16BE(const QString& s) {
    return TStringUtils::UnicodeToUTF16BE(s);
}

QString TUtility::TrimNullText(const QString& s) {
    return TStringUtils::TrimNullText(s);
}

// The options are always passed on, so for callers of TUtility the default in Utility.h applies
// and not the one in RegexUtility.h.
QString TUtility::GetRegexText(const QString& s, const QString& regex, TRegexOptions options) {
    return TRegexUtility::GetRegexText(s, regex, options);
}

QStringList TUtility::GetRegexTextList(const QString& s, const QString& regex) {
    return TRegexUtility::GetRegexTextList(s, regex);
}

// This TStringUtils is the one in the namespace UtilityWindows, a different class from that used
// above; dropping the qualifier would select the other.
QString TUtility::Convert(const QString& s, quint32 mapFlags) {
    return UtilityWindows::TStringUtils::Convert(s, mapFlags);
}

// Both code pages have the same type, so the compiler does not notice if source and target are
// exchanged.
QByteArray TUtility::ToIEConv(const QByteArray& bytes, quint16 fromCodePage, quint16 toCodePage) {
    return UtilityWindows::TStringUtils::ToIEConv(bytes, fromCodePage, toCodePage);
}
