#pragma once
// A local calendar date and time, and its count of seconds since 1970 (taken as it is, with no
// time-zone correction: it seeds the random numbers).

#include <cstdint>

class CDateTime
{
public:
    CDateTime() = default;

    static CDateTime GetLocal();
    static bool IsLeapYear(uint32_t year);
    uint32_t GetSecondsSince1970() const;

    uint16_t year = 0;
    uint8_t month = 0;     // 1 to 12
    uint8_t dayOfWeek = 0; // 0 = Sunday
    uint8_t day = 0;       // 1 to 31
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};
