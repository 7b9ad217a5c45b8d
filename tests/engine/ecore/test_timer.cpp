/*
 * Checks the millisecond timer and the calendar arithmetic of CDateTime. The platform's clock and
 * local time are replaced by set values, which each test that sets them must clear again, as there
 * is no fixture to do it. Conversions to seconds since 1970 are compared with a second,
 * independent day count, so that one mistake cannot hide in both.
 */
#include "engine/ecore/cdatetime.h"
#include "engine/ecore/ctimer.h"

#include "platform/testing.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

namespace
{
// Days from 1970-01-01 to a civil date, by the era-based count (written apart from the engine's
// year-by-year sum).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the end. January 1970 thus belongs
    // to 1969: era 4, year 369 of the era, day 306, in all 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

CDateTime MakeDate(uint16_t year, uint8_t month, uint8_t day, uint8_t hour = 0, uint8_t minute = 0,
                   uint8_t second = 0)
{
    // The constructor zeroes the fields, and dayOfWeek stays 0 because the conversion to seconds
    // does not need it.
    CDateTime dt;
    dt.year = year;
    dt.month = month;
    dt.day = day;
    dt.hour = hour;
    dt.minute = minute;
    dt.second = second;
    return dt;
}
} // namespace

TEST(Timer, DifferencesWrapAroundTwoToTheThirtyTwo)
{
    TestClockSet(0xFFFFFFF0u);
    const uint32_t start = CTimer::GetTime();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x30 wraps to 0x20. The unsigned subtraction below still gives 0x30, so elapsed
    // time must be computed as now - start and not by comparing the two.
    TestClockAdvance(0x30);
    const uint32_t now = CTimer::GetTime();
    EXPECT_EQ(now, 0x20u);
    EXPECT_EQ(now - start, 0x30u);
    CTimer::BeginPeriod();
    CTimer::EndPeriod();
    TestClockClear();
}

TEST(DateTime, ConstructionClearsEveryField)
{
    const CDateTime dt;
    EXPECT_EQ(dt.year, 0);
    EXPECT_EQ(dt.month, 0);
    EXPECT_EQ(dt.dayOfWeek, 0);
    EXPECT_EQ(dt.day, 0);
    EXPECT_EQ(dt.hour + dt.minute + dt.second, 0);
}

TEST(DateTime, LeapYears)
{
    struct Case
    {
        uint32_t year;
        bool leap;
    };
    // Century years are leap years only if 400 divides them: 2000 and 2400 are, 1900 and 2100 are
    // not.
    for (const Case& c : {Case{1900, false}, Case{2000, true}, Case{2004, true}, Case{2100, false},
                          Case{2023, false}, Case{1972, true}, Case{2400, true}})
        EXPECT_EQ(CDateTime::IsLeapYear(c.year), c.leap) << c.year;
}

TEST(DateTime, SecondsSince1970)
{
    EXPECT_EQ(MakeDate(1970, 1, 1).GetSecondsSince1970(), 0u);
    // 30 years of 365 days, 7 leap days and the 60 days of January and February 2000 make 11017
    // days of 86400 seconds.
    EXPECT_EQ(MakeDate(2000, 3, 1).GetSecondsSince1970(), 951868800u);
    EXPECT_EQ(MakeDate(1970, 1, 1, 1, 2, 3).GetSecondsSince1970(), 3723u);

    struct Case
    {
        uint16_t y;
        uint8_t m, d;
    };
    // The dates in 2038 and 2100 give more than 2^31 seconds, so the result must stay unsigned.
    const Case dates[] = {{1972, 2, 29}, {1972, 3, 1}, {1999, 12, 31}, {2000, 2, 29}, {2024, 2, 29},
                          {2024, 3, 1},  {2100, 3, 1}, {2038, 1, 19},  {2026, 12, 18}};
    for (const Case& c : dates)
    {
        const int64_t expect = DaysFromCivil(c.y, c.m, c.d) * 86400 + 13 * 3600 + 59 * 60 + 7;
        EXPECT_EQ(MakeDate(c.y, c.m, c.d, 13, 59, 7).GetSecondsSince1970(), uint32_t(expect))
            << c.y << "-" << int(c.m) << "-" << int(c.d);
    }
}

TEST(DateTime, GetLocalReadsThePlatformLocalTime)
{
    SYSTEMTIME st = {};
    // Each field gets a different value, so two fields swapped in the copy would show.
    st.wYear = 2007;
    st.wMonth = 6;
    st.wDayOfWeek = 5;
    st.wDay = 15;
    st.wHour = 23;
    st.wMinute = 45;
    st.wSecond = 30;
    TestLocalTimeSet(st);
    const CDateTime dt = CDateTime::GetLocal();
    TestLocalTimeClear();
    EXPECT_EQ(dt.year, 2007);
    EXPECT_EQ(dt.month, 6);
    EXPECT_EQ(dt.dayOfWeek, 5);
    EXPECT_EQ(dt.day, 15);
    EXPECT_EQ(dt.hour, 23);
    EXPECT_EQ(dt.minute, 45);
    EXPECT_EQ(dt.second, 30);
    EXPECT_EQ(dt.GetSecondsSince1970(),
              uint32_t(DaysFromCivil(2007, 6, 15) * 86400 + 23 * 3600 + 45 * 60 + 30));
}
