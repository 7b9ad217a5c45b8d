#pragma once
// Internal to the platform layer: pauses the leak checker around calls into the OpenGL drivers,
// which keep (or lose at exit) allocations that the program cannot free.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
struct LeakCheckPause
{
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};
#else
struct LeakCheckPause
{
    LeakCheckPause() {}
    ~LeakCheckPause() {}
};
#endif
