/*
 * Creates temporary files and hands out shared references that delete them on last release. One
 * overload makes a new file, the other copies onto a given path; both wrap just the path, with no
 * open descriptor. Errors are thrown before a wrapper exists, so a failed call deletes nothing.
 */
#include "text/system/TempFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Exception.h"

namespace {

class TTempFileImpl : public ITempFile {
public:
    explicit TTempFileImpl(QString fileName) : FFileName(std::move(fileName)) {}
    ~TTempFileImpl() override { QFile::remove(FFileName); }  // a failure to delete is ignored
    // A copy would delete the same file a second time, or while the other object still needs it.
    TTempFileImpl(const TTempFileImpl&) = delete;
    TTempFileImpl& operator=(const TTempFileImpl&) = delete;

    QString GetFileName() const override { return FFileName; }

private:
    QString FFileName;
};

std::filesystem::path FileSystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString CreateError(const QString& detail) {
    return QStringLiteral("一時ファイルを作成できません。(%1)").arg(detail);
}

}  // namespace

std::shared_ptr<ITempFile> Utility::Common::CreateTempFile(const QString& ext) {
    // QChar() is the NUL character, which would cut off the path that mkstemps reads as a C
    // string.
    if (ext.contains(QLatin1Char('/')) || ext.contains(QChar())) {
        throw EFCreateError(CreateError(ext));
    }
    const QByteArray suffix = QFile::encodeName(ext);
    // mkstemps overwrites the six X in place and finds them by the suffix length in encoded bytes:
    // 4 for ".txt".
    QByteArray path = QFile::encodeName(QDir::tempPath()) + "/tmpXXXXXX" + suffix;
    // mkstemps creates the file with O_EXCL and mode 0600.
    const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        throw EFCreateError(CreateError(QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
    return std::make_shared<TTempFileImpl>(QFile::decodeName(path));
}

std::shared_ptr<ITempFile> Utility::Common::CreateTempFile(const QString& src, const QString& dest) {
    // Replaces dest only once src is open: a missing source, or src and dest being one file, leave
    // dest as it was.
    std::error_code error;
    std::filesystem::copy_file(FileSystemPath(src), FileSystemPath(dest),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        throw EInOutError(QStringLiteral("ファイル「%1」を「%2」にコピーできません。(%3)")
                              .arg(src, dest, QString::fromLocal8Bit(error.message())));
    }
    // From here on dest belongs to the reference, even if a file stood there before the call.
    return std::make_shared<TTempFileImpl>(dest);
}
