#pragma once
// The millisecond clock of the multimedia timer. Times wrap at 2^32: take differences as u32.

#include <cstdint>

class CTimer
{
public:
    static uint32_t GetTime();
    // Requests, and ends a request for, a 1 ms timer resolution.
    static void BeginPeriod();
    static void EndPeriod();
};
