// The built game program itself, on the demo data set under a real X server (run it under
// xvfb-run with a 1024 x 768 screen, so the full-screen game maps 1:1): it starts, a click skips
// the logo, the title page's exit button asks the exit question, its yes button quits, and the
// program ends with 0 having written game.ini and vp3.sav in a save folder of its own.
//
// game_e2e GAME DEMO_DIR
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/gui/cctrl.h"
#include "engine/gui/cguiwindow.h"
#include "platform/testing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
void Quiet(const char*)
{
}

// The centre of a control of a window file, in the game's pixels.
bool ControlCentre(const char* window, const char* control, int& x, int& y)
{
    CGuiWindow wnd(window);
    CCtrl* c = wnd.FindControl(control);
    if (!c)
        return false;
    CVec2 p;
    c->GetAbsolutePosition(p);
    x = int((p.x + c->GetSize()->x * 0.5f) * 1024.0f);
    y = int((p.y + c->GetSize()->y * 0.5f) * 768.0f);
    return true;
}

void Click(int x, int y)
{
    TestSystemClick(x, y, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Collects the child's log from the pipe for up to ms milliseconds; true once text appears.
bool WaitForLine(int fd, std::string& log, const std::string& text, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (log.find(text) == std::string::npos)
    {
        const int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
        if (left <= 0)
            return false;
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n <= 0)
            return false;
        log.append(buf, size_t(n));
    }
    return true;
}

int Fail(const char* what, const std::string& log)
{
    std::fprintf(stderr, "game_e2e: %s\n--- the game's log ---\n%s\n", what, log.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: game_e2e GAME DEMO_DIR\n");
        return 2;
    }
    const fs::path game = argv[1], demo = argv[2];

    // Where the buttons are, from the data set's own windows.
    int exitX = 0, exitY = 0, yesX = 0, yesY = 0;
    CLog::GetListeners().Add(&Quiet);
    if (!g_MemManager.Initialize(16u << 20) || !CFileSystem::Initialize((demo / "loose").c_str()) ||
        !ControlCentre("menu_title.wnd", "btn_exit", exitX, exitY) ||
        !ControlCentre("messagebox.wnd", "mb_btn_yes", yesX, yesY))
    {
        std::fprintf(stderr, "game_e2e: the demo data has no exit button or no yes button\n");
        return 1;
    }
    // The zone stays: the engine's static tables give their blocks back at exit.

    const fs::path base = fs::temp_directory_path() / ("vp3-e2e-" + std::to_string(getpid()));
    fs::create_directories(base / "home");
    fs::create_directories(base / "runtime");
    fs::permissions(base / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    int out[2];
    if (pipe(out) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        setenv("XDG_DATA_HOME", (base / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (base / "runtime").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The data folder is the current folder.
        if (chdir((demo / "data").c_str()) != 0)
            _exit(126);
        execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);

    std::string log;
    int rc = 1;
    if (!WaitForLine(out[0], log, "'global.lua' loaded ok", 30000))
        rc = Fail("the game did not start", log);
    else
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        Click(60, 720); // the logo goes; nothing of the title page lies there
        bool exited = false;
        int status = 0;
        for (int attempt = 0; attempt < 5 && !exited; ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            Click(exitX, exitY);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Click(yesX, yesY);
            for (int i = 0; i < 40 && !exited; ++i)
            {
                WaitForLine(out[0], log, "\x01", 100); // keep reading the log
                exited = waitpid(child, &status, WNOHANG) == child;
            }
        }
        if (!exited)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            rc = Fail("the game did not quit", log);
        }
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            rc = Fail("the game did not end with 0", log);
        else if (!fs::exists(base / "home" / "vp3" / "game.ini") ||
                 !fs::exists(base / "home" / "vp3" / "vp3.sav"))
            rc = Fail("game.ini or vp3.sav is missing", log);
        else if (fs::file_size(base / "home" / "vp3" / "vp3.sav") != 242)
            rc = Fail("vp3.sav is not 242 bytes", log);
        else
            rc = 0;
    }
    close(out[0]);
    std::error_code ec;
    fs::remove_all(base, ec);
    if (rc == 0)
        std::printf("game_e2e: the game started, reached the main menu and quit cleanly\n");
    return rc;
}
