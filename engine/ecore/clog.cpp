#include "engine/ecore/clog.h"

#include "platform/win32.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// Built on first use: lines may be logged from global constructors of other files.
struct LogState
{
    CRITICAL_SECTION lock;
    CCallbackList listeners;
    LogState() { InitializeCriticalSection(&lock); }
};

LogState& State()
{
    static LogState s;
    return s;
}
} // namespace

CCallbackList& CLog::GetListeners()
{
    return State().listeners;
}

void CLog::Print(const char* format, ...)
{
    // Room for 4095 characters, the newline and the terminator; longer lines are cut.
    char line[LINE_SIZE + 1];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, LINE_SIZE, format, args);
    va_end(args);
    if (n < 0)
        n = 0;
    if (n > LINE_SIZE - 1)
        n = LINE_SIZE - 1;
    line[n] = '\n';
    line[n + 1] = 0;

    LogState& s = State();
    EnterCriticalSection(&s.lock);
    if (s.listeners.GetCount() > 0)
        s.listeners.Call(line);
    else
        OutputDebugStringA(line);
    LeaveCriticalSection(&s.lock);
}

void CLog::Close()
{
    // The logger keeps nothing open; later lines still reach the debug output.
}
