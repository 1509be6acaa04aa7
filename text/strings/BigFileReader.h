#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// Reads a file or stream byte by byte through a buffer of bufferSizeKiB KiB (at least 1), or a
// block at a given position.
class TBigFileReader {
public:
    // Raises EFOpenError when the file cannot be opened.
    TBigFileReader(const QString& fileName, int bufferSizeKiB);
    // The stream stays the caller's.
    TBigFileReader(QIODevice& stream, int bufferSizeKiB);
    ~TBigFileReader();
    TBigFileReader(const TBigFileReader&) = delete;
    TBigFileReader& operator=(const TBigFileReader&) = delete;

    // The next byte; false at the end of the data.
    bool Read(char& byte);
    // Exactly size bytes from position; raises EStreamError when fewer are there.
    void Read(qint64 position, qint32 size, QByteArray& bytes);

private:
    std::unique_ptr<QIODevice> FOwnStream;
    QIODevice* FStream;
    qint32 FBufferSize;
    QByteArray FBuffer;
    qint64 FReadSize = 0;
    qint64 FPos = 0;
};
