/*
 * Checks the callback list and the log built on it: slot order and limit, where a line goes with
 * and without a listener, the length limit, and locking between threads. A printed line goes to
 * the registered listeners, or to the debug output if there are none. The listener list is shared
 * by the whole process, so each test must take its listener out again. The debug-output capture is
 * also global and is switched on and off around each use.
 */
#include "engine/ecore/ccallbacklist.h"
#include "engine/ecore/clog.h"
#include "platform/testing.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// CallbackA and CallbackB record their calls here with a prefix, so the order can be compared. The
// other three are there only to take up slots.
std::vector<std::string> g_Calls;
void CallbackA(const char* t)
{
    g_Calls.push_back(std::string("A:") + t);
}
void CallbackB(const char* t)
{
    g_Calls.push_back(std::string("B:") + t);
}
void CallbackC(const char*)
{
}
void CallbackD(const char*)
{
}
void CallbackE(const char*)
{
}
} // namespace

TEST(CallbackList, AddIgnoresDuplicatesDropsTheFifthAndCallsInSlotOrder)
{
    CCallbackList list;
    // B goes in before A, so calling in order of insertion can be told apart from any order by
    // name. The repeated B must not take a third slot.
    list.Add(CallbackB);
    list.Add(CallbackA);
    list.Add(CallbackB);
    EXPECT_EQ(list.GetCount(), 2);
    list.Add(CallbackC);
    list.Add(CallbackD);
    // B, A, C and D fill the four slots, so E is refused without any report. The count and the
    // failed Remove are the only signs of it.
    list.Add(CallbackE);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(list.Remove(CallbackE)) << "the fifth was dropped";

    g_Calls.clear();
    list.Call("x");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"B:x", "A:x"}));

    EXPECT_TRUE(list.Remove(CallbackB));
    // Removing B left three entries, so E now fits and can be found again.
    list.Add(CallbackE);
    EXPECT_TRUE(list.Remove(CallbackE)) << "a freed slot takes the next one";
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(Log, WithoutListenersTheLineGoesToTheDebugOutputWithItsNewline)
{
    TestDebugOutputCapture(true);
    CLog::Print("%s: failed to open file '%s'", "CIniConfig::Load", "game.ini");
    std::string out = TestDebugOutputTake();
    TestDebugOutputCapture(false);
    EXPECT_EQ(out, "CIniConfig::Load: failed to open file 'game.ini'\n");
}

TEST(Log, WithAListenerTheDebugOutputGetsNothing)
{
    TestDebugOutputCapture(true);
    {
        // LogCapture acts as the listener here, which diverts the line. The inner scope removes it
        // before the debug output is read.
        LogCapture log;
        CLog::Print("%s: %i", "X", 5);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"X: 5"});
    }
    std::string out = TestDebugOutputTake();
    TestDebugOutputCapture(false);
    EXPECT_EQ(out, "");
}

TEST(Log, AnOverlongLineIsCutTo4095Characters)
{
    std::string longText(5000, 'q');
    TestDebugOutputCapture(true);
    CLog::Print("%s", longText.c_str());
    std::string out = TestDebugOutputTake();
    TestDebugOutputCapture(false);
    // 4095 characters of text plus the newline: the cut applies to the text, and the line still
    // ends properly.
    ASSERT_EQ(out.size(), 4096u);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.substr(0, 4095), std::string(4095, 'q'));
}

namespace
{
// A listener with no lock of its own, slow enough that two lines handed over at once would mix:
// only the log's own lock keeps them apart.
std::string g_Shared;
// fetch_add returns the count before the call, so any value other than 0 means the other thread is
// already inside the listener. This catches an overlap even if the characters happen to come out
// unmixed.
std::atomic<int> g_Inside{0}, g_Overlaps{0};
void UnlockedListener(const char* text)
{
    if (g_Inside.fetch_add(1) != 0)
        g_Overlaps++;
    for (const char* p = text; *p; ++p)
    {
        g_Shared += *p;
        // Giving up the time slice on every fourth character invites the other thread in while a
        // line is half written.
        if ((p - text) % 4 == 0)
            std::this_thread::yield();
    }
    g_Inside.fetch_sub(1);
}
} // namespace

TEST(Log, LinesFromTwoThreadsNeverInterleave)
{
    g_Shared.clear();
    g_Overlaps = 0;
    CLog::GetListeners().Add(&UnlockedListener);
    std::atomic<int> ready{0};
    auto writer = [&ready](char c)
    {
        std::string text(100, c);
        // Each thread reports in and then spins until both have, or the first could finish its
        // lines before the second begins.
        ready++;
        while (ready.load() < 2)
            std::this_thread::yield(); // both start together
        for (int i = 0; i < 1000; ++i)
            CLog::Print("%s", text.c_str());
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    // Both writers have been joined, so g_Shared can be read without a lock from here on.
    CLog::GetListeners().Remove(&UnlockedListener);
    EXPECT_EQ(g_Overlaps.load(), 0) << "the listener was entered from both threads at once";
    std::vector<std::string> lines;
    for (size_t start = 0; start < g_Shared.size();)
    {
        size_t end = g_Shared.find('\n', start);
        // Accepts a last line with or without a newline, and end + 1 then ends the loop.
        if (end == std::string::npos)
            end = g_Shared.size();
        lines.push_back(g_Shared.substr(start, end - start));
        start = end + 1;
    }
    // 2 threads times 1000 lines. A lost or split line changes the count, and a mixed one fails
    // the comparison below.
    ASSERT_EQ(lines.size(), 2000u);
    for (const std::string& l : lines)
        EXPECT_TRUE(l == std::string(100, 'a') || l == std::string(100, 'b')) << l;
}
