// The named mutex across processes. The second process is this test program started again
// with a filter that runs only KernelMutexChild.Run, which acts on VP3_MUTEX_CHILD.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Checks that a named mutex can be seen from another process while some handle to it is open, and
// is gone once its last holder closes it, exits or is killed. A test packs an action and a name
// into a request, Spawn passes it on in the environment, and RunChild answers with its exit code.
// Where the parent must act on the child's mutex, a byte through a pipe tells it that the mutex
// exists. The fixture points XDG_RUNTIME_DIR at a fresh folder before a child starts, so both
// processes look in the same place.
extern char** environ;

namespace
{
constexpr DWORD kLong = 5000;

// Child actions, exit codes: 0 yes, 1 no, 2 bad request.
//   "open:NAME"   does OpenMutexA(NAME) succeed?
//   "create:NAME" does CreateMutexA(NAME) report ERROR_ALREADY_EXISTS?
//   "hold:NAME:FD" creates NAME, writes one byte to FD, then sleeps until killed.
//   "exit:NAME:FD" creates NAME, writes one byte to FD and exits without closing it.
int RunChild(const std::string& request)
{
    // The first colon ends the action and, for hold and exit, the last one starts the descriptor,
    // so a name may contain colons itself. "hold:abc:7" gives the action "hold" and the rest
    // "abc:7", then descriptor 7 and the name "abc".
    const size_t colon = request.find(':');
    if (colon == std::string::npos)
        return 2;
    const std::string action = request.substr(0, colon);
    std::string name = request.substr(colon + 1);
    int fd = -1;
    if (action == "hold" || action == "exit")
    {
        const size_t last = name.rfind(':');
        if (last == std::string::npos)
            return 2;
        // The number has to be read before the resize below cuts it off.
        fd = atoi(name.c_str() + last + 1);
        name.resize(last);
    }
    if (action == "open")
    {
        HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
        return h ? 0 : 1;
    }
    HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
    if (!h)
        return 2;
    // CreateMutexA returns a handle for a new and for an existing mutex; just the last error tells
    // them apart, so it is read before any other call.
    if (action == "create")
        return GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1;
    // Leaving without writing the byte closes the child's end of the pipe, so the parent's read
    // returns 0 and its test fails instead of hanging.
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return 1;
    const char byte = 1;
    if (write(fd, &byte, 1) != 1)
        return 2;
    if (action == "exit")
        return 0;
    // pause returns after a handled signal, so the loop puts the process back to sleep.
    for (;;)
        pause();
}

TEST(KernelMutexChild, Run)
{
    const char* request = getenv("VP3_MUTEX_CHILD");
    if (!request)
        GTEST_SKIP() << "only runs as the second process of the mutex tests";
    // _exit makes the answer the exit code in place of the test runner's own result, and skips
    // exit handlers and static destructors.
    _exit(RunChild(request));
}

pid_t Spawn(const std::string& request)
{
    // An inherited request is dropped, so the child finds exactly one value for the variable.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "VP3_MUTEX_CHILD=", 16) != 0)
            env.emplace_back(*e);
    env.push_back("VP3_MUTEX_CHILD=" + request);
    // The pointers lead into the strings of env, so they are taken after the last push_back; a
    // vector that grows moves its strings and would leave them dangling.
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = "--gtest_filter=KernelMutexChild.Run";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t pid = -1;
    // No file actions are passed and pipe() sets no close-on-exec flag, so the child inherits the
    // pipe under the same descriptor number that the request names.
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return pid;
}

// Blocks until the child ends and reaps it. A child ended by a signal gives -1, which can't be
// mistaken for the answers 0, 1 and 2.
int ExitCodeOf(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunInChild(const std::string& request)
{
    pid_t pid = Spawn(request);
    return pid > 0 ? ExitCodeOf(pid) : -1;
}

class KernelMutex : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vp3-mutex-test-XXXXXX";
        // mkdtemp writes the real name over the X characters, so pattern is copied after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const char* old = getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        // The old value is copied because the setenv below may invalidate the pointer from getenv.
        if (old)
            oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        name = "VarkoPrell3-test-" + std::to_string(getpid());
    }
    void TearDown() override
    {
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        // rmdir removes only an empty folder, so the files inside go first.
        std::vector<std::string> files = Files(folder);
        for (const std::string& f : files)
            unlink((folder + "/" + f).c_str());
        rmdir(folder.c_str());
    }
    static std::vector<std::string> Files(const std::string& dir)
    {
        std::vector<std::string> out;
        if (DIR* d = opendir(dir.c_str()))
        {
            while (dirent* e = readdir(d))
                if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                    out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    }

    std::string folder;
    std::string oldRuntime;
    // Tells a variable that was unset from one that was set but empty.
    bool hadRuntime = false;
    std::string name;
};

TEST_F(KernelMutex, SecondProcessSeesItOnlyWhileHeld)
{
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(RunInChild("open:" + name), 1);

    HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(RunInChild("open:" + name), 0);
    EXPECT_EQ(RunInChild("create:" + name), 0);

    // In this process too, while the handle is open.
    HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
    EXPECT_NE(opened, nullptr);
    HANDLE again = CreateMutexA(nullptr, FALSE, name.c_str());
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(opened);
    CloseHandle(again);

    // Not owned: releasing fails as on Windows, and changes nothing.
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
    // Two further handles were closed and a release was refused by now; the name must live on
    // through h alone.
    EXPECT_EQ(RunInChild("open:" + name), 0);

    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(RunInChild("open:" + name), 1);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(KernelMutex, GoneWhenTheHolderEndsEvenByKill)
{
    for (bool kill9 : {false, true})
    {
        SCOPED_TRACE(kill9 ? "killed" : "exited");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = Spawn(std::string(kill9 ? "hold:" : "exit:") + name + ":" + std::to_string(pipeFds[1]));
        ASSERT_GT(pid, 0);
        // With the parent's write end closed, the read below sees the end of the pipe if the child
        // dies before writing.
        close(pipeFds[1]);
        char byte = 0;
        ASSERT_EQ(read(pipeFds[0], &byte, 1), 1); // the child holds the mutex now
        close(pipeFds[0]);

        // Only the "hold" child is sure to be alive here; the "exit" child may have ended right
        // after its byte.
        if (kill9)
        {
            HANDLE seen = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
            EXPECT_NE(seen, nullptr);
            HANDLE second = CreateMutexA(nullptr, FALSE, name.c_str());
            EXPECT_NE(second, nullptr);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
            CloseHandle(second);
            CloseHandle(seen);
            kill(pid, SIGKILL);
            int status = 0;
            // Waiting for the end comes before the checks below, as kill returns without waiting
            // for the process to be gone.
            EXPECT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status));
        }
        else
            EXPECT_EQ(ExitCodeOf(pid), 0);

        EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str()), nullptr);
        HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
        CloseHandle(h);
    }
}

