#pragma once

#include <QString>
#include <QStringList>

// The string values of freedesktop desktop entries (launchers, application entries).
class TDesktopEntry {
public:
    // The escapes of string values (\\, \n, \t, \r, a leading \s) and back.
    static QString EscapeValue(const QString& value);
    static QString UnescapeValue(const QString& value);
    // The value of key in the [Desktop Entry] group of text; a null text when the group or key is
    // missing.
    static QString Value(const QString& text, const QString& key);
    // An Exec value from its arguments and back: each argument in double quotes with the reserved
    // characters escaped and "%" doubled, except field codes ("%f", "%U"...), which stand bare.
    static QString JoinExec(const QStringList& arguments);
    static QStringList SplitExec(const QString& execValue);
};
