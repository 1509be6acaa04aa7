/*
 * Works out the association folders from the environment: ForTarget picks the one pair that is
 * written, while the search paths put the current user's folder before the system's list for
 * reading.
 */
#include "assoc/AssociationFolders.h"

#include <QDir>

#include "text/system/Shell.h"

namespace {

// A colon-separated list of absolute folders; the fallback when it names none.
QStringList FolderList(const char* variable, const QString& fallback) {
    QStringList folders;
    // Relative entries are dropped and the rest cleaned, so "/opt/share/:data" gives only
    // "/opt/share".
    for (const QString& folder :
         QString::fromLocal8Bit(qgetenv(variable)).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    // The list is never empty, which constFirst in ForTarget relies on.
    return folders.isEmpty() ? fallback.split(QLatin1Char(':')) : folders;
}

QStringList SystemDataFolders() {
    return FolderList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
}

QStringList SystemConfigFolders() {
    return FolderList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
}

}  // namespace

TAssociationFolders TAssociationFolders::ForTarget(bool allUsers) {
    if (allUsers)
        return {SystemDataFolders().constFirst(), SystemConfigFolders().constFirst()};
    return {TShell::GetSpecialFolderLocation(TShell::CSIDL_LOCAL_APPDATA),
            TShell::GetSpecialFolderLocation(TShell::CSIDL_APPDATA)};
}

QStringList TAssociationFolders::DataSearchPath() {
    return QStringList{ForTarget(false).DataHome} + SystemDataFolders();
}

QStringList TAssociationFolders::ConfigSearchPath() {
    return QStringList{ForTarget(false).ConfigHome} + SystemConfigFolders();
}
