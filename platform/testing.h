#pragma once
// Hooks for tests only: a clock that tests drive, and a capture of the debug output.

#include "platform/wintypes.h"
#include <string>

// While set, timeGetTime returns the test clock, Sleep advances it instead of sleeping,
// and GetLocalTime returns the test local time (if one was given).
void TestClockSet(DWORD ms);
void TestClockAdvance(DWORD ms);
void TestClockClear();
bool TestClockIsSet();
struct SYSTEMTIME;
void TestLocalTimeSet(const SYSTEMTIME& st);
void TestLocalTimeClear();

// While capturing, OutputDebugStringA appends to a buffer instead of writing to stderr.
void TestDebugOutputCapture(bool capture);
std::string TestDebugOutputTake();

// While set, WriteFile fails with ERROR_DISK_FULL once this many more bytes were written
// (a full disk); TestFileWriteLimitClear lifts it.
void TestFileWriteLimitSet(DWORD bytes);
void TestFileWriteLimitClear();
