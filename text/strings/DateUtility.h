#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TDateUtility {
public:
    // An Internet (RFC 5322, with its obsolete forms) date in local time; when that fails or gives a
    // day before 1900, the text read as a date and/or time of the user's locale (numeric year-first
    // forms and ISO 8601 too; a time alone falls on 1899-12-30). Raises EConvertError for an empty
    // or unreadable text.
    static QDateTime ConvertDateTime(const QString& s);
    // The day of date with the time of day (milliseconds included) of time, in local time.
    static QDateTime GetFromDateAndTime(const QDateTime& date, const QDateTime& time);
    // The latest / earliest; raises EArgumentException for an empty list.
    static QDateTime Max(const QList<QDateTime>& days);
    static QDateTime Min(const QList<QDateTime>& days);
};
