#ifndef COMMON_DAY_NUMBER_H
#define COMMON_DAY_NUMBER_H

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as day numbers: whole days since 30 December 1899 (day 0), the form the monthly best-score file
// stores; 15 March 2011 is day 40617.

// The day number of a local date and time, with the time of day as the fraction (noon adds 0.5).
double DayNumber(const QDateTime& dateTime);
// The day number of a date at midnight, and the date of a day number.
int DayNumberOfDate(const QDate& date);
QDate DateOfDayNumber(int dayNumber);

// The month (1 to 12) and the year as decimal text without leading zeros.
QString MonthText(const QDate& date);
QString YearText(const QDate& date);
QString MonthText(const QDateTime& dateTime);
QString YearText(const QDateTime& dateTime);
// The same for the date of a day number, taken at midnight.
QString DayMonthText(int dayNumber);
QString DayYearText(int dayNumber);

// The short date of every record line: year first, "/" between, two-digit month and day (2011/03/15).
// Readers take the year before the first "/" and the month between the first and the second.
QString ShortDateText(const QDate& date);

#endif
