#include "text/strings/ArgsParser.h"

void TArgsParser::Add(const QString& arg) {
    FArgs.append(arg);
}

qsizetype TArgsParser::Find(const QString& switchName) const {
    if (switchName.isEmpty()) {
        return -1;
    }
    const QString upper = switchName.toUpper();
    const QString dashKey = QLatin1Char('-') + upper;
    const QString slashKey = QLatin1Char('/') + upper;
    const qsizetype n = dashKey.size();
    for (qsizetype i = 0; i < FArgs.size(); ++i) {
        const QString head = FArgs[i].left(n).toUpper();
        if (head == dashKey || head == slashKey) {
            return i;
        }
    }
    return -1;
}

QString TArgsParser::Get(const QString& switchName) const {
    const qsizetype i = Find(switchName);
    if (i < 0) {
        return QString();
    }
    // The keys are "-" or "/" and the upper-cased switch.
    QString value = FArgs[i].mid(switchName.toUpper().size() + 1);
    if (value.startsWith(QLatin1Char(':'))) {
        value.remove(0, 1);
    }
    return value;
}

bool TArgsParser::Has(const QString& switchName) const {
    return Find(switchName) >= 0;
}