TEST_F(KernelMutex, NamesStayInsideTheFolderAndApart)
{
    // "a/b", "a_b" and "a%2Fb" would meet in one file if slashes were simply replaced or a percent
    // sign were left as it is. The handles stay open together, so a clash shows up as
    // ERROR_ALREADY_EXISTS.
    const char* names[] = {"../escape", "/etc/passwd", "a/b", "a_b",        "a%2Fb",
                           "Global\\x", ".",           "..",  "caf\xC3\xA9"};
    std::vector<HANDLE> handles;
    for (const char* n : names)
    {
        HANDLE h = CreateMutexA(nullptr, FALSE, n);
        ASSERT_NE(h, nullptr) << n;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS)) << n << " collides with another name";
        handles.push_back(h);
    }
    for (const std::string& f : Files(folder))
    {
        EXPECT_EQ(f.find('/'), std::string::npos);
        EXPECT_NE(f[0], '.') << f;
    }
    struct stat st;
    EXPECT_NE(stat((folder + "/../escape").c_str(), &st), 0);
    for (HANDLE h : handles)
        CloseHandle(h);

    EXPECT_EQ(CreateMutexA(nullptr, FALSE, std::string(300, 'x').c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, nullptr), nullptr);
}

TEST_F(KernelMutex, FallsBackToTheTemporaryFolder)
{
    const char* oldTmp = getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", folder.c_str(), 1);
    HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
    EXPECT_NE(h, nullptr);
    EXPECT_FALSE(Files(folder).empty());
    // The child gets the changed environment, so it has to arrive at the same fallback folder by
    // itself.
    EXPECT_EQ(RunInChild("open:" + name), 0);
    CloseHandle(h);
    if (oldTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(KernelMutex, OwnershipWithinTheProcess)
{
    // TRUE makes this thread the owner with a count of one, and the wait below raises it to two.
    // Two releases therefore succeed and the third fails.
    HANDLE h = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0); // recursive for its owner
    DWORD other = 0;
    std::thread t([&] { other = WaitForSingleObject(h, 0); });
    t.join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_FALSE(ReleaseMutex(h));

    std::thread u(
        [&]
        {
            other = WaitForSingleObject(h, kLong);
            ReleaseMutex(h);
        });
    u.join();
    EXPECT_EQ(other, WAIT_OBJECT_0);

    HANDLE unnamed = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(WaitForSingleObject(unnamed, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(unnamed));
    CloseHandle(unnamed);
    CloseHandle(h);
}
} // namespace
