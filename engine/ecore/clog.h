#pragma once
// The one diagnostic channel: printf-style lines to the listeners, else to the debug output.

#include "engine/ecore/ccallbacklist.h"

class CLog
{
public:
    static constexpr int LINE_SIZE = 4096;

    static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void Close();
    static CCallbackList& GetListeners();
};
