// OutputDebugStringA: standard error, or a buffer that tests read.
#include "platform/winbase.h"
#include "platform/testing.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace
{
// Built on first use, so output during another file's static initialisation already finds a
// working mutex.
std::mutex& OutputMutex()
{
    static std::mutex m;
    return m;
}
bool g_Capture = false;
std::string& Captured()
{
    static std::string s;
    return s;
}
} // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> lock(OutputMutex());
    if (g_Capture)
    {
        Captured() += text;
        return;
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void TestDebugOutputCapture(bool capture)
{
    // The flag and the buffer change under one lock. Switching capture either way drops unread
    // text, so take it before switching off.
    std::lock_guard<std::mutex> lock(OutputMutex());
    g_Capture = capture;
    Captured().clear();
}

std::string TestDebugOutputTake()
{
    std::lock_guard<std::mutex> lock(OutputMutex());
    std::string s;
    // Swapping empties the buffer, so no text is returned twice.
    s.swap(Captured());
    return s;
}
