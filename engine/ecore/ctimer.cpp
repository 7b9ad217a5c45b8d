/*
 * Forwards to the multimedia timer; each BeginPeriod needs a matching EndPeriod.
 */
#include "engine/ecore/ctimer.h"

#include "platform/mmsystem.h"

uint32_t CTimer::GetTime()
{
    return timeGetTime();
}

void CTimer::BeginPeriod()
{
    timeBeginPeriod(1);
}

void CTimer::EndPeriod()
{
    timeEndPeriod(1);
}
