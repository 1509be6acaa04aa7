#pragma once

#include <QString>
#include <QStringList>

// A mimeapps.list file edited line by line, so every line we do not change stays as it was.
class TMimeAppsList {
public:
    explicit TMimeAppsList(QString fileName);

    // The value of key in group; a null text when missing.
    QString Value(const QString& group, const QString& key) const;
    void SetValue(const QString& group, const QString& key, const QString& value);
    void RemoveKey(const QString& group, const QString& key);
    // Writes the file back atomically when anything changed; false when it could not.
    bool Save();

    static const QString DefaultApplications;
    static const QString AddedAssociations;

private:
    // The line index of key in group, or -1; groupEnd is where a new key of the group would go.
    qsizetype Find(const QString& group, const QString& key, qsizetype* groupEnd = nullptr) const;

    QString FFileName;
    QStringList FLines;
    bool FChanged = false;
};
