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

// Audio: while manual, the output device (or its clock) stays silent and moves nothing; the
// mixer runs only in TestSoundMix, which mixes frames of 44100 Hz 16-bit stereo (left, right
// interleaved) into out (null to discard) and advances every playing buffer by exactly that.
void TestSoundSetManual(bool manual);
void TestSoundMix(SHORT* out, DWORD frames);
// Secondary sound buffers alive.
DWORD TestSoundBufferCount();
// While set, DirectSoundCreate fails as on a machine without a sound device.
void TestSoundFailCreate(bool fail);

// While set, WriteFile fails with ERROR_DISK_FULL once this many more bytes were written
// (a full disk); TestFileWriteLimitClear lifts it.
void TestFileWriteLimitSet(DWORD bytes);
void TestFileWriteLimitClear();

// While set, CreateThread fails as when the system has no resources left.
void TestThreadFailCreate(bool fail);
