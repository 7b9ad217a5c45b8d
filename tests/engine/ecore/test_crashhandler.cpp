// The crash report: a real fault in a child process, the report beside the executable, and
// the helpers that read and trim source lines.
#include "engine/ecore/ccrashhandler.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace
{
// Appends ".log" to the full path of the running executable, so /bin/tests gives /bin/tests.log. A
// death test's child runs the same executable, which is why the parent can compute the path by
// itself and find the child's report there.
std::string ReportPath()
{
    char buf[1024];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof(buf));
    return std::string(buf, n) + ".log";
}

// A file that cannot be opened comes back as an empty string, so a missing report fails the header
// check in the test and not here. Binary mode keeps the bytes as they were written.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Without the sanitizers' checks, so the fault itself reaches the crash handler.
#define CRASHING __attribute__((noinline, no_sanitize("address", "undefined")))

// The report is searched for this function's name and for the exact text of its one line, trailing
// comment included, so a change here needs the same change in the test's pattern. The function
// must keep its own frame, hence noinline, and volatile keeps the compiler from dropping the
// store.
CRASHING void CrashHereOnPurpose(volatile int* p)
{
    *p = 42; // the crashing line
}

// The addition after the inner call keeps it from being a tail call, so each level holds a frame
// of its own: a depth of 3000 leaves 3001 frames of this function on the stack when the write at
// depth 0 faults.
CRASHING int RecurseThenCrash(int depth, volatile int* p)
{
    if (depth == 0)
    {
        *p = 1;
        return 0;
    }
    return RecurseThenCrash(depth - 1, p) + *p;
}

// Whether this build carries source lines (a build without debug information has only symbols).
bool HasLineInfo()
{
    HANDLE process = GetCurrentProcess();
    if (!SymInitialize(process, nullptr, FALSE))
        return false;
    // DbgHelp expects the structure's size to be filled in before the call.
    IMAGEHLP_LINE64 line = {};
    line.SizeOfStruct = sizeof(line);
    DWORD displacement = 0;
    bool found = SymGetLineFromAddr64(process, DWORD64(uintptr_t(&CrashHereOnPurpose)), &displacement, &line);
    // Closes the symbol session again, because the test may ask twice and each call opens its own.
    SymCleanup(process);
    return found;
}

TEST(CrashHandlerDeathTest, AFaultWritesTheCallStackReportAndTheProcessStillDies)
{
    std::string path = ReportPath();
    // A report left by an earlier run would satisfy the checks below even if the child wrote
    // nothing.
    std::remove(path.c_str());
    // The statement runs in a child process, and the empty pattern accepts whatever it prints.
    // Only the death is checked here; the report is read afterwards from disk by the parent.
    EXPECT_DEATH(
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1); // no message box to wait for
            CCrashHandler::Initialize();
            CrashHereOnPurpose(nullptr);
        },
        "");
    std::string report = ReadAll(path);
    ASSERT_EQ(report.rfind("CallStack functions:\n\n", 0), 0u) << report;
    EXPECT_LT(report.size(), size_t(CCrashHandler::REPORT_SIZE));
    // A frame's line holds the symbol, a plus sign with an upper-case hexadecimal offset, two
    // blanks and then the source line without its indentation.
    const char* withLine =
        "(^|\n)[^\n]*CrashHereOnPurpose[^\n]*\\+[0-9A-F]+  \\*p = 42; // the crashing line\n";
    // Without line information the two blanks remain and nothing follows them.
    const char* withoutLine = "(^|\n)[^\n]*CrashHereOnPurpose[^\n]*\\+[0-9A-F]+  \n";
#ifndef NDEBUG
    ASSERT_TRUE(HasLineInfo()) << "a debug build has source lines";
#endif
    std::regex crashLine(HasLineInfo() ? withLine : withoutLine);
    EXPECT_TRUE(std::regex_search(report, crashLine)) << report;
    // The first frame is the faulting function, and its callers follow.
    std::string first = report.substr(22, report.find('\n', 22) - 22);
    // The header is 22 characters long, 20 of text and two line ends, so the first frame starts at
    // offset 22 and runs to the next line end.
    EXPECT_NE(first.find("CrashHereOnPurpose"), std::string::npos) << report;
    EXPECT_NE(report.find("AFaultWritesTheCallStackReport"), std::string::npos) << report;

    // A stack deeper than the report holds ends at the last frame that fits.
    std::remove(path.c_str());
    EXPECT_DEATH(
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            CCrashHandler::Initialize();
            RecurseThenCrash(3000, nullptr);
        },
        "");
    report = ReadAll(path);
    ASSERT_EQ(report.rfind("CallStack functions:\n\n", 0), 0u);
    EXPECT_LT(report.size(), size_t(CCrashHandler::REPORT_SIZE));
    // The fill must end within 200 characters of the capacity, and the check after it wants a line
    // end as the last character, so the last frame is whole and not cut in the middle.
    EXPECT_GT(report.size(), size_t(CCrashHandler::REPORT_SIZE - 200)) << "the report fills up";
    EXPECT_EQ(report.back(), '\n');
    EXPECT_NE(report.find("RecurseThenCrash"), std::string::npos);
    std::remove(path.c_str());

    // Where the report cannot be written (a folder has its name), nothing is written and the
    // fault still ends the process as before.
    std::filesystem::create_directory(path);
    EXPECT_DEATH(
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            CCrashHandler::Initialize();
            CrashHereOnPurpose(nullptr);
        },
        "");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    // Leaves the path free, so that the folder does not block a later report.
    std::filesystem::remove(path);
}

