/*
 * Opens a path for reading only when a regular file stands there. The path is opened once, its
 * type is judged on that same descriptor, and only then does the QFile take the descriptor over;
 * the throwing overload wraps the reporting one.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Exception.h"

namespace {
QString KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("フォルダーです。");
    if (S_ISFIFO(mode))
        return QStringLiteral("名前付きパイプです。");
    if (S_ISSOCK(mode))
        return QStringLiteral("ソケットです。");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("デバイスです。");
    return QStringLiteral("通常のファイルではありません。");
}
}  // namespace

bool OpenRegularFile(QFile& file, const QString& fileName, QString& reason) {
    const QByteArray path = QFile::encodeName(fileName);
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of programs started meanwhile.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = qt_error_string(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = S_ISREG(info.st_mode) ? qt_error_string(errno) : KindOf(info.st_mode);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle the QFile owns fd from here on and closes it with itself.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

void OpenRegularFile(QFile& file, const QString& fileName) {
    if (QString reason; !OpenRegularFile(file, fileName, reason))
        throw EFOpenError(QStringLiteral("ファイル \"%1\" を開けません。%2").arg(fileName, reason));
}
