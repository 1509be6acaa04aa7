#include "platform/AtomicWrite.h"

#include <QSaveFile>
#include <cerrno>

// Unbuffered, so that every byte is written here and a short write is seen: a buffered one fails
// only inside commit(), which then still puts the cut file in place. Qt gives no reason for a short
// write ("Unknown error"); the system's (a full disk, a file-size limit) is in errno.
bool WriteAtomically(const QString& fileName, const QByteArray& bytes, QString& reason) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    errno = 0;
    const qint64 written = file.write(bytes);
    const int error = errno;
    if (written != bytes.size()) {
        reason = error != 0 ? qt_error_string(error) : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}
