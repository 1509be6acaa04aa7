#pragma once

#include <QIODevice>

// A fixed-size stream over memory that the caller owns and keeps alive for the stream's lifetime.
// Made over const memory it can only be opened for reading.
class TPointerStream : public QIODevice {
public:
    TPointerStream(const void* p, qint64 size);
    TPointerStream(void* p, qint64 size);

    // Opens unbuffered so that the position always is the one in the caller's memory.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return FSize; }

    // Copies count bytes at the current position and advances it; 0 when count < 1. Raises
    // EStreamError when the bytes would pass the end of the memory or the stream is not writable.
    qint64 Write(const char* buffer, qint64 count);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    // Returns -1 (nothing written) when the bytes would pass the end.
    qint64 writeData(const char* data, qint64 size) override;

private:
    const char* FData;
    char* FWritable;
    qint64 FSize;
};
