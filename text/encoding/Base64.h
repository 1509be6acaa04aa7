#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Base64 of RFC 4648 (standard alphabet, "=" padding).
class TBase64 {
public:
    static constexpr int LineLength = 76;

    // format true puts CR LF after every 76 output characters, also after a last full line.
    static QString Encode(const QByteArray& s, bool format);
    // The whole stream from its start (a sequential one from where it is), without line breaks.
    static QString Encode(QIODevice& stream);

    // Characters outside the alphabet and "=" are skipped; groups go on after padding, so
    // encodings written one after the other decode one after the other. A last group of 2 or 3
    // characters gives the bytes it holds whole; a single character left over gives none.
    static QByteArray Decode(const QByteArray& s);
    static QByteArray Decode(const QString& s);
    // Writes the bytes to the stream; raises EStreamError when the stream takes fewer.
    static void Decode(QIODevice& stream, const QByteArray& s);
    static void Decode(QIODevice& stream, const QString& s);

    // Whether the byte at index (0-based) is the lead or the trail byte of a double-byte CP932
    // character, reading the bytes from the start.
    static bool IsKanji(const QByteArray& s, qsizetype index);
};