// Gives each test a temporary folder named after the run's random seed and the test itself, so
// tests of this fixture do not meet each other's files. The folder goes with all its content in
// TearDown.
class SourceLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = std::filesystem::temp_directory_path() /
                ("crashsrc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    std::string Write(const char* name, const std::string& text)
    {
        std::string p = (m_Dir / name).string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    std::filesystem::path m_Dir;
};

// One look-up: the line number counts from 1, and the expected text is compared only where the
// line is to be found.
struct LineCase
{
    const char* text;
    uint32_t line;
    bool found;
    const char* expected;
};

TEST_F(SourceLineTest, ReadsTheLineWithEitherLineEnd)
{
    const LineCase cases[] = {
        {"one\r\ntwo\r\nthree", 1, true, "one"},
        {"one\r\ntwo\r\nthree", 2, true, "two"},
        {"one\r\ntwo\r\nthree", 3, true, "three"},
        {"one\r\ntwo\r\nthree", 4, false, ""},
        {"a\nb\n", 2, true, "b"},
        {"a\nb\n", 3, false, ""},
        {"x\n\ny", 2, true, ""},
        {"x\n\ny", 3, true, "y"},
        {"", 1, false, ""},
        {"a\n", 0, false, ""},
    };
    for (const LineCase& c : cases)
    {
        std::string file = Write("src.cpp", c.text);
        // Filled beforehand, so an empty line passes only if the reader really stores a
        // terminator.
        char out[64] = "junk";
        EXPECT_EQ(CCrashHandler::ReadSourceLine(file.c_str(), c.line, out, sizeof(out)), c.found)
            << c.text << " line " << c.line;
        if (c.found)
        {
            EXPECT_STREQ(out, c.expected) << c.text << " line " << c.line;
        }
    }
}

TEST_F(SourceLineTest, LongLinesAreCutAndLinesBeyondOneChunkAreFound)
{
    // Each line has 14 characters besides its digits, which makes 34893 bytes in all, with the
    // wanted lines at the very end.
    std::string text;
    for (int i = 1; i <= 2000; ++i)
        text += "line number " + std::to_string(i) + "\r\n";
    std::string file = Write("long.cpp", text);
    // Room for seven characters and the terminator: the line is cut to "line nu", and the call
    // still counts as a success.
    char out[8];
    ASSERT_TRUE(CCrashHandler::ReadSourceLine(file.c_str(), 1999, out, sizeof(out)));
    EXPECT_STREQ(out, "line nu");
    char full[64];
    ASSERT_TRUE(CCrashHandler::ReadSourceLine(file.c_str(), 2000, full, sizeof(full)));
    EXPECT_STREQ(full, "line number 2000");
    EXPECT_FALSE(CCrashHandler::ReadSourceLine(file.c_str(), 2001, full, sizeof(full)));
    EXPECT_FALSE(CCrashHandler::ReadSourceLine((m_Dir / "missing.cpp").c_str(), 1, full, sizeof(full)));
}

struct TrimCase
{
    const char* in;
    const char* out;
};

TEST(CrashHandler, StrTrimTreatsControlAndHighBytesAsBlanks)
{
    // Control bytes, 0x7F and bytes from 0x80 are trimmed at the ends but kept inside, as the last
    // case shows. Its literal is split because a hexadecimal escape takes in all hex digits that
    // follow, so "\x01a" would be one character.
    const TrimCase cases[] = {{"  \t hi there \r\n", "hi there"},
                              {"\x80\xff x \x7f", "x"},
                              {"", ""},
                              {"   ", ""},
                              {"a", "a"},
                              {"\x01"
                               "a\x80"
                               "b\x02",
                               "a\x80"
                               "b"}};
    for (const TrimCase& c : cases)
    {
        char buf[64];
        // StrTrim edits the text in place, so it needs a writable copy of the literal.
        std::snprintf(buf, sizeof(buf), "%s", c.in);
        StrTrim(buf);
        EXPECT_STREQ(buf, c.out);
    }
}

TEST(CrashHandler, StrFindCharFindsTheFirstOccurrence)
{
    const char* text = "a.b.c";
    // The text has dots at 1 and 3, and the first one wins. A character that is not there and a
    // null text both give null.
    EXPECT_EQ(StrFindChar(text, '.'), text + 1);
    EXPECT_EQ(StrFindChar(text, 'z'), nullptr);
    EXPECT_EQ(StrFindChar(nullptr, 'a'), nullptr);
}
} // namespace
