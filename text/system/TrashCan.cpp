/*
 * Keeps the user's trash as two parallel folders: files/ holds the items and info/ holds one
 * record for each name. MoveToTrash first claims a name by writing its record, then moves the item
 * under that name, and takes the record back if the move fails. Counting looks at files/ only,
 * while emptying clears both.
 */
#include "text/system/TrashCan.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <filesystem>
#include <system_error>
#include <vector>

#include "text/system/FileUtils.h"
#include "text/system/Shell.h"

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// Reserves an unused name in info/ by creating its record exclusively; returns the name or empty.
QString ReserveName(const QString& trash, const QString& baseName, const QByteArray& record) {
    // For "a.txt" the names tried are "a.txt", "a.txt.2", "a.txt.3" and so on up to 9999.
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? baseName : baseName + QLatin1Char('.') + QString::number(n);
        const QByteArray info =
            QFile::encodeName(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        // O_EXCL checks and creates in one step, so two processes cannot claim the same name.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a taken name is worth another try; other errors would hit the next name as
            // well.
            if (errno == EEXIST)
                continue;
            return QString();
        }
        const bool written = ::write(fd, record.constData(), record.size()) == record.size();
        // An incomplete record is deleted, which also frees its name.
        if (::close(fd) != 0 || !written) {
            ::unlink(info.constData());
            return QString();
        }
        return name;
    }
    return QString();
}

}  // namespace

QString TTrashCan::GetPath() {
    const QString data = TShell::GetSpecialFolderLocation(TShell::CSIDL_LOCAL_APPDATA);
    return data.isEmpty() ? data : data + QStringLiteral("/Trash");
}

bool TTrashCan::MoveToTrash(const QString& path) {
    const QString trash = GetPath();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString baseName = QFileInfo(absolute).fileName();
    // Refuses paths without a last component, such as "/", and items that already lie in the
    // trash.
    if (trash.isEmpty() || baseName.isEmpty() || absolute.startsWith(trash + QLatin1Char('/')))
        return false;
    std::error_code error;
    for (const char* folder : {"/files", "/info"}) {
        fs::create_directories(ToPath(trash + QLatin1String(folder)), error);
        if (error)
            return false;
    }
    fs::permissions(ToPath(trash), fs::perms::owner_all, error);
    // Slashes stay readable while other special characters are encoded: "/a b" becomes "/a%20b".
    // The date is local time without a zone.
    const QByteArray record =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(absolute, "/") + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
    const QString name = ReserveName(trash, baseName, record);
    if (name.isEmpty())
        return false;
    // Rename fails when the target exists, so an item in files/ that has no record is not
    // overwritten.
    if (TFileUtils::Rename(absolute, trash + QStringLiteral("/files/") + name))
        return true;
    QFile::remove(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    return false;
}

qint64 TTrashCan::GetItemsCount() {
    const QString trash = GetPath();
    if (trash.isEmpty())
        return 0;
    // Hidden adds dot files and System adds broken links, which would otherwise be missing from
    // the count.
    return QDir(trash + QStringLiteral("/files"))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

void TTrashCan::Empty() {
    const QString trash = GetPath();
    if (trash.isEmpty())
        return;
    for (const char* folder : {"/files", "/info"}) {
        std::error_code error;
        // The paths are collected first so that nothing is deleted while the folder is being
        // iterated. A missing folder yields no entries.
        std::vector<fs::path> items;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(ToPath(trash + QLatin1String(folder)), error))
            items.push_back(entry.path());
        // An item that cannot be removed does not stop the rest. For a symbolic link only the link
        // goes, not what it points to.
        for (const fs::path& item : items)
            fs::remove_all(item, error);
    }
    // This is the trash's cache of folder sizes, which is out of date once the items are gone.
    QFile::remove(trash + QStringLiteral("/directorysizes"));
}
