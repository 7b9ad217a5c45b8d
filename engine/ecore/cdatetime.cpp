/*
 * Takes the local clock from Windows and turns a date into seconds by adding up whole years, whole
 * months and the rest of the current month.
 */
#include "engine/ecore/cdatetime.h"

#include "platform/win32.h"

CDateTime CDateTime::GetLocal()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    CDateTime dt;
    dt.year = st.wYear;
    dt.month = static_cast<uint8_t>(st.wMonth);
    dt.dayOfWeek = static_cast<uint8_t>(st.wDayOfWeek);
    dt.day = static_cast<uint8_t>(st.wDay);
    dt.hour = static_cast<uint8_t>(st.wHour);
    dt.minute = static_cast<uint8_t>(st.wMinute);
    dt.second = static_cast<uint8_t>(st.wSecond);
    return dt;
}

bool CDateTime::IsLeapYear(uint32_t year)
{
    // 2000 is a leap year by the first test; 1900 fails both.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

uint32_t CDateTime::GetSecondsSince1970() const
{
    static const uint32_t s_MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    uint32_t seconds = 0;
    for (uint32_t y = 1970; y < year; ++y)
        seconds += IsLeapYear(y) ? 31622400u : 31536000u;
    // A month outside 1 to 12 counts no more than the months of a year.
    for (uint32_t m = 1; m < month && m <= 12; ++m)
    {
        uint32_t days = s_MonthDays[m - 1];
        if (m == 2 && IsLeapYear(year))
            days = 29;
        seconds += days * 86400u;
    }
    // The current day is not over yet, hence day - 1. For 1 March 1972 at midnight: 2 years give
    // 63072000, 31 + 29 days give 5184000, and this line adds 0, in total 68256000.
    seconds += (uint32_t(day) - 1u) * 86400u + uint32_t(hour) * 3600u + uint32_t(minute) * 60u + second;
    return seconds;
}
