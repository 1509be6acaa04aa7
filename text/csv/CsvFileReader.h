#pragma once

#include <QIODevice>
#include <QString>

class QFile;
class TCsvReader;

// Reads CSV bytes into a reader, decoding them in segments on other threads while the calling
// thread parses: decoding costs more than parsing. Where a code page lets a segment end at a
// known character boundary, segments are decoded side by side, each by its own decoder;
// otherwise one decoder takes them in turn. The text is the same as decoding the whole at once.
class TCsvFileReader {
public:
    static constexpr qint64 SegmentBytes = 1 << 20;

    // With encoding detection over the first 102400 bytes. Raises EFOpenError or EInOutError when
    // the file cannot be read.
    static void ReadInto(const QString& fileName, TCsvReader& reader);
    // The device's bytes from its position on, in the code page, in segments of about segmentBytes.
    static void ReadInto(QIODevice& device, quint16 codePage, TCsvReader& reader,
                         qint64 segmentBytes = SegmentBytes);
};
