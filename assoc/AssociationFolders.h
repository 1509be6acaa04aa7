#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where the desktop's association files live. A change goes to one target's folders (the current
// user's, or the system's for all users); reading looks through the merged search path, the user's
// folders first.
struct TAssociationFolders {
    QString DataHome;    // holds mime/packages/ and applications/
    QString ConfigHome;  // holds mimeapps.list

    // The current user: $XDG_DATA_HOME and $XDG_CONFIG_HOME; for the user who started the tool
    // through pkexec (TAssociationUser), whose variables the tool does not have, the XDG defaults
    // below the home of their account: ~/.local/share and ~/.config. None when PKEXEC_UID names no
    // account. All users: the first folder of $XDG_DATA_DIRS and of $XDG_CONFIG_DIRS, by default
    // /usr/local/share and /etc/xdg.
    static std::optional<TAssociationFolders> ForTarget(bool allUsers);
    static QStringList DataSearchPath();
    static QStringList ConfigSearchPath();
};
