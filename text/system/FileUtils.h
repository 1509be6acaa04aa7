#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// File, folder and environment helpers. Shell file operations work on the entries of a list that
// exist; an empty list (or one where nothing exists) succeeds without doing anything.
class TFileUtils {
public:
    // See TShell::GetSpecialFolderLocation.
    static QString GetSpecialFolderLocation(int folderId);

    // Expands %NAME%, ${NAME} and $NAME from the environment; variables that are not set stay as
    // written. Never runs a shell.
    static QString ExpandEnv(const QString& text);
    // File systems here have no short names: the path is already its long form.
    static QString GetLongPathName(const QString& path);
    // The existing entries, each followed by a NUL, and one more NUL; empty when none exists.
    static QString GetDoubleTerminatedPath(const QStringList& paths);

    // Moves one entry to exactly target (copying across file systems); false when target exists.
    static bool Rename(const QString& source, const QString& target);
    // Moves the entries into the folder destination (created when missing); a single entry moves to
    // destination itself when that is no folder. An entry whose target exists is left in place and
    // makes the result false.
    static bool Move(const QString& path, const QString& destination);
    static bool Move(const QStringList& paths, const QString& destination);
    // Copies like Move. Without confirmation existing targets are replaced; with it they are kept
    // and the result is false.
    static bool Copy(const QString& path, const QString& destination, bool confirmation);
    static bool Copy(const QStringList& paths, const QString& destination, bool confirmation);
    // Deletes files and folders with their content, to the user's trash when goTrashBox is true.
    static bool RemoveFile(const QString& fileName, bool goTrashBox);
    static bool RemoveFile(const QStringList& fileNames, bool goTrashBox);

    // Creates the file empty, replacing an existing one; raises EFCreateError.
    static void CreateDummyFile(const QString& fileName);
    // Creates a new empty file with a unique name (prefix + random part + ".tmp", mode 0600) in dirName,
    // or in the temporary folder when dirName is empty; prefix "tmp" when both are empty. Raises
    // EInOutError "一時ファイルの作成に失敗しました。" + reason + CR LF + folder.
    static QString CreateTempFileName(const QString& dirName, const QString& prefix);
    // The same for a new folder (mode 0700), created in one step; path receives it. Raises as above.
    static bool CreateTempDirectory(const QString& dirName, const QString& prefix, QString& path);

    // 65001, 1200 or 1201 by the byte-order mark at the start of the file, else 0. Raises EFOpenError.
    static quint16 GetFileEncodingFromBom(const QString& fileName);
    // The size of a file; 0 for a folder or when nothing is there.
    static qint64 GetFileSize(const QString& fileName);
    // The file's birth time where the file system keeps one, else its modification time; invalid
    // when the file is missing.
    static QDateTime GetFileTimeStamp(const QString& fileName);
    // Sets the access and modification times (a birth time cannot be set here).
    static bool SetFileTimeStamp(const QString& fileName, const QDateTime& dateTime);
    // Replaces the characters that are invalid in file names on any desktop system: TAB, CR, LF and
    // other control characters by a space, "\" by "￥", '"' by "”", the others by their full-width form.
    static QString GetUsingFileName(const QString& fileName);

    static qint64 GetRecycleBinItemsCount();
    static void EmptyRecycleBin();
};
