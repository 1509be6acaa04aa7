#include "text/system/FileUtils.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "platform/Exception.h"
#include "text/encoding/WindowsStringUtils.h"
#include "text/strings/Utility.h"
#include "text/system/Shell.h"
#include "text/system/TrashCan.h"

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// Looks at the entry itself and not at what a link points to, so a dangling symbolic link exists
// and can be moved or removed. A status that cannot be read counts as missing.
bool EntryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The entries that exist, a folder written without its trailing delimiter.
QStringList ExistingEntries(const QStringList& paths) {
    QStringList existing;
    for (QString path : paths) {
        // With the delimiter left on, filename() of a/b/ would be empty and TransferEntries would
        // lose the name b. The root "/" is kept.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (!path.isEmpty() && EntryExists(ToPath(path)))
            existing.append(path);
    }
    return existing;
}

// Compares whole path components after resolving links, so /a/bc is not inside /a/b, though the
// text begins alike. A path is inside itself. The path need not exist yet.
bool IsInside(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path inner = fs::weakly_canonical(path, error);
    const fs::path outer = fs::weakly_canonical(folder, error);
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

// Moves source to the exact path target, copying across file systems.
bool RenameEntry(const fs::path& source, const fs::path& target) {
    std::error_code error;
    // Checked first because a rename would silently replace an existing file.
    if (EntryExists(target))
        return false;
    fs::rename(source, target, error);
    // Also the normal way out: without an error the comparison holds and true is returned.
    if (error != std::errc::cross_device_link)
        return !error;
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        // This call overwrites error, hence the fixed false below it. The source is still complete
        // at this point, and the partial copy is cleared away.
        fs::remove_all(target, error);
        return false;
    }
    // The source goes only after a full copy. If removing it fails, the copy stays and the result
    // is false.
    fs::remove_all(source, error);
    return !error;
}

// Links are copied as links. A folder copied onto an existing one is merged into it: with replace,
// files of the same name are overwritten and others in the target stay.
bool CopyEntry(const fs::path& source, const fs::path& target, bool replace) {
    std::error_code error;
    auto options = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    if (replace)
        options |= fs::copy_options::overwrite_existing;
    fs::copy(source, target, options, error);
    return !error;
}

enum class Transfer { Move, Copy, CopyReplacing };

bool TransferEntries(const QStringList& paths, const QString& destination, Transfer transfer) {
    const QStringList entries = ExistingEntries(paths);
    // Nothing left to transfer counts as success, so missing sources are not reported.
    if (entries.isEmpty())
        return true;
    std::error_code error;
    const fs::path target = ToPath(destination);
    // Moving /a/x to /b/y gives /b/y/x when /b/y is a folder, otherwise an entry named /b/y.
    // Several entries need a folder, so it is created when missing.
    const bool intoFolder = fs::is_directory(target, error) || entries.size() > 1;
    // The error is not examined here; when the folder could not be made, the transfers below fail
    // and report it.
    fs::create_directories(intoFolder ? target : target.parent_path(), error);
    bool succeeded = true;
    for (const QString& entry : entries) {
        const fs::path source = ToPath(entry);
        const fs::path to = intoFolder ? target / source.filename() : target;
        // Refuses to put a folder into itself or its own subfolder, where a recursive copy would
        // meet its own output, and an entry onto itself.
        if (IsInside(to, source) || (transfer != Transfer::CopyReplacing && EntryExists(to))) {
            succeeded = false;
            continue;
        }
        succeeded &= transfer == Transfer::Move ? RenameEntry(source, to)
                                                : CopyEntry(source, to, transfer == Transfer::CopyReplacing);
    }
    return succeeded;
}

// Taking the error number as a parameter fixes errno before the building of the message can change
// it.
[[noreturn]] void RaiseTempFileError(int error, const QString& folder) {
    throw EInOutError(QStringLiteral("一時ファイルの作成に失敗しました。") + qt_error_string(error) +
                      QStringLiteral("\r\n") + folder);
}

// The six X are the part that mkostemps and mkdtemp replace with a unique name. The folder is
// handed back for the error message.
QString TempTemplate(const QString& dirName, const QString& prefix, QString& folder) {
    folder = dirName.isEmpty() ? QDir::tempPath() : dirName;
    return QDir(folder).filePath((prefix.isEmpty() ? QStringLiteral("tmp") : prefix) +
                                 QStringLiteral("XXXXXX"));
}

