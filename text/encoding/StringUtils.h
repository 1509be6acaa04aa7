#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "text/encoding/EncodeDetect.h"

// Bytes to text and text to the bytes of a code page, with the Japanese mapping fixes.
// Code page 0 is the system ANSI code page; 65535 means unknown (bytes taken one to one).
class TStringUtils {
public:
    static constexpr quint16 UnknownCodePage = 65535;
    static constexpr int DetectionWindow = 102400;
    // Passed to every detection: UTF-7 is never guessed.
    static const EncodeDetect::TIgnoreEncodes IgnoreEncodes;

    // Detects over the first 102400 bytes, then reads the whole stream from position 0.
    static QString ToUnicode(QIODevice& stream);
    static QString ToUnicode(const QByteArray& s);
    static QString ToUnicode(const QByteArray& s, quint16 codePage);
    static QByteArray UnicodeToAnsi(const QString& s, quint16 codePage);

    static quint16 CheckCharset(QIODevice& stream, int bufferSize);
    static quint16 CheckCharset(const QByteArray& s, int bufferSize);
    static quint16 EncodingToCodePage(int encodeDetectIndex);

    static QString MappingFixIn(const QString& s, quint16 codePage);
    static QString MappingFixOut(const QString& s, quint16 codePage);

    static bool HasUtf8Bom(const QByteArray& s);
    static bool HasUtf16LEBom(const QByteArray& s);
    static bool HasUtf16BEBom(const QByteArray& s);
    static QString TrimNullText(const QString& s);
    static QByteArray UnicodeToUTF16LE(const QString& src);
    static QByteArray UnicodeToUTF16BE(const QString& src);
    static QByteArray GetPreamble(quint16 codePage);

    static QByteArray ReadByteFromStream(QIODevice& stream);
    static QByteArray LoadFromFile(const QString& fileName);
    static QString LoadFromFile(const QString& fileName, quint16 codePage);
    static QByteArray BytesToRawByteString(const QByteArray& bytes);
    static QByteArray RawByteStringToBytes(const QByteArray& s, qsizetype size);
    static QByteArray StreamToRawByteString(QIODevice& stream);
    static QByteArray AnsiToAnsi(const QByteArray& org, quint16 fromCodePage, quint16 toCodePage);
};
