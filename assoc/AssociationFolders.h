#pragma once

#include <QString>
#include <QStringList>

// Where the desktop's association files live. A change goes to one target's folders (the current
// user's, or the system's for all users); reading looks through the merged search path, the user's
// folders first.
struct TAssociationFolders {
    QString DataHome;    // holds mime/packages/ and applications/
    QString ConfigHome;  // holds mimeapps.list

    // The current user: $XDG_DATA_HOME and $XDG_CONFIG_HOME. All users: the first folder of
    // $XDG_DATA_DIRS and of $XDG_CONFIG_DIRS, by default /usr/local/share and /etc/xdg.
    static TAssociationFolders ForTarget(bool allUsers);
    static QStringList DataSearchPath();
    static QStringList ConfigSearchPath();
};
