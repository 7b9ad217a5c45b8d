// Current folder, module, shell folders, COM.
#include "platform/objbase.h"
#include "platform/shlobj.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
// Sets or clears environment variables for one test and puts them back after.
class ScopedEnv
{
public:
    void Set(const char* name, const char* value)
    {
        // The old value is copied before the change, since setenv and unsetenv may invalidate the
        // pointer. A null value clears the variable.
        const char* old = getenv(name);
        m_Saved.push_back({name, old ? old : "", old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // Going backwards matters when a name was set twice: with A at the start, then B, then C,
        // the list holds A, B; undoing B first and A last ends at A.
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
    }

private:
    struct Saved
    {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> m_Saved;
};

TEST(KernelProcess, CurrentDirectoryRoundTrip)
{
    char before[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, DWORD(MAX_PATH));
    EXPECT_EQ(strlen(before), n);

    // Too small: the size needed, with the terminator, and nothing written.
    char small[2] = {'x', 'x'};
    EXPECT_EQ(GetCurrentDirectoryA(2, small), n + 1);
    EXPECT_EQ(small[0], 'x');
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), n + 1);
    // Success returns the length without the terminator, failure the size with it. For "/tmp" that
    // is 4 with a buffer of 5, but 5 with a buffer of 4.
    EXPECT_EQ(GetCurrentDirectoryA(n, before), n + 1);
    EXPECT_EQ(GetCurrentDirectoryA(n + 1, before), n);

    char pattern[] = "/tmp/vp3-cwd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ASSERT_EQ(mkdir((std::string(pattern) + "/sub").c_str(), 0700), 0);
    // The backslash must work as a separator, and the folder is read back with a slash; "/sub"
    // accounts for the four extra characters below.
    EXPECT_TRUE(SetCurrentDirectoryA((std::string(pattern) + "\\sub").c_str()));
    char now[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, now), DWORD(strlen(pattern) + 4));
    EXPECT_EQ(std::string(now), std::string(pattern) + "/sub");
    EXPECT_TRUE(SetCurrentDirectoryA(".."));
    GetCurrentDirectoryA(MAX_PATH, now);
    EXPECT_STREQ(now, pattern);

    // Cleared so that a non-zero error afterwards must come from the failed call.
    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryA("no-such-folder"));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_FALSE(SetCurrentDirectoryA(""));

    // Later tests share this process, so its folder is put back, and the temporary one is left
    // before it is removed.
    EXPECT_TRUE(SetCurrentDirectoryA(before));
    rmdir((std::string(pattern) + "/sub").c_str());
    rmdir(pattern);
}

TEST(KernelProcess, ModuleFileNameAndHandle)
{
    char expected[PATH_MAX];
    // readlink adds no terminator, so one byte is kept free for it.
    const ssize_t len = readlink("/proc/self/exe", expected, sizeof(expected) - 1);
    ASSERT_GT(len, 0);
    expected[len] = '\0';

    char path[PATH_MAX];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof(path)), DWORD(len));
    EXPECT_STREQ(path, expected);

    // Too small: cut, terminated, the buffer size returned.
    char small[5];
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), DWORD(sizeof(small)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // Of the five bytes, four hold the start of the path and the last the terminator.
    EXPECT_EQ(std::string(small), std::string(expected, 4));

    HMODULE self = GetModuleHandleA(nullptr);
    EXPECT_NE(self, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), self);
    EXPECT_EQ(GetModuleFileNameA(self, path, sizeof(path)), DWORD(len));
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
}

TEST(KernelShell, LocalAppDataFollowsXdgDataHome)
{
    struct Case
    {
        const char* dataHome;
        const char* home;
        HRESULT result;
        const char* path;
    };
    // longPath has MAX_PATH + 1 characters and can't fit the buffer. deepPath has 402 and must
    // fit, so this test needs a MAX_PATH of at least 403.
    const std::string longPath = "/" + std::string(MAX_PATH, 'x');
    const std::string deepPath = "/" + std::string(200, 'y') + "/" + std::string(200, 'z');
    const Case cases[] = {
        {"/data/home", "/home/u", S_OK, "/data/home"},
        {"/data/home/", "/home/u", S_OK, "/data/home"},
        {nullptr, "/home/u", S_OK, "/home/u/.local/share"},
        {"", "/home/u", S_OK, "/home/u/.local/share"},
        {"relative", "/home/u", S_OK, "/home/u/.local/share"},
        {nullptr, nullptr, E_FAIL, ""},
        {deepPath.c_str(), "/home/u", S_OK, deepPath.c_str()}, // longer than Windows allows
        {longPath.c_str(), "/home/u", E_FAIL, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << (c.dataHome ? c.dataHome : "(unset)") << " / " << (c.home ? c.home : "(unset)"));
        // Declared inside the loop so that each case gives both variables back before the next one
        // starts.
        ScopedEnv env;
        env.Set("XDG_DATA_HOME", c.dataHome);
        env.Set("HOME", c.home);
        char path[MAX_PATH];
        // The filler shows whether a failing call really writes an empty string, as the table
        // expects beside E_FAIL.
        memset(path, 'z', sizeof(path));
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path),
                  c.result);
        EXPECT_STREQ(path, c.path);
    }
    char path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0005, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
}

TEST(KernelCom, InitialiseNests)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE is still a success and counts as a second initialisation, so two CoUninitialize
    // calls follow. S_OK afterwards shows that the count went back to zero.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}
} // namespace
