#include "text/strings/BigFileReader.h"

#include <QFile>
#include <algorithm>

#include "platform/Exception.h"

namespace {

std::unique_ptr<QIODevice> OpenForReading(const QString& fileName) {
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        throw EFOpenError(
            QStringLiteral("ファイル \"%1\" を開けません。%2").arg(fileName, file->errorString()));
    }
    return file;
}

// A buffer of no bytes would read as the end of the data at once.
qint32 BufferBytes(int bufferSizeKiB) {
    return std::clamp(bufferSizeKiB, 1, 1024 * 1024) * 1024;
}

}  // namespace

TBigFileReader::TBigFileReader(const QString& fileName, int bufferSizeKiB)
    : FOwnStream(OpenForReading(fileName)),
      FStream(FOwnStream.get()),
      FBufferSize(BufferBytes(bufferSizeKiB)) {
    FBuffer.resize(FBufferSize);
}

TBigFileReader::TBigFileReader(QIODevice& stream, int bufferSizeKiB)
    : FStream(&stream), FBufferSize(BufferBytes(bufferSizeKiB)) {
    FBuffer.resize(FBufferSize);
    FStream->seek(0);
}

TBigFileReader::~TBigFileReader() = default;

bool TBigFileReader::Read(char& byte) {
    if (FPos >= FReadSize) {
        FReadSize = std::max<qint64>(FStream->read(FBuffer.data(), FBufferSize), 0);
        FPos = 0;
        if (FReadSize == 0) {
            return false;
        }
    }
    byte = FBuffer[FPos++];
    return true;
}

void TBigFileReader::Read(qint64 position, qint32 size, QByteArray& bytes) {
    bytes.resize(std::max(size, 0));
    if (!FStream->seek(position) || FStream->read(bytes.data(), bytes.size()) != bytes.size()) {
        throw EStreamError(QStringLiteral("ストリームの読み込みに失敗しました。"));
    }
}
