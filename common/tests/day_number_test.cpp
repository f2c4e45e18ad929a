/*
 * Checks day numbers in both directions against fixed dates, along with the year, month and short
 * date texts, and the time-of-day fraction of DayNumber.
 */
#include "day_number.h"

#include <gtest/gtest.h>

struct DayCase
{
    const char* name;
    QDate date;
    int dayNumber;
    QString shortDate;
};

class DayNumberTest : public testing::TestWithParam<DayCase>
{
};

TEST_P(DayNumberTest, CountsDaysFromTheEndOf1899)
{
    const DayCase& c = GetParam();
    EXPECT_EQ(DayNumberOfDate(c.date), c.dayNumber);
    EXPECT_EQ(DateOfDayNumber(c.dayNumber), c.date);
    EXPECT_EQ(DayYearText(c.dayNumber), QString::number(c.date.year()));
    EXPECT_EQ(DayMonthText(c.dayNumber), QString::number(c.date.month()));
    EXPECT_EQ(ShortDateText(c.date), c.shortDate);
}

// Day 2 is 1 January 1900 because 30 and 31 December 1899 are days 0 and 1; day -1 shows that
// earlier dates count below zero.
INSTANTIATE_TEST_SUITE_P(Days, DayNumberTest,
                         testing::Values(DayCase{"day_zero", QDate(1899, 12, 30), 0, "1899/12/30"},
                                         DayCase{"day_before_zero", QDate(1899, 12, 29), -1, "1899/12/29"},
                                         DayCase{"first_of_1900", QDate(1900, 1, 1), 2, "1900/01/01"},
                                         DayCase{"leap_day", QDate(2012, 2, 29), 40968, "2012/02/29"},
                                         DayCase{"example_date", QDate(2011, 3, 15), 40617, "2011/03/15"},
                                         DayCase{"last_of_9999", QDate(9999, 12, 31), 2958465, "9999/12/31"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DayNumber, TimeOfDayIsTheFraction)
{
    EXPECT_DOUBLE_EQ(DayNumber(QDateTime(QDate(2011, 3, 15), QTime(0, 0))), 40617.0);
    // 18:00 is three quarters of the day, giving 40617.75; EXPECT_DOUBLE_EQ tolerates a few units
    // of rounding.
    EXPECT_DOUBLE_EQ(DayNumber(QDateTime(QDate(2011, 3, 15), QTime(18, 0))), 40617.75);
    // 23:59 still falls on the same date, so the month and year texts do not move to the next day.
    EXPECT_EQ(MonthText(QDateTime(QDate(2011, 3, 15), QTime(23, 59))), "3");
    EXPECT_EQ(YearText(QDateTime(QDate(2011, 3, 15), QTime(23, 59))), "2011");
}
