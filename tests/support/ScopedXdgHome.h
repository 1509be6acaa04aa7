#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>

// Points HOME, the XDG base folders and TMPDIR into a new temporary folder for its lifetime, so
// tests never touch the real home.
class ScopedXdgHome {
public:
    ScopedXdgHome();
    ~ScopedXdgHome();
    ScopedXdgHome(const ScopedXdgHome&) = delete;
    ScopedXdgHome& operator=(const ScopedXdgHome&) = delete;

    QString Root() const { return FRoot.path(); }
    QString Home() const { return FRoot.path() + QStringLiteral("/home"); }
    QString ConfigHome() const { return Home() + QStringLiteral("/.config"); }
    QString DataHome() const { return Home() + QStringLiteral("/.local/share"); }
    QString Temp() const { return FRoot.path() + QStringLiteral("/tmp"); }
    // Points XDG_DATA_DIRS and XDG_CONFIG_DIRS at folders of its own too, for tests of what the
    // desktop's system-wide files would hold.
    void IsolateSystemFolders();
    QString SystemDataDir() const { return FRoot.path() + QStringLiteral("/system/share"); }
    QString SystemConfigDir() const { return FRoot.path() + QStringLiteral("/system/etc"); }
    // A path below the temporary folder root.
    QString Path(const QString& relative) const { return FRoot.filePath(relative); }

private:
    QTemporaryDir FRoot;
    std::map<QByteArray, std::pair<bool, QByteArray>> FSaved;
};