// ASCII only, and no digit in first place, so $1 is left as plain text.
bool IsNameChar(QChar c, bool first) {
    return c == QLatin1Char('_') || (c.unicode() < 0x80 && (c.isLetter() || (!first && c.isDigit())));
}

// One variable reference at text[i] ("%NAME%", "${NAME}" or "$NAME"): its length, 0 when there is
// none or the variable is not set.
qsizetype ExpandOne(const QString& text, qsizetype i, QString& value) {
    // For a variable HOME, %HOME% gives length 6, ${HOME} 7 and $HOME 5. A missing closing mark
    // makes nameEnd -1 and an empty name makes it equal to nameStart; both give 0 below.
    qsizetype nameStart = i + 1, nameEnd = 0, end = 0;
    if (text[i] == QLatin1Char('%')) {
        nameEnd = text.indexOf(QLatin1Char('%'), nameStart);
        end = nameEnd + 1;
    } else if (nameStart < text.size() && text[nameStart] == QLatin1Char('{')) {
        nameEnd = text.indexOf(QLatin1Char('}'), ++nameStart);
        end = nameEnd + 1;
    } else {
        nameEnd = nameStart;
        while (nameEnd < text.size() && IsNameChar(text[nameEnd], nameEnd == nameStart))
            ++nameEnd;
        end = nameEnd;
    }
    if (nameEnd <= nameStart)
        return 0;
    const QByteArray name = QFile::encodeName(text.mid(nameStart, nameEnd - nameStart));
    // An embedded NUL would cut the name short and look up a different variable.
    if (name.contains('=') || name.contains('\0') || !qEnvironmentVariableIsSet(name.constData()))
        return 0;
    value = qEnvironmentVariable(name.constData());
    return end - i;
}

}  // namespace

QString TFileUtils::GetSpecialFolderLocation(int folderId) {
    return TShell::GetSpecialFolderLocation(folderId);
}

// Inserted values are not scanned again, so a reference inside a value stays as text.
QString TFileUtils::ExpandEnv(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        QString value;
        const qsizetype length =
            text[i] == QLatin1Char('%') || text[i] == QLatin1Char('$') ? ExpandOne(text, i, value) : 0;
        // Tests the length and not the value, since a variable set to nothing is still replaced.
        // Only one character is copied on a miss: in "100% of %HOME%" the first percent sign fails
        // with the name " of ", and the second can still open a reference.
        if (length == 0) {
            out += text[i++];
            continue;
        }
        out += value;
        i += length;
    }
    return GetLongPathName(out);
}

QString TFileUtils::GetLongPathName(const QString& path) {
    return path;
}

// Unlike Move, takes target as the exact new path: an existing folder there makes it fail, and no
// parent folder is created.
bool TFileUtils::Rename(const QString& source, const QString& target) {
    return RenameEntry(ToPath(source), ToPath(target));
}

// Each entry ends with a NUL and one more closes the list: a and b give five characters. Missing
// entries are left out.
QString TFileUtils::GetDoubleTerminatedPath(const QStringList& paths) {
    const QStringList entries = ExistingEntries(paths);
    if (entries.isEmpty())
        return QString();
    QString list;
    for (const QString& entry : entries)
        list += entry + QChar(0);
    return list + QChar(0);
}

bool TFileUtils::Move(const QString& path, const QString& destination) {
    return Move(QStringList{path}, destination);
}

bool TFileUtils::Move(const QStringList& paths, const QString& destination) {
    return TransferEntries(paths, destination, Transfer::Move);
}

bool TFileUtils::Copy(const QString& path, const QString& destination, bool confirmation) {
    return Copy(QStringList{path}, destination, confirmation);
}

// No question is asked: with confirmation an existing target is left alone and makes the result
// false, without it the target is overwritten.
bool TFileUtils::Copy(const QStringList& paths, const QString& destination, bool confirmation) {
    return TransferEntries(paths, destination, confirmation ? Transfer::Copy : Transfer::CopyReplacing);
}

bool TFileUtils::RemoveFile(const QString& fileName, bool goTrashBox) {
    return RemoveFile(QStringList{fileName}, goTrashBox);
}

