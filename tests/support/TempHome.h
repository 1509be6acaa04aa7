#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

// Points the user's XDG folders at a fresh temporary folder, so tests never touch the real home;
// each instance is one user.
class TTempHome {
public:
    TTempHome() { Use(); }
    void Use() const {
        const QByteArray path = QFile::encodeName(FDir.path());
        setenv("XDG_DATA_HOME", (path + "/data").constData(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
        setenv("XDG_CACHE_HOME", (path + "/cache").constData(), 1);
    }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};
