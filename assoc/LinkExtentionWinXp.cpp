#include "assoc/LinkExtentionWinXp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <optional>

#include "assoc/MimeAppsList.h"
#include "assoc/UserIdentityScope.h"
#include "platform/AtomicWrite.h"
#include "text/system/CreateProcess.h"
#include "text/system/DesktopEntry.h"

namespace {

const QString ChangeFailed = QStringLiteral("レジストリを変更できませんでした。");
const QString IconIndexKey = QStringLiteral("X-Tavolex-IconIndex");

// For ".PLMX" the path ends in "/mime/packages/tavolex-plmxfile.xml". Link and Unlink both use it,
// so a changed name would leave files written earlier behind.
QString PackagePath(const QString& dataHome, const QString& ext) {
    return dataHome + QStringLiteral("/mime/packages/tavolex-") + TLinkExtentionWinXp::ProgId(ext).toLower() +
           QStringLiteral(".xml");
}

QString DesktopPath(const QString& dataHome, const QString& ext) {
    return dataHome + QStringLiteral("/applications/") + TLinkExtentionWinXp::DesktopFileName(ext);
}

bool WriteFile(const QString& fileName, const QByteArray& content) {
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QString reason;
    return WriteAtomically(fileName, content, reason);
}

QByteArray PackageXml(const QString& ext, const QString& description) {
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("mime-info"));
    writer.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    writer.writeStartElement(QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), TLinkExtentionWinXp::MimeType(ext));
    writer.writeTextElement(QStringLiteral("comment"), description);
    // Covers the all-lower and all-upper spellings: ".Plmx" gives "*.plmx" and "*.PLMX".
    for (const QString& pattern : {QLatin1Char('*') + ext.toLower(), QLatin1Char('*') + ext.toUpper()}) {
        writer.writeEmptyElement(QStringLiteral("glob"));
        writer.writeAttribute(QStringLiteral("pattern"), pattern);
    }
    writer.writeEndDocument();
    return xml;
}

// The open command of the request ("program" "%1") as an Exec value, the file as %f.
QString ExecFromCommand(const QString& command) {
    QStringList arguments = TCreateProcess::SplitCommandLine(command);
    // Only a word that is exactly %1 is replaced; a longer word containing it is passed on
    // unchanged.
    for (QString& argument : arguments)
        if (argument == QLatin1String("%1"))
            argument = QStringLiteral("%f");
    return TDesktopEntry::JoinExec(arguments);
}

// And back, in the request's form: each word in double quotes.
QString CommandFromExec(const QString& exec) {
    QStringList words;
    for (QString argument : TDesktopEntry::SplitExec(exec)) {
        // Any two-character word starting with % is taken as the file, so %f and %U both come back
        // as %1.
        if (argument.size() == 2 && argument[0] == QLatin1Char('%'))
            argument = QStringLiteral("%1");
        words.append(QLatin1Char('"') + argument + QLatin1Char('"'));
    }
    return words.join(QLatin1Char(' '));
}

QByteArray DesktopEntry(const QString& ext, const QString& command, const QString& iconFile, int iconIndex,
                        const QString& description) {
    // The order for Exec matters: JoinExec builds the command line first, and EscapeValue then
    // escapes the whole of it as a value of the entry.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                   TDesktopEntry::EscapeValue(description) + QStringLiteral("\nExec=") +
                   TDesktopEntry::EscapeValue(ExecFromCommand(command)) + QStringLiteral("\nMimeType=") +
                   TLinkExtentionWinXp::MimeType(ext) + QStringLiteral(";\nNoDisplay=true\n");
    // The index means nothing without a file, so both icon keys are written or neither.
    if (!iconFile.isEmpty())
        text += QStringLiteral("Icon=") + TDesktopEntry::EscapeValue(iconFile) + QLatin1Char('\n') +
                IconIndexKey + QLatin1Char('=') + QString::number(iconIndex) + QLatin1Char('\n');
    return text.toUtf8();
}

