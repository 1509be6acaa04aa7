#pragma once

#include <QString>
#include <QStringList>

// Arguments of the form -key:value or /key:value, looked up by a case-insensitive prefix.
class TArgsParser {
public:
    void Add(const QString& arg);
    // The rest of the first argument whose start is "-" or "/" and the switch (without regard to
    // case), one leading ":" removed; "" when the switch is empty or nothing matches. A prefix test:
    // -size:10 also matches the switch "s".
    QString Get(const QString& switchName) const;
    bool Has(const QString& switchName) const;

private:
    // The index of the first matching argument, or -1.
    qsizetype Find(const QString& switchName) const;

    QStringList FArgs;
};