bool TFileUtils::RemoveFile(const QStringList& fileNames, bool goTrashBox) {
    bool succeeded = true;
    for (const QString& entry : ExistingEntries(fileNames)) {
        if (goTrashBox) {
            succeeded &= TTrashCan::MoveToTrash(entry);
            continue;
        }
        std::error_code error;
        // Removes a folder with all its contents, but of a symbolic link only the link.
        fs::remove_all(ToPath(entry), error);
        succeeded &= !error;
    }
    return succeeded;
}

// An existing file is emptied. The QFile destructor closes it.
void TFileUtils::CreateDummyFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(
            QStringLiteral("ファイル %1 を作成できません。%2").arg(fileName, file.errorString()));
}

QString TFileUtils::CreateTempFileName(const QString& dirName, const QString& prefix) {
    QString folder;
    QByteArray name = QFile::encodeName(TempTemplate(dirName, prefix, folder) + QStringLiteral(".tmp"));
    // The 4 is the length of ".tmp", which follows the replaced part. The name is filled in place,
    // and the empty file stays on disk to reserve it, so removing it is up to the caller.
    const int fd = mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        RaiseTempFileError(errno, folder);
    ::close(fd);
    return QFile::decodeName(name);
}

// A failure raises EInOutError, so a return is always true with path filled.
bool TFileUtils::CreateTempDirectory(const QString& dirName, const QString& prefix, QString& path) {
    QString folder;
    QByteArray name = QFile::encodeName(TempTemplate(dirName, prefix, folder));
    if (mkdtemp(name.data()) == nullptr)
        RaiseTempFileError(errno, folder);
    path = QFile::decodeName(name);
    return true;
}

quint16 TFileUtils::GetFileEncodingFromBom(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("ファイル %1 を開けません。%2").arg(fileName, file.errorString()));
    return TUtility::CheckFileBom(file.read(10));
}

// Follows links. Zero stands for an empty file as well as for a folder, a missing file or an
// error.
qint64 TFileUtils::GetFileSize(const QString& fileName) {
    std::error_code error;
    const fs::path path = ToPath(fileName);
    if (!fs::is_regular_file(path, error))
        return 0;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<qint64>(size);
}

QDateTime TFileUtils::GetFileTimeStamp(const QString& fileName) {
    struct statx info {};
    if (statx(AT_FDCWD, QFile::encodeName(fileName).constData(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return QDateTime();
    // The mask tells which times the file system supplied; without a creation time the
    // modification time is used.
    const statx_timestamp& time = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    return QDateTime::fromMSecsSinceEpoch(time.tv_sec * 1000 + time.tv_nsec / 1000000);
}

bool TFileUtils::SetFileTimeStamp(const QString& fileName, const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return false;
    const qint64 msecs = dateTime.toMSecsSinceEpoch();
    timespec time{};
    time.tv_sec = static_cast<time_t>(msecs / 1000);
    time.tv_nsec = static_cast<long>((msecs % 1000) * 1000000);
    // Division rounds toward zero, so times before 1970 leave a negative remainder, which
    // utimensat does not accept: -1500 ms gives -1 s and -500000000 ns, corrected to -2 s and
    // 500000000 ns.
    if (time.tv_nsec < 0) {
        time.tv_sec -= 1;
        time.tv_nsec += 1000000000;
    }
    // The first element is the access time, the second the modification time.
    const timespec times[2] = {time, time};
    return utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), times, 0) == 0;
}

// Expects a single name and not a path, because "/" is replaced too. Each character is exchanged
// for exactly one other, so the length stays the same.
QString TFileUtils::GetUsingFileName(const QString& fileName) {
    static const QString invalid = QStringLiteral("\"*/:<>?\\|");
    QString out = fileName;
    for (QChar& c : out) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            c = QLatin1Char(' ');
        } else if (c == QLatin1Char('\\')) {
            // Backslash and double quote are also in the invalid list, so their own replacements
            // have to be tested before it.
            c = QChar(0xFFE5);
        } else if (c == QLatin1Char('"')) {
            c = QChar(0x201D);
        } else if (c.unicode() < 0x20) {
            c = QLatin1Char(' ');
        } else if (invalid.contains(c)) {
            c = UtilityWindows::TStringUtils::Convert(QString(c),
                                                      UtilityWindows::TStringUtils::LCMAP_FULLWIDTH)[0];
        }
    }
    return out;
}

qint64 TFileUtils::GetRecycleBinItemsCount() {
    return TTrashCan::GetItemsCount();
}

void TFileUtils::EmptyRecycleBin() {
    TTrashCan::Empty();
}
