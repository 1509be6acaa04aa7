/*
 * Redirects the home, XDG and temporary folders through environment variables and puts the old
 * values back at the end. The variables belong to the whole process, so nested objects must end in
 * reverse order.
 */
#include "support/ScopedXdgHome.h"

#include <QDir>

namespace {
const char* const Variables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "TMPDIR",          "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};
}

ScopedXdgHome::ScopedXdgHome() {
    // Records whether a variable was set as well as its value, because an empty variable differs
    // from an unset one. The two system variables are saved here too, although
    // IsolateSystemFolders is what changes them.
    for (const char* name : Variables)
        FSaved[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
    QDir().mkpath(ConfigHome());
    QDir().mkpath(DataHome());
    QDir().mkpath(Temp());
    qputenv("HOME", QFile::encodeName(Home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(Home() + QStringLiteral("/.cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(Home() + QStringLiteral("/.local/state")));
    qputenv("TMPDIR", QFile::encodeName(Temp()));
}

// This body runs before FRoot is destroyed, so the variables no longer point into the folder when
// it is deleted.
ScopedXdgHome::~ScopedXdgHome() {
    for (const auto& [name, saved] : FSaved) {
        if (saved.first)
            qputenv(name.constData(), saved.second);
        else
            qunsetenv(name.constData());
    }
}

void ScopedXdgHome::IsolateSystemFolders() {
    QDir().mkpath(SystemDataDir());
    QDir().mkpath(SystemConfigDir());
    qputenv("XDG_DATA_DIRS", QFile::encodeName(SystemDataDir()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(SystemConfigDir()));
}
