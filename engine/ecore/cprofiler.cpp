/*
 * Sections live in two parallel tables indexed by id: slots gather running times, and stats hold
 * the figures published for reading. Register hands out the id, Begin and End add time and calls
 * to the slot, and Update moves the frame's totals into the stats and clears them. The tables are
 * static and have no lock.
 */
#include "engine/ecore/cprofiler.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/ctimer.h"
#include "engine/ecore/strutils.h"

#include <cstring>

CProfiler::Slot CProfiler::s_Slots[CProfiler::MAX_SECTIONS];
CProfiler::Stats CProfiler::s_Stats[CProfiler::MAX_SECTIONS];
uint32_t CProfiler::s_Count = 0;
uint32_t CProfiler::s_Frame = 0;

uint32_t CProfiler::Register(const char* name)
{
    if (!name)
    {
        CLog::Print("%s: no name", "CProfiler::Register");
        return MAX_SECTIONS;
    }
    for (uint32_t i = 0; i < s_Count; ++i)
        if (StrCompare(s_Slots[i].name, name) == 0)
            return i;
    if (s_Count >= MAX_SECTIONS)
    {
        CLog::Print("%s: failed to register '%s', all %u sections in use", "CProfiler::Register", name,
                    MAX_SECTIONS);
        return MAX_SECTIONS;
    }

    const uint32_t id = s_Count++;
    Slot& slot = s_Slots[id];
    std::memset(&slot, 0, sizeof slot);
    StrCopyN(slot.name, name, int(NAME_SIZE));
    Stats& stats = s_Stats[id];
    std::memset(&stats, 0, sizeof stats);
    // Points into the static slot, so the caller's string need not outlive this call.
    stats.name = slot.name;
    return id;
}

void CProfiler::Begin(uint32_t id)
{
    if (id >= s_Count)
        return;
    Slot& slot = s_Slots[id];
    ++slot.calls;
    // Each nested Begin counts as a call, but only the outermost one sets the start time.
    if (++slot.depth == 1)
        slot.start = CTimer::GetTime();
}

// A nested section is timed from the outermost Begin to the outermost End. An End without its
// Begin is ignored rather than wrapping the depth.
void CProfiler::End(uint32_t id)
{
    if (id >= s_Count)
        return;
    Slot& slot = s_Slots[id];
    if (slot.depth == 0)
        return;
    if (--slot.depth == 0)
        slot.frameMs += CTimer::GetTime() - slot.start;
}

void CProfiler::Update()
{
    ++s_Frame;
    // The frame number was raised just before, so the first period ends on the 32nd Update.
    const bool periodEnds = s_Frame % PERIOD_FRAMES == 0;
    for (uint32_t i = 0; i < s_Count; ++i)
    {
        Slot& slot = s_Slots[i];
        Stats& stats = s_Stats[i];
        slot.periodMs += slot.frameMs;
        stats.calls = slot.calls;
        stats.milliseconds = static_cast<float>(slot.frameMs);
        if (stats.milliseconds > stats.peak)
            stats.peak = stats.milliseconds;
        if (periodEnds)
        {
            // A new period starts its peak from the current frame, dropping the older maximum.
            stats.peak = stats.milliseconds;
            // The divisor is the full period even for a section registered midway: 64 ms in total
            // gives 2 ms per frame.
            stats.average = static_cast<float>(slot.periodMs) / static_cast<float>(PERIOD_FRAMES);
            slot.periodMs = 0;
        }
        // Depth and start are kept, so a section still open here carries on, and its whole time
        // goes to the frame in which it ends.
        slot.frameMs = 0;
        slot.calls = 0;
    }
}

const CProfiler::Stats* CProfiler::GetStats(uint32_t id)
{
    return id < s_Count ? &s_Stats[id] : nullptr;
}

void CProfiler::Reset()
{
    std::memset(s_Slots, 0, sizeof s_Slots);
    std::memset(s_Stats, 0, sizeof s_Stats);
    // Ids handed out earlier are ignored from here until new registrations reuse their numbers.
    s_Count = 0;
    s_Frame = 0;
}
