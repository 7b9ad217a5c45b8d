#pragma once
// A fixed table of named timed sections: per-frame milliseconds and calls, peaks and 32-frame
// averages for the statistics overlay.

#include <cstdint>

class CProfiler
{
public:
    static const uint32_t MAX_SECTIONS = 16;
    static const uint32_t NAME_SIZE = 32;
    static const uint32_t PERIOD_FRAMES = 32;

    // What the overlay reads of a section, as of the last Update.
    struct Stats
    {
        const char* name;
        float milliseconds; // last frame
        float peak;
        float average;  // per frame over the last full period
        uint32_t calls; // last frame
    };

    // The id of the section of that exact name, made if new. Past MAX_SECTIONS names the id is
    // not below GetCount(), and Begin and End ignore it.
    static uint32_t Register(const char* name);
    static void Begin(uint32_t id);
    static void End(uint32_t id);
    // Once per frame, after the frame's sections.
    static void Update();

    static uint32_t GetCount() { return s_Count; }
    // Null for an id out of range.
    static const Stats* GetStats(uint32_t id);
    // Forgets every section and the frame count.
    static void Reset();

private:
    struct Slot
    {
        uint32_t start;
        uint32_t frameMs;
        uint32_t periodMs;
        uint32_t calls;
        uint32_t depth;
        char name[NAME_SIZE];
    };

    static Slot s_Slots[MAX_SECTIONS];
    static Stats s_Stats[MAX_SECTIONS];
    static uint32_t s_Count;
    static uint32_t s_Frame;
};

// Enters a section for the lifetime of the scope.
class CProfileScope
{
public:
    explicit CProfileScope(uint32_t id) : m_Id(id) { CProfiler::Begin(id); }
    ~CProfileScope() { CProfiler::End(m_Id); }
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;

private:
    uint32_t m_Id;
};
