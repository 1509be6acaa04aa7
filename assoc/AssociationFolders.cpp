#include "assoc/AssociationFolders.h"

#include <QDir>

#include "assoc/AssociationUser.h"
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

std::optional<TAssociationFolders> TAssociationFolders::ForTarget(bool allUsers) {
    if (allUsers)
        return TAssociationFolders{SystemDataFolders().constFirst(), SystemConfigFolders().constFirst()};
    if (TAssociationUser::IsDelegated()) {
        const std::optional<TAssociationUser::TAccount> user = TAssociationUser::Delegating();
        if (!user)
            return std::nullopt;
        return TAssociationFolders{user->Home + QStringLiteral("/.local/share"),
                                   user->Home + QStringLiteral("/.config")};
    }
    return TAssociationFolders{TShell::GetSpecialFolderLocation(TShell::CSIDL_LOCAL_APPDATA),
                               TShell::GetSpecialFolderLocation(TShell::CSIDL_APPDATA)};
}

QStringList TAssociationFolders::DataSearchPath() {
    const std::optional<TAssociationFolders> user = ForTarget(false);
    return (user ? QStringList{user->DataHome} : QStringList()) + SystemDataFolders();
}

QStringList TAssociationFolders::ConfigSearchPath() {
    const std::optional<TAssociationFolders> user = ForTarget(false);
    return (user ? QStringList{user->ConfigHome} : QStringList()) + SystemConfigFolders();
}
