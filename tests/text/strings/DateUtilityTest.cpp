/*
 * Turns texts into local date-times with TDateUtility::ConvertDateTime, trying Internet dates and
 * locale forms, and checks the helpers that combine and compare dates. Expected values are built
 * in UTC where the text names a zone and in local time where it does not, so the tests hold in any
 * time zone.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <cstdlib>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "text/strings/DateUtility.h"

namespace {

// The locale forms are those of the C locale; set before Qt first reads the locale.
const bool LocaleSet = [] {
    // This runs while the program's static objects are set up, ahead of the tests; the constant
    // exists to carry the call.
    setenv("LC_ALL", "C", 1);
    return true;
}();

QDateTime Utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

TEST(DateUtility, ReadsInternetDates) {
    // The offset is taken off to reach UTC: 10:20:30 +0900 is 01:20:30. Second 60 reads as 59, so
    // 23:59:60 -0130 becomes 01:29:59 on the next day. JST counts as +0900 and EDT as -0400; the
    // years 98 and 22 mean 1998 and 2022.
    const std::pair<QString, QDateTime> cases[] = {
        {"Thu, 01 Jan 2015 10:20:30 +0900", Utc(2015, 1, 1, 1, 20, 30)},
        {"1 Jan 2015 10:20 GMT", Utc(2015, 1, 1, 10, 20, 0)},
        {"Mon, 2 Feb 98 23:59:60 -0130", Utc(1998, 2, 3, 1, 29, 59)},
        {"Sat, 5 Mar 22 08:00:00 JST", Utc(2022, 3, 4, 23, 0, 0)},
        {"Fri, 13 Sep 2013 07:15:00 -0400 (EDT)", Utc(2013, 9, 13, 11, 15, 0)},
        {"13 sep 2013 07:15:00 EDT", Utc(2013, 9, 13, 11, 15, 0)},
    };
    for (const auto& [text, expected] : cases) {
        const QDateTime result = TDateUtility::ConvertDateTime(text);
        EXPECT_EQ(result.toUTC(), expected) << qPrintable(text);
        EXPECT_EQ(result.timeSpec(), Qt::LocalTime) << qPrintable(text);
    }
}

TEST(DateUtility, OtherTextsReadAsLocaleDatesAndTimes) {
    // A time alone falls on 1899-12-30 and a date alone on midnight. The form ending in Z is read
    // as UTC and then converted.
    const std::pair<QString, QDateTime> cases[] = {
        {"2015/1/2 10:20:30", QDateTime(QDate(2015, 1, 2), QTime(10, 20, 30))},
        {"2015-01-02 10:20", QDateTime(QDate(2015, 1, 2), QTime(10, 20))},
        {"2015/12/31", QDateTime(QDate(2015, 12, 31), QTime(0, 0))},
        {"10:20", QDateTime(QDate(1899, 12, 30), QTime(10, 20))},
        {"2015-01-02T10:20:30Z", Utc(2015, 1, 2, 10, 20, 30).toLocalTime()},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(TDateUtility::ConvertDateTime(text), expected) << qPrintable(text);
    }
}

TEST(DateUtility, UnreadableTextsRaise) {
    // A day before 1900 is no Internet date; the text is no locale date either.
    for (const QString text : {"", "tomorrow", "32 Jan 2015 10:00 +0000", "31 Dec 1899 10:00:00 +0000"}) {
        try {
            TDateUtility::ConvertDateTime(text);
            // Reached only when the call above raised nothing.
            ADD_FAILURE() << qPrintable(text);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("\"%1\"は日付または時刻ではありません。").arg(text));
        }
    }
}

TEST(DateUtility, CombinesDayAndTime) {
    const QDateTime day(QDate(2020, 2, 29), QTime(23, 59, 59, 999));
    const QDateTime time(QDate(1999, 1, 1), QTime(7, 8, 9, 123));
    // The milliseconds come from the time argument too: 123, not 999.
    EXPECT_EQ(TDateUtility::GetFromDateAndTime(day, time),
              QDateTime(QDate(2020, 2, 29), QTime(7, 8, 9, 123)));
}

TEST(DateUtility, MaxAndMin) {
    const QList<QDateTime> days = {QDateTime(QDate(2020, 1, 2), QTime(0, 0)),
                                   QDateTime(QDate(2021, 5, 1), QTime(0, 0)),
                                   QDateTime(QDate(2019, 12, 31), QTime(23, 0))};
    EXPECT_EQ(TDateUtility::Max(days), days[1]);
    EXPECT_EQ(TDateUtility::Min(days), days[2]);
    // An empty list has no largest or smallest day, so both functions raise.
    for (auto f : {&TDateUtility::Max, &TDateUtility::Min}) {
        try {
            f({});
            ADD_FAILURE();
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("日付が指定されていません。"));
        }
    }
}

}  // namespace
