/*
 * Gives QIODevice access to a block of memory whose size never changes. The position is kept by
 * QIODevice, and the read and write hooks use it as the offset into the memory. Write checks first
 * and throws, where the inherited write reports failure by its result.
 */
#include "text/encoding/PointerStream.h"

#include <cstring>

#include "platform/Exception.h"

// A null pointer or a negative size gives an empty stream.
TPointerStream::TPointerStream(const void* p, qint64 size)
    : FData(static_cast<const char*>(p)), FWritable(nullptr), FSize(p ? qMax<qint64>(size, 0) : 0) {}

TPointerStream::TPointerStream(void* p, qint64 size) : TPointerStream(static_cast<const void*>(p), size) {
    FWritable = static_cast<char*>(p);
}

bool TPointerStream::open(OpenMode mode) {
    // ReadWrite contains the WriteOnly bit, so it is refused for const memory too.
    if ((mode & WriteOnly) && !FWritable) {
        setErrorString(QStringLiteral("The memory of this stream is read-only"));
        return false;
    }
    if (mode & (Append | Truncate)) {
        setErrorString(QStringLiteral("A fixed-size stream can neither grow nor shrink"));
        return false;
    }
    return QIODevice::open(mode | Unbuffered);
}

qint64 TPointerStream::Write(const char* buffer, qint64 count) {
    if (count < 1) {
        return 0;
    }
    if (!isWritable()) {
        throw EStreamError(QStringLiteral("ストリームに書き込めません。"));
    }
    // Comparing with the room left avoids the overflow that pos() + count could have.
    if (count > FSize - pos()) {
        throw EStreamError(QStringLiteral("ストリームの終わりを越えて書き込もうとしました。"));
    }
    return write(buffer, count);
}

qint64 TPointerStream::readData(char* data, qint64 maxSize) {
    // At the end the room is 0, so nothing is copied.
    const qint64 count = qBound<qint64>(0, FSize - pos(), maxSize);
    if (count > 0) {
        std::memcpy(data, FData + pos(), static_cast<size_t>(count));
    }
    return count;
}

qint64 TPointerStream::writeData(const char* data, qint64 size) {
    if (!FWritable || size > FSize - pos()) {
        setErrorString(QStringLiteral("Write past the end of a fixed-size stream"));
        return -1;
    }
    if (size > 0) {
        std::memcpy(FWritable + pos(), data, static_cast<size_t>(size));
    }
    return size;
}
