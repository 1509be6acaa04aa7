#include "text/system/Shell.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <vector>

#include "platform/AtomicWrite.h"
#include "text/system/DesktopEntry.h"

namespace {

// A non-empty HOME wins over the account database; the result is empty when neither gives a
// folder.
QString HomeDir() {
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QFile::decodeName(home));
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system names no limit, hence the 16384. The strings in entry
    // point into this buffer, so pw_dir must be copied out before the buffer goes.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return QString();
    return QDir::cleanPath(QFile::decodeName(found->pw_dir));
}

// A base folder of the freedesktop base-directory rules: the variable when it holds an absolute
// path (relative ones are to be ignored), else the given folder below home.
QString XdgDir(const char* variable, const QString& belowHome) {
    const QString value = QFile::decodeName(qgetenv(variable));
    // An unset variable gives an empty string, which is not absolute, so it takes the fallback
    // below home too.
    if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    const QString home = HomeDir();
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + belowHome;
}

// The default name keeps the program's extension: "/opt/run.sh" gives "run.shへのショートカット.desktop".
QString ShortCutFileName(const QString& exeFileName, const QString& directory, const QString& name) {
    const QString base =
        name.isEmpty() ? QFileInfo(exeFileName).fileName() + QStringLiteral("へのショートカット") : name;
    return QDir(directory).filePath(base + QStringLiteral(".desktop"));
}

}  // namespace

QString TShell::GetSpecialFolderLocation(int folderId) {
    switch (folderId) {
        case CSIDL_STARTUP: {
            const QString config = XdgDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
            // Without this test a missing home would turn into "/autostart" at the root.
            return config.isEmpty() ? config : config + QStringLiteral("/autostart");
        }
        case CSIDL_APPDATA:
            return XdgDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
        case CSIDL_LOCAL_APPDATA:
            return XdgDir("XDG_DATA_HOME", QStringLiteral(".local/share"));
        case CSIDL_PROFILE:
            return HomeDir();
        default:
            return QString();
    }
}

QString TShell::QuoteExecProgram(const QString& program) {
    return TDesktopEntry::JoinExec({program});
}

// Reads only the first word: "/opt/my app/run" in double quotes followed by -x gives /opt/my
// app/run. Quotes may open and close inside a word, and a backslash outside quotes is kept as it
// is.
QString TShell::ExecProgram(const QString& execValue) {
    QString program;
    bool quoted = false;
    qsizetype i = 0;
    while (i < execValue.size() && (execValue[i] == QLatin1Char(' ') || execValue[i] == QLatin1Char('\t')))
        ++i;
    for (; i < execValue.size(); ++i) {
        const QChar c = execValue[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted && c == QLatin1Char('\\') && i + 1 < execValue.size()) {
            // Taking the next character unseen keeps an escaped quote from ending the quoted part.
            program += execValue[++i];
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            break;
        } else {
            program += c;
        }
    }
    // Only the doubled percent sign is undone; a field code such as %f stays in the result.
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

bool TShell::CreateShortCutLink(const QString& exeFileName, const QString& directory,
                                const QString& shortCutFileName) {
    const QString linkFileName = ShortCutFileName(exeFileName, directory, shortCutFileName);
    const QString text =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
        TDesktopEntry::EscapeValue(QFileInfo(linkFileName).completeBaseName()) + QStringLiteral("\nExec=") +
        TDesktopEntry::EscapeValue(QuoteExecProgram(exeFileName)) + QStringLiteral("\nPath=") +
        TDesktopEntry::EscapeValue(QFileInfo(exeFileName).absolutePath()) + QLatin1Char('\n');
    QString reason;
    return WriteAtomically(linkFileName, text.toUtf8(), reason);
}

bool TShell::CreateShortCutLinkToStartup(const QString& exeFileName, const QString& shortCutFileName) {
    const QString startup = GetSpecialFolderLocation(CSIDL_STARTUP);
    if (startup.isEmpty() || !QDir().mkpath(startup))
        return false;
    return CreateShortCutLink(exeFileName, startup, shortCutFileName);
}

QString TShell::GetLinkPathName(const QString& linkFileName) {
    QFile file(linkFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return ExecProgram(TDesktopEntry::Value(QString::fromUtf8(file.readAll()), QStringLiteral("Exec")));
}

QString TShell::FindFileShortCutLink(const QString& target, const QString& searchFolder) {
    // GetLinkPathName returns an empty string for a file it cannot open, so an empty target would
    // match such a launcher.
    if (target.isEmpty())
        return QString();
    const QFileInfoList links =
        QDir(searchFolder)
            .entryInfoList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& link : links) {
        if (GetLinkPathName(link.filePath()) == target)
            return link.filePath();
    }
    return QString();
}

// Removes just the first match; further launchers for the same target stay.
bool TShell::DeleteShorCutLink(const QString& target, const QString& searchFolder) {
    const QString link = FindFileShortCutLink(target, searchFolder);
    return !link.isEmpty() && QFile::remove(link);
}

bool TShell::DeleteShortCutLinkFromStartup(const QString& exeFileName) {
    const QString startup = GetSpecialFolderLocation(CSIDL_STARTUP);
    // The empty test matters because QDir takes an empty path as the current folder.
    return !startup.isEmpty() && DeleteShorCutLink(exeFileName, startup);
}
