/*
 * Handles two nested layers of quoting: the backslash escapes of a string value, and inside an
 * Exec value the quoting of single arguments. Value already undoes the outer layer, so its result
 * can go straight to SplitExec; the result of JoinExec still needs EscapeValue before it is
 * written to a file. An argument a\b thus becomes "a\\b" after JoinExec and "a\\\\b" after
 * EscapeValue.
 */
#include "text/system/DesktopEntry.h"

#include <QStringList>

QString TDesktopEntry::EscapeValue(const QString& value) {
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            default:
                out += c;
        }
    }
    // Value trims the text after the equals sign, so a leading blank has to be written as \s. One
    // is enough: two blanks become \s and a plain blank, and trimming stops at the backslash.
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QString TDesktopEntry::UnescapeValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
            case 's':
                out += QLatin1Char(' ');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            default:
                // An unknown escape loses its backslash: \; gives a semicolon. The doubled
                // backslash is resolved here too.
                out += next;
        }
    }
    return out;
}

// The first matching line wins. Keys are compared exactly, with case, so Name does not match a
// line for Name[ja]. Only the first equals sign divides the line: Name = a=b gives a=b.
QString TDesktopEntry::Value(const QString& text, const QString& key) {
    bool inGroup = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches matching off again, so equal keys in later groups
            // are not taken.
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || line.startsWith(QLatin1Char('#')) || equals < 0)
            continue;
        if (line.left(equals).trimmed() == key)
            return UnescapeValue(line.mid(equals + 1).trimmed());
    }
    return QString();
}

namespace {

// A lone %% is not a field code: it is text, which JoinExec quotes and doubles like other
// arguments.
bool IsFieldCode(const QString& argument) {
    return argument.size() == 2 && argument[0] == QLatin1Char('%') && argument[1] != QLatin1Char('%');
}

}  // namespace

QString TDesktopEntry::JoinExec(const QStringList& arguments) {
    QStringList words;
    for (const QString& argument : arguments) {
        if (IsFieldCode(argument)) {
            words.append(argument);
            continue;
        }
        QString quoted = QStringLiteral("\"");
        for (const QChar c : argument) {
            // The backslash goes before the reserved character, while a percent sign is doubled
            // after it: 50% $x becomes "50%% \$x".
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
            if (c == QLatin1Char('%'))
                quoted += c;
        }
        words.append(quoted + QLatin1Char('"'));
    }
    return words.join(QLatin1Char(' '));
}

// Backslashes escape only inside double quotes; outside them they are ordinary characters. Quoted
// and bare pieces without a blank between them form one argument.
QStringList TDesktopEntry::SplitExec(const QString& execValue) {
    QStringList arguments;
    QString current;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < execValue.size(); ++i) {
        const QChar c = execValue[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < execValue.size())
                current += execValue[++i];
            else
                current += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                arguments.append(current);
            current.clear();
            inWord = false;
            continue;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else {
            current += c;
        }
        // Reached by quotes too, so "" yields an empty argument; only separators skip it.
        inWord = true;
    }
    if (inWord)
        arguments.append(current);
    // Percent signs are halved after splitting, when whole arguments can be told from field codes:
    // %f stays, 50%% becomes 50%.
    for (QString& argument : arguments)
        if (!IsFieldCode(argument))
            argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}
