#include "engine/ecore/ccallbacklist.h"
#include "engine/ecore/clog.h"
#include "platform/testing.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string> g_Calls;
void CallbackA(const char* t)
{
    g_Calls.push_back(std::string("A:") + t);
}
void CallbackB(const char* t)
{
    g_Calls.push_back(std::string("B:") + t);
}
void CallbackC(const char*) {}
void CallbackD(const char*) {}
void CallbackE(const char*) {}
} // namespace

TEST(CallbackList, AddIgnoresDuplicatesDropsTheFifthAndCallsInSlotOrder)
{
    CCallbackList list;
    list.Add(CallbackB);
    list.Add(CallbackA);
    list.Add(CallbackB);
    EXPECT_EQ(list.GetCount(), 2);
    list.Add(CallbackC);
    list.Add(CallbackD);
    list.Add(CallbackE);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_FALSE(list.Remove(CallbackE)) << "the fifth was dropped";

    g_Calls.clear();
    list.Call("x");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"B:x", "A:x"}));

    EXPECT_TRUE(list.Remove(CallbackB));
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
    ASSERT_EQ(out.size(), 4096u);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.substr(0, 4095), std::string(4095, 'q'));
}

TEST(Log, LinesFromTwoThreadsNeverInterleave)
{
    LogCapture log;
    auto writer = [](char c) {
        std::string text(300, c);
        for (int i = 0; i < 500; ++i)
            CLog::Print("%s", text.c_str());
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1000u);
    for (const std::string& l : lines)
        EXPECT_TRUE(l == std::string(300, 'a') || l == std::string(300, 'b'));
}