QString ReadText(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened gives a null text, so callers treat a missing file like one
    // without matches.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The MIME type whose glob matches the extension in the desktop's merged database.
QString MimeTypeOfGlob(const QString& ext) {
    const QString pattern = QLatin1Char('*') + ext;
    for (const QString& folder : TAssociationFolders::DataSearchPath()) {
        QString best;
        int bestWeight = -1;
        for (const QString& line :
             ReadText(folder + QStringLiteral("/mime/globs2")).split(QLatin1Char('\n'))) {
            // A line holds weight, type, glob and optional flags, as in
            // "50:application/x-plmxfile:*.plmx". Comments and shorter lines are skipped.
            const QStringList fields = line.split(QLatin1Char(':'));
            if (line.startsWith(QLatin1Char('#')) || fields.size() < 3)
                continue;
            const bool caseSensitive = fields.size() > 3 && fields.at(3).contains(QLatin1String("cs"));
            if (fields.at(2).compare(pattern, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
                continue;
            // The heaviest match wins and the first of equals stays; starting from -1 lets a
            // weight of 0 count.
            const int weight = fields.at(0).toInt();
            if (weight > bestWeight) {
                best = fields.at(1);
                bestWeight = weight;
            }
        }
        // A match in an earlier folder wins even over a heavier one further on, which keeps the
        // user's folder ahead of the system's.
        if (!best.isEmpty())
            return best;
    }
    return QString();
}

// The first application entry of a ";"-separated list that exists in the data folders.
QString FindEntry(const QString& list) {
    // List order counts before folder order: for "a.desktop;b.desktop", b is tried only when a is
    // in none of the folders.
    for (const QString& id : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        for (const QString& folder : TAssociationFolders::DataSearchPath()) {
            const QString path = folder + QStringLiteral("/applications/") + id.trimmed();
            if (QFileInfo(path).isFile())
                return path;
        }
    return QString();
}

// The application entry that opens files of the type: the default of the first mimeapps.list that
// names one, else the first entry of the desktop's cache.
QString DefaultEntryOf(const QString& mimeType) {
    QStringList lists;
    for (const QString& folder : TAssociationFolders::ConfigSearchPath())
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    for (const QString& folder : TAssociationFolders::DataSearchPath())
        lists.append(folder + QStringLiteral("/applications/mimeapps.list"));
    // A list that names only entries that are not installed yields nothing, and the search goes on
    // with the next list.
    for (const QString& list : lists) {
        const QString entry =
            FindEntry(TMimeAppsList(list).Value(TMimeAppsList::DefaultApplications, mimeType));
        if (!entry.isEmpty())
            return entry;
    }
    // The cache comes last because it names programs that declare the type, not ones that somebody
    // chose.
    for (const QString& folder : TAssociationFolders::DataSearchPath()) {
        const TMimeAppsList cache(folder + QStringLiteral("/applications/mimeinfo.cache"));
        const QString entry = FindEntry(cache.Value(QStringLiteral("MIME Cache"), mimeType));
        if (!entry.isEmpty())
            return entry;
    }
    return QString();
}

// The text of the application entry that opens files with the extension; null when there is none.
QString DefaultEntryText(const QString& ext) {
    const QString type = ext.isEmpty() ? QString() : MimeTypeOfGlob(ext);
    const QString entry = type.isEmpty() ? QString() : DefaultEntryOf(type);
    return entry.isEmpty() ? QString() : ReadText(entry);
}

}  // namespace

QString TLinkExtentionWinXp::ProgId(const QString& ext) {
    // Drops the first character unseen, so the dot must be there: ".PLMX" gives "PLMXFile", but
    // "PLMX" would give "LMXFile".
    return ext.mid(1) + QStringLiteral("File");
}

QString TLinkExtentionWinXp::MimeType(const QString& ext) {
    // Lower case makes ".PLMX" and ".plmx" share one type; the file names are lowered in the same
    // way.
    return QStringLiteral("application/x-") + ProgId(ext).toLower();
}

QString TLinkExtentionWinXp::DesktopFileName(const QString& ext) {
    return QStringLiteral("tavolex-") + ProgId(ext).toLower() + QStringLiteral(".desktop");
}

void TLinkExtentionWinXp::NotifyDesktop(const TAssociationFolders& folders) {
    // Part of the change the window waits for: no events are handled until both have run.
    TCreateProcess::ExecAndWait(
        {QStringLiteral("update-mime-database"), folders.DataHome + QStringLiteral("/mime")});
    TCreateProcess::ExecAndWait(
        {QStringLiteral("update-desktop-database"), folders.DataHome + QStringLiteral("/applications")});
}

TAssociationFolders TLinkExtentionWinXp::TargetFolders(bool allUsers) {
    const std::optional<TAssociationFolders> folders = TAssociationFolders::ForTarget(allUsers);
    if (!folders)
        throw LinkException(ChangeFailed);
    return *folders;
}

void TLinkExtentionWinXp::Link(const QString& ext, const QString& command, const QString& iconFile,
                               int iconIndex, const QString& fileType, bool allUsers) {
    CheckExt(ext);
    const TAssociationFolders folders = TargetFolders(allUsers);
    std::optional<TUserIdentityScope> user;
    if (!allUsers)
        user.emplace();
    const QString description = fileType.isEmpty() ? ext.mid(1) + QStringLiteral("ファイル") : fileType;
    if (!WriteFile(PackagePath(folders.DataHome, ext), PackageXml(ext, description)))
        throw Exception(ChangeFailed);
    if (!WriteFile(DesktopPath(folders.DataHome, ext),
                   DesktopEntry(ext, command, iconFile, iconIndex, description)))
        throw LinkException(ChangeFailed);
    TMimeAppsList defaults(folders.ConfigHome + QStringLiteral("/mimeapps.list"));
    defaults.SetValue(TMimeAppsList::DefaultApplications, MimeType(ext), DesktopFileName(ext));
    if (!defaults.Save())
        throw LinkException(ChangeFailed);
    NotifyDesktop(folders);
}

void TLinkExtentionWinXp::Unlink(const QString& ext, bool allUsers) {
    CheckExt(ext);
    const TAssociationFolders folders = TargetFolders(allUsers);
    std::optional<TUserIdentityScope> user;
    if (!allUsers)
        user.emplace();
    QFile::remove(PackagePath(folders.DataHome, ext));
    QFile::remove(DesktopPath(folders.DataHome, ext));
    TMimeAppsList defaults(folders.ConfigHome + QStringLiteral("/mimeapps.list"));
    // Only our own entry as the default: another program's choice for the type stays.
    if (defaults.Value(TMimeAppsList::DefaultApplications, MimeType(ext)) == DesktopFileName(ext))
        defaults.RemoveKey(TMimeAppsList::DefaultApplications, MimeType(ext));
    defaults.Save();
    NotifyDesktop(folders);
}

QString TLinkExtentionWinXp::GetFileTypeKey(const QString& ext) {
    const TUserIdentityScope user;
    return ext.isEmpty() ? QString() : MimeTypeOfGlob(ext);
}

QString TLinkExtentionWinXp::GetCommand(const QString& ext) {
    const TUserIdentityScope user;
    const QString exec = TDesktopEntry::Value(DefaultEntryText(ext), QStringLiteral("Exec"));
    return exec.isEmpty() ? QString() : CommandFromExec(exec);
}

QString TLinkExtentionWinXp::GetFileTypeName(const QString& ext) {
    const TUserIdentityScope user;
    return TDesktopEntry::Value(DefaultEntryText(ext), QStringLiteral("Name"));
}

TIconInfo TLinkExtentionWinXp::GetIconInfo(const QString& ext) {
    const TUserIdentityScope user;
    const QString text = DefaultEntryText(ext);
    return {TDesktopEntry::Value(text, QStringLiteral("Icon")),
            TDesktopEntry::Value(text, IconIndexKey).toInt()};
}

QString TLinkExtentionWinXp::GetProgramFile(const QString& ext) {
    const QString command = GetCommand(ext);
    // For "/usr/bin/app" "%1" the closing quote is at 13, and the 12 characters from position 1
    // are the path.
    if (command.startsWith(QLatin1Char('"'))) {
        const qsizetype end = command.indexOf(QLatin1Char('"'), 1);
        return end < 0 ? QString() : command.mid(1, end - 1);
    }
    // CommandFromExec quotes each word, so what arrives here is the empty command; it has no blank
    // and gives an empty name.
    const qsizetype blank = command.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : command.left(blank);
}

QIcon TLinkExtentionWinXp::GetSmallIcon(const QString& ext) {
    const QString icon = GetIconInfo(ext).FileName;
    if (icon.isEmpty())
        return QIcon();
    // An Icon value is either an absolute path or a name to look up in the icon theme.
    return QDir::isAbsolutePath(icon) ? QIcon(icon) : QIcon::fromTheme(icon);
}
