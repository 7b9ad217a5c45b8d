#pragma once
// Multimedia timer: milliseconds from the monotonic clock, wrapping at 2^32.

#include "platform/wintypes.h"

#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

DWORD timeGetTime();
UINT timeBeginPeriod(UINT uPeriod);
UINT timeEndPeriod(UINT uPeriod);
