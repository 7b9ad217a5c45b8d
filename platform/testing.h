#pragma once
// Hooks for tests only: a clock that tests drive, and a capture of the debug output.

#include "platform/wintypes.h"
#include <string>

// While set, timeGetTime returns the test clock, Sleep on the thread that set it advances it
// instead of sleeping (other threads sleep for real), and GetLocalTime returns the test local
// time (if one was given).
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

// Direct3D stand-in.
#include <vector>
// The last frame presented by any device, as 0xAARRGGBB pixels, top row first. False when no
// frame has been presented by a live device.
bool TestD3DReadFrame(std::vector<DWORD>& pixels, UINT& width, UINT& height);
// Writes the last presented frame as an RGB PNG file.
bool TestD3DWritePng(const char* path);
// Makes every live device lost: the next Present reports D3DERR_DEVICELOST and
// TestCooperativeLevel answers D3DERR_DEVICELOST lostAnswers times, then D3DERR_DEVICENOTRESET
// until Reset.
void TestD3DMakeLost(UINT lostAnswers);
// While enabled, every call that reaches the stand-in is logged as one line: the method name and
// its arguments in decimal, separated by single spaces ("SetRenderState 27 1",
// "DrawPrimitiveUP 5 2 28", "SetTexture 0 3" with resource ids counted from 1, 0 for none;
// "CreateDevice adapter type flags width height format swapeffect windowed refreshrate").
void TestD3DCallLogEnable(bool enable);
std::vector<std::string> TestD3DCallLogTake();
// While enabled, every draw that reaches OpenGL is kept as the stand-in hands it over: the
// primitive mode, the texture of stage 0 and its size, whether blending is on, and each vertex
// (indices expanded) as clip-space x, y, z, w and stage 0's u, v. For the benchmarks' direct
// OpenGL baseline, which draws the same frame.
struct TestD3DDraw
{
    UINT mode;     // GL_TRIANGLES, GL_TRIANGLE_STRIP...
    DWORD texture; // resource id, 0 for none
    UINT texWidth; // of its top level
    UINT texHeight;
    bool blend;
    std::vector<float> vertices; // six floats a vertex
};
void TestD3DDrawCaptureEnable(bool enable);
std::vector<TestD3DDraw> TestD3DDrawCaptureTake();
// Refuses the next `times` calls of the named method ("Direct3DCreate8", "CreateDevice",
// "GetAdapterDisplayMode", "CheckDeviceType", "CreateTexture", "CreateVertexBuffer",
// "CreateIndexBuffer", "Lock", "LockRect", "GetSurfaceLevel", "Reset"); times -1 refuses until
// cleared.
void TestD3DRefuse(const char* method, int times);
void TestD3DRefuseClear();
// The display mode the adapter reports (format as a D3DFORMAT number); 0 restores the default.
void TestD3DSetDisplayMode(UINT width, UINT height, DWORD format);
// While set, compressed textures are decoded by the stand-in itself, as on a driver without
// S3TC (textures created afterwards).
void TestD3DDecodeDxtInSoftware(bool software);

// Audio: while manual, the output device (or its clock) stays silent and moves nothing; the
// mixer runs only in TestSoundMix, which mixes frames of 44100 Hz 16-bit stereo (left, right
// interleaved) into out (null to discard) and advances every playing buffer by exactly that. It
// returns how many position notifications fired and buffers played to their end meanwhile: what
// a thread that serves the buffers has to answer.
void TestSoundSetManual(bool manual);
DWORD TestSoundMix(SHORT* out, DWORD frames);
// Secondary sound buffers alive.
DWORD TestSoundBufferCount();
// While set, DirectSoundCreate fails as on a machine without a sound device.
void TestSoundFailCreate(bool fail);
// The window of the last accepted IDirectSound::SetCooperativeLevel.
HWND TestSoundCooperativeWindow();
// The next Lock of a secondary buffer that asks for more than bytes hands out only bytes.
void TestSoundShortenNextLock(DWORD bytes);
// Locks of secondary buffers that were not unlocked yet.
DWORD TestSoundOpenLocks();

// While set, WriteFile fails with ERROR_DISK_FULL once this many more bytes were written
// (a full disk); TestFileWriteLimitClear lifts it.
void TestFileWriteLimitSet(DWORD bytes);
void TestFileWriteLimitClear();

// JPEG decoder: while first is above 0, decode_all_to splits every baseline picture at exactly
// these lines (second 0 or not below first: two parts), whatever its size and the number of
// processors, and the calling thread begins only once every part's thread has taken its part;
// 0 restores the parts planned from the picture and the processors.
void TestJpgdSplitAt(int first, int second = 0);
// Pictures decode_all_to decoded in more than one part since the start.
int TestJpgdSplits();

// While set, CreateThread fails as when the system has no resources left.
void TestThreadFailCreate(bool fail);

// ---- Windows and input ----------------------------------------------------------------
#include <vector>

// Message boxes shown headless, oldest first (caption and text in UTF-8); taking empties the list.
struct TestMessageBox
{
    std::string caption;
    std::string text;
    UINT type;
};
std::vector<TestMessageBox> TestMessageBoxTake();

// Pushes SDL events as a device would deliver them; the next PeekMessageA translates them.
// Keys by SDL's key names ("A", "Left Shift", "Return", "F4"); the pushed modifier state follows
// the pushed modifier keys. Buttons 0 left, 1 right, 2 middle (3 and up: extra buttons); x and y
// in the SDL window's coordinates.
bool TestPushKeyEvent(HWND hWnd, const char* keyName, bool down, bool repeat = false);
bool TestPushTextEvent(HWND hWnd, const char* utf8);
bool TestPushMouseButtonEvent(HWND hWnd, int button, bool down, int x, int y);
bool TestPushMouseMotionEvent(HWND hWnd, int x, int y);
// Motion by (dx, dy) alone, as a device reports it in relative mode.
bool TestPushMouseRelativeEvent(HWND hWnd, int dx, int dy);
enum TestWindowEvent
{
    TEST_WINDOW_CLOSE,
    TEST_WINDOW_FOCUS_GAINED,
    TEST_WINDOW_FOCUS_LOST,
    TEST_WINDOW_MINIMIZED,
    TEST_WINDOW_RESTORED
};
bool TestPushWindowEvent(HWND hWnd, TestWindowEvent kind);

// Under a real X server: moves the pointer to (x, y) of the screen and presses and releases a
// button (1 left, 2 middle, 3 right) through the server's input path. False without one.
bool TestSystemClick(int x, int y, int button);
// The ShowCursor display counter.
int TestCursorDisplayCount();
// Whether SetCursorPos may warp the pointer: off, the platform takes the position it sets as a
// lock point and reports relative motion from it, as it does on displays that cannot warp.
// TestPointerWarpClear returns to the display's own ability.
void TestSetPointerWarp(bool available);
void TestPointerWarpClear();
// Whether the pointer reports relative motion now (a lock point is held).
bool TestPointerRelative();
