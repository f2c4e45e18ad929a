/*
 * Converts between dates and day numbers counted from 30 December 1899, using Qt's Julian day
 * numbers. Also formats the month, year and short date texts.
 */
#include "day_number.h"

namespace {
constexpr qint64 MsecsPerDay = 24 * 60 * 60 * 1000;

qint64 JulianDayOfDayZero()
{
    return QDate(1899, 12, 30).toJulianDay();
}
} // namespace

double DayNumber(const QDateTime& dateTime)
{
    // The fraction is milliseconds since midnight over a full day: 18:00 is 64 800 000 of 86 400
    // 000, which adds 0.75.
    return DayNumberOfDate(dateTime.date()) +
           static_cast<double>(dateTime.time().msecsSinceStartOfDay()) / static_cast<double>(MsecsPerDay);
}

int DayNumberOfDate(const QDate& date)
{
    // A difference of Julian days: 15 March 2011 minus 30 December 1899 gives 40617. Dates before
    // day zero give negative numbers.
    return static_cast<int>(date.toJulianDay() - JulianDayOfDayZero());
}

QDate DateOfDayNumber(int dayNumber)
{
    return QDate::fromJulianDay(JulianDayOfDayZero() + dayNumber);
}

QString MonthText(const QDate& date)
{
    return QString::number(date.month());
}

QString YearText(const QDate& date)
{
    return QString::number(date.year());
}

QString MonthText(const QDateTime& dateTime)
{
    return MonthText(dateTime.date());
}

QString YearText(const QDateTime& dateTime)
{
    return YearText(dateTime.date());
}

QString DayMonthText(int dayNumber)
{
    return MonthText(DateOfDayNumber(dayNumber));
}

QString DayYearText(int dayNumber)
{
    return YearText(DateOfDayNumber(dayNumber));
}

QString ShortDateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}
