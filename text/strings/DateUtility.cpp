#include "text/strings/DateUtility.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <optional>

#include "platform/Exception.h"

namespace {

int MonthOfName(const QString& name) {
    static const QStringList months = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                       QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                       QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return static_cast<int>(months.indexOf(name.left(3).toLower())) + 1;
}

// Offset from UTC in seconds of a zone: +hhmm / -hhmm or one of the names RFC 5322 keeps (with
// JST, common in Japanese mail); other names and a missing zone read as UTC, as -0000 does.
int ZoneOffset(const QString& zone) {
    static const QRegularExpression numeric(QStringLiteral("^([+-])(\\d\\d)(\\d\\d)$"));
    if (const auto m = numeric.match(zone); m.hasMatch()) {
        const int seconds = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60;
        return m.captured(1) == QLatin1String("-") ? -seconds : seconds;
    }
    static const std::pair<const char*, int> named[] = {{"EST", -5}, {"EDT", -4}, {"CST", -6},
                                                        {"CDT", -5}, {"MST", -7}, {"MDT", -6},
                                                        {"PST", -8}, {"PDT", -7}, {"JST", 9}};
    for (const auto& [name, hours] : named) {
        if (zone.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return hours * 3600;
        }
    }
    return 0;
}

std::optional<QDateTime> ParseInternetDate(const QString& s) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:[A-Za-z]+\\s*,?\\s*)?(\\d{1,2})\\s+([A-Za-z]+)\\s+(\\d{2,4})\\s+(\\d{1,2}):("
                       "\\d{2})(?::(\\d{2}))?"
                       "\\s*([+-]\\d{4}|[A-Za-z]+)?\\s*(?:\\(.*\\))?\\s*$"));
    const auto m = form.match(s);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const int month = MonthOfName(m.captured(2));
    int year = m.captured(3).toInt();
    if (m.capturedLength(3) == 2) {
        year += year < 50 ? 2000 : 1900;
    } else if (m.capturedLength(3) == 3) {
        year += 1900;
    }
    const QDate date(year, month, m.captured(1).toInt());
    // A leap second reads as the second before it.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), qMin(m.captured(6).toInt(), 59));
    if (month == 0 || !date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time, QTimeZone(ZoneOffset(m.captured(7)))).toLocalTime();
}

std::optional<QDateTime> ParseLocaleDate(const QString& text) {
    const QLocale locale = QLocale::system();
    const QString s = text.trimmed();
    const QStringList dateTimeForms = {
        locale.dateTimeFormat(QLocale::ShortFormat),
        locale.dateTimeFormat(QLocale::LongFormat),
        QStringLiteral("yyyy/M/d H:m:s"),
        QStringLiteral("yyyy/M/d H:m"),
        QStringLiteral("yyyy-M-d H:m:s"),
        QStringLiteral("yyyy-M-d H:m"),
    };
    for (const QString& form : dateTimeForms) {
        if (const QDateTime dt = locale.toDateTime(s, form); dt.isValid()) {
            return dt;
        }
    }
    const QStringList dateForms = {locale.dateFormat(QLocale::ShortFormat),
                                   locale.dateFormat(QLocale::LongFormat), QStringLiteral("yyyy/M/d"),
                                   QStringLiteral("yyyy-M-d")};
    for (const QString& form : dateForms) {
        if (const QDate d = locale.toDate(s, form); d.isValid()) {
            return QDateTime(d, QTime(0, 0));
        }
    }
    // A time alone falls on the zero day of the variant date form.
    const QStringList timeForms = {locale.timeFormat(QLocale::ShortFormat),
                                   locale.timeFormat(QLocale::LongFormat), QStringLiteral("H:m:s"),
                                   QStringLiteral("H:m")};
    for (const QString& form : timeForms) {
        if (const QTime t = locale.toTime(s, form); t.isValid()) {
            return QDateTime(QDate(1899, 12, 30), t);
        }
    }
    if (const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs); iso.isValid()) {
        return iso.toLocalTime();
    }
    return std::nullopt;
}

QString NotADateMessage(const QString& s) {
    return QStringLiteral("\"%1\"は日付または時刻ではありません。").arg(s);
}

void RequireDays(const QList<QDateTime>& days) {
    if (days.isEmpty()) {
        throw EArgumentException(QStringLiteral("日付が指定されていません。"));
    }
}

}  // namespace

QDateTime TDateUtility::ConvertDateTime(const QString& s) {
    if (s.isEmpty()) {
        throw EConvertError(NotADateMessage(s));
    }
    if (const auto internet = ParseInternetDate(s); internet && internet->date() > QDate(1899, 12, 31)) {
        return *internet;
    }
    if (const auto local = ParseLocaleDate(s)) {
        return *local;
    }
    throw EConvertError(NotADateMessage(s));
}

QDateTime TDateUtility::GetFromDateAndTime(const QDateTime& date, const QDateTime& time) {
    return QDateTime(date.date(), time.time());
}

QDateTime TDateUtility::Max(const QList<QDateTime>& days) {
    RequireDays(days);
    return *std::max_element(days.cbegin(), days.cend());
}

QDateTime TDateUtility::Min(const QList<QDateTime>& days) {
    RequireDays(days);
    return *std::min_element(days.cbegin(), days.cend());
}
