#include "assoc/MimeAppsList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/AtomicWrite.h"

const QString TMimeAppsList::DefaultApplications = QStringLiteral("Default Applications");
const QString TMimeAppsList::AddedAssociations = QStringLiteral("Added Associations");

TMimeAppsList::TMimeAppsList(QString fileName) : FFileName(std::move(fileName)) {
    QFile file(FFileName);
    if (file.open(QIODevice::ReadOnly))
        FLines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The final newline leaves an empty last element after the split; it is dropped here and Save
    // puts the newline back.
    if (!FLines.isEmpty() && FLines.constLast().isEmpty())
        FLines.removeLast();
}

qsizetype TMimeAppsList::Find(const QString& group, const QString& key, qsizetype* groupEnd) const {
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    if (groupEnd != nullptr)
        *groupEnd = -1;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const QString line = FLines.at(i).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        if (!inGroup)
            continue;
        // Follows the last non-blank line, so a new key lands before the blank line that separates
        // groups. With the header at 0, a key at 1 and a blank at 2, groupEnd is 2.
        if (groupEnd != nullptr && !line.isEmpty())
            *groupEnd = i + 1;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == key)
            return i;
    }
    // A group without any content has set no end yet; its new key goes right below the header.
    if (groupEnd != nullptr && *groupEnd < 0) {
        for (qsizetype i = 0; i < FLines.size(); ++i)
            if (FLines.at(i).trimmed() == header)
                *groupEnd = i + 1;
    }
    return -1;
}

QString TMimeAppsList::Value(const QString& group, const QString& key) const {
    const qsizetype at = Find(group, key);
    if (at < 0)
        return QString();
    const QString& line = FLines.at(at);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void TMimeAppsList::SetValue(const QString& group, const QString& key, const QString& value) {
    qsizetype groupEnd = -1;
    const qsizetype at = Find(group, key, &groupEnd);
    const QString line = key + QLatin1Char('=') + value;
    if (at >= 0) {
        // An identical line leaves FChanged alone, so Save does not rewrite the file.
        if (FLines.at(at) == line)
            return;
        FLines[at] = line;
    } else if (groupEnd >= 0) {
        FLines.insert(groupEnd, line);
    } else {
        // A new group goes at the end, set off by one blank line unless the file is empty or
        // already ends in one.
        if (!FLines.isEmpty() && !FLines.constLast().trimmed().isEmpty())
            FLines.append(QString());
        FLines.append(QLatin1Char('[') + group + QLatin1Char(']'));
        FLines.append(line);
    }
    FChanged = true;
}

void TMimeAppsList::RemoveKey(const QString& group, const QString& key) {
    const qsizetype at = Find(group, key);
    if (at < 0)
        return;
    FLines.removeAt(at);
    FChanged = true;
}

bool TMimeAppsList::Save() {
    if (!FChanged)
        return true;
    if (!QDir().mkpath(QFileInfo(FFileName).absolutePath()))
        return false;
    if (QString reason;
        !WriteAtomically(FFileName, (FLines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), reason))
        return false;
    FChanged = false;
    return true;
}
