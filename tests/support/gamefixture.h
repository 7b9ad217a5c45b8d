#pragma once
// Test fixture: the whole game started in-process through the entry point's own start-up, on a
// data folder of the test's choosing, with its own save and runtime folders, on the test clock.
// A pass is one turn of the real loop: the clock advances 30 ms, pending messages are
// dispatched, the frame runs, and the loop's Sleep(10) advances it 10 ms more (dt = 0.04 s).
// Sound plays on the same clock: each pass mixes its 40 ms, so voices last as long in game time
// however fast the machine runs the test.
// Input goes in as SDL events through the platform layer, as a player's would.

#include "engine/ecore/cvec2.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/sound/csoundmanager.h"
#include "game/cgameapp.h"
#include "game/cgamewnd.h"
#include "game/cscriptsystem.h"
#include "game/game.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "support/luaprobe.h"
#include "tools/lib/jpgwriter.h"
#include "tools/lib/sheetwriter.h"
#include "tools/lib/symwriter.h"
#include "tools/lib/tgawriter.h"
#include "tools/lib/wndwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

class GameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        m_Base = std::filesystem::temp_directory_path() /
                 ("vp3-game-" + std::to_string(rd()) + std::to_string(rd()));
        m_Data = m_Base / "data";
        m_Home = m_Base / "home";
        m_Runtime = m_Base / "runtime";
        for (const auto& p : {m_Data, m_Home, m_Runtime})
            std::filesystem::create_directories(p);
        std::filesystem::permissions(m_Runtime, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        // Every test its own save folder and its own single-instance lock, so tests run side by side.
        SaveEnv("XDG_DATA_HOME", m_Home);
        SaveEnv("XDG_RUNTIME_DIR", m_Runtime);
        m_SavedDir = std::filesystem::current_path();
        // The data folder is the current folder unless game.ini names one.
        std::filesystem::current_path(m_Data);

        TestClockSet(100000);
        TestSoundSetManual(true);
        SYSTEMTIME st = {};
        st.wYear = 2024;
        st.wMonth = 5;
        st.wDay = 17;
        st.wHour = 12;
        TestLocalTimeSet(st);
        CGameApp::SetProgramFolder(m_Base.c_str()); // logos come from <base>/logo
    }

    void TearDown() override
    {
        Stop();
        CGameApp::SetProgramFolder(nullptr);
        TestLocalTimeClear();
        TestClockClear();
        TestSoundSetManual(false);
        TestMessageBoxTake();
        std::filesystem::current_path(m_SavedDir);
        for (auto& [name, value] : m_SavedEnv)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(m_Base, ec);
    }

    // ---- Data ----------------------------------------------------------------------------

    void WriteData(const std::string& rel, const std::vector<uint8_t>& bytes)
    {
        WriteBytes(m_Data / rel, bytes);
    }
    void WriteData(const std::string& rel, const std::string& text)
    {
        WriteBytes(m_Data / rel, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // A sheet of opaque white frames side by side, each w x h, with animations.
    void WriteSheet(const std::string& base, int frames, int w, int h,
                    const std::vector<vp3tools::SheetAnimation>& animations = {})
    {
        vp3tools::SheetDesc sheet;
        for (int i = 0; i < frames; ++i)
            sheet.frames.push_back({uint16_t(i * w), 0, uint16_t(w), uint16_t(h), base + ".tga"});
        sheet.animations = animations;
        WriteData(base + ".dat", vp3tools::WriteSheet(sheet));
        vp3tools::TgaDesc tga;
        tga.width = uint16_t(frames * w);
        tga.height = uint16_t(h);
        tga.topDown = true;
        WriteData(base + ".tga",
                  vp3tools::WriteTga(tga, std::vector<uint8_t>(size_t(frames * w * h * 4), 0xFF)));
    }
    // The few files the start-up reads: strings, the global script, cursor and hint sheets.
    void WriteMinimalData()
    {
        WriteData("strings.csv", "app_name;Test Game\r\nactor_name;Player\r\nmb_text_exit;Quit?\r\n");
        WriteData("global.lua", "function StartGame(last) end\nfunction onHelpClick() end\n");
        WriteSheet("cursor", 21, 32, 32,
                   {{"question", {1, 2, 3, 4}, {}},
                    {"cogwheel_rot", {5, 6, 7, 8, 9, 10, 11, 12}, {}},
                    {"wait", {13, 14, 15, 16, 17, 18, 19, 20}, {}}});
        WriteSheet("hint", 4, 64, 64);
    }
    // The inventory's window on the sheet "inventory" (31 frames; the hint display's first
    // frame given) and the two fonts it writes with.
    void WriteInventoryWindow(uint32_t hintBase = 20)
    {
        WriteSheet("inventory", 31, 32, 32);
        vp3tools::WndDesc wnd;
        auto button = [](const char* name, float x, uint32_t first)
        {
            vp3tools::WndControl c;
            c.type = vp3tools::WND_IMAGE_BUTTON;
            c.name = name;
            c.x = x, c.y = 0.9f, c.width = 0.05f, c.height = 0.05f;
            c.sheet = "inventory";
            c.frame = first, c.hoverFrame = first + 1, c.pressedFrame = first + 2,
            c.disabledFrame = first + 3;
            return c;
        };
        auto image = [hintBase](const char* name)
        {
            vp3tools::WndControl c;
            c.type = vp3tools::WND_IMAGE;
            c.name = name;
            c.x = 0.02f, c.y = 0.9f, c.width = 0.05f, c.height = 0.05f;
            c.sheet = "inventory";
            c.frame = hintBase;
            return c;
        };
        wnd.controls = {
            button("help", 0.02f, 0),    image("hint_0"),          image("hint_1"), button("trophy", 0.9f, 4),
            button("targets", 0.85f, 8), button("menu", 0.93f, 12)};
        WriteData("inventory.wnd", vp3tools::WriteWnd(wnd));
        WriteFont("arial_b_15", 9, 15);
        WriteFont("a_stamper_b_21", 12, 21);
    }
    // A scene's item table "<scene>_inv_items" (.csv rows and a sheet in which item i shows
    // frames 2i and 2i + 1, size x size).
    void WriteItemTable(const std::string& scene, const std::vector<std::string>& rows, int size)
    {
        std::string table;
        for (const std::string& row : rows)
            table += row + "\r\n";
        WriteData(scene + "_inv_items.csv", table);
        WriteSheet(scene + "_inv_items", int(2 * rows.size()), size, size);
    }
    // A font of the digits and the letters, each glyph w x h texels.
    void WriteFont(const std::string& name, int w, int h)
    {
        std::vector<std::u16string> groups;
        for (char16_t c = u'0'; c <= u'z'; ++c)
            groups.push_back(std::u16string(1, c));
        WriteData(name + ".sym", vp3tools::WriteSymbolTable(groups));
        vp3tools::SheetDesc sheet;
        for (size_t g = 0; g < groups.size(); ++g)
            sheet.frames.push_back(
                {uint16_t(g * w), 0, uint16_t(w), uint16_t(h), vp3tools::FontFrameName(int(g))});
        WriteData(name + ".dat", vp3tools::WriteSheet(sheet));
        vp3tools::TgaDesc tga;
        tga.width = uint16_t(groups.size() * w);
        tga.height = uint16_t(h);
        tga.topDown = true;
        WriteData(name + ".tga",
                  vp3tools::WriteTga(tga, std::vector<uint8_t>(size_t(tga.width) * h * 4, 0xFF)));
    }
    // A logo picture: listed from <base>/logo, loaded by its bare name from the data folder.
    void WriteLogo(const std::string& name, uint32_t w, uint32_t h, bool inData = true)
    {
        vp3tools::JpgDesc jpg;
        jpg.width = w;
        jpg.height = h;
        std::vector<uint8_t> bytes = vp3tools::WriteJpg(jpg, std::vector<uint8_t>(size_t(w * h * 3), 0x80));
        WriteBytes(m_Base / "logo" / name, bytes);
        if (inData)
            WriteData(name, bytes);
    }
#ifdef VP3_DEMO_DIR
    // The generated demo data set: its paks (or its loose files) as the data folder, named by
    // game.ini, and its logo folder.
    static std::filesystem::path DemoDir()
    {
        return VP3_DEMO_DIR;
    }
    void UseDemoData(bool loose = false)
    {
        const std::filesystem::path data = DemoDir() / (loose ? "loose" : "data");
        WriteSettings("scr_windowed = true\r\ndata_path = \"" + data.string() + "\"\r\n");
        CGameApp::SetProgramFolder(DemoDir().c_str());
    }
#endif
    // game.ini in the save folder, before the start.
    void WriteSettings(const std::string& text)
    {
        WriteBytes(SaveFile("game.ini"), std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::filesystem::path SaveFolder() const
    {
        return m_Home / "vp3";
    }
    std::filesystem::path SaveFile(const std::string& name) const
    {
        return SaveFolder() / name;
    }
    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The current player's record as the players file holds it: version, current index, then
    // six records of 40 bytes. Empty when the file is missing or not of that size.
    std::vector<uint8_t> SavedPlayerRecord() const
    {
        const std::vector<uint8_t> bytes = ReadBytes(SaveFile("vp3.sav"));
        if (bytes.size() != 2 + 6 * 40 || bytes[1] >= 6)
            return {};
        const auto at = bytes.begin() + 2 + 40 * ptrdiff_t(bytes[1]);
        return std::vector<uint8_t>(at, at + 40);
    }
    // Its last location: 8 bytes at 27.
    std::string SavedLocation() const
    {
        const std::vector<uint8_t> r = SavedPlayerRecord();
        if (r.empty())
            return "";
        const char* at = reinterpret_cast<const char*>(&r[27]);
        return std::string(at, strnlen(at, 8));
    }
    // Its trophy mask: 4 bytes at 35, little-endian.
    uint32_t SavedTrophyMask() const
    {
        const std::vector<uint8_t> r = SavedPlayerRecord();
        if (r.empty())
            return 0;
        return uint32_t(r[35]) | uint32_t(r[36]) << 8 | uint32_t(r[37]) << 16 | uint32_t(r[38]) << 24;
    }

    // ---- Running ---------------------------------------------------------------------------

    // Starts the game windowed unless the settings say otherwise; true when it started.
    bool Start(bool windowed = true)
    {
        if (windowed && !std::filesystem::exists(SaveFile("game.ini")))
            WriteSettings("scr_windowed = true\r\n");
        GameStartResult r = GameStartup();
        m_bStarted = r == GAME_STARTED;
        return m_bStarted;
    }
    void Pass(int count = 1)
    {
        for (int i = 0; i < count && GameIsRunning(); ++i)
        {
            TestClockAdvance(30);
            MixSound();
            GamePumpMessages();
            if (!GameIsRunning())
                break; // the loop would have ended after that dispatch
            RunFrame();
            Sleep(10);
        }
    }
    // The 40 ms of sound since the last frame. When that reached a refill point of a stream or
    // the end of a voice, the sound thread answers before the frame looks, as it would within
    // those 40 ms of real time. Held, the sound stands still.
    void MixSound()
    {
        if (!m_bSoundHeld && TestSoundMix(nullptr, 44100 * 40 / 1000) > 0)
            CSoundManager::WaitForPasses(1);
    }
    void HoldSound(bool hold)
    {
        m_bSoundHeld = hold;
    }
    // Passes until the game has played that many seconds (rounded up to whole passes).
    void RunFor(float seconds)
    {
        Pass(int(seconds / 0.04f + 0.999f));
    }
    // Shuts the game down as the entry point does after the loop.
    void Stop()
    {
        if (m_bStarted)
            GameShutdown();
        m_bStarted = false;
    }
    static HWND Hwnd()
    {
        CGameWnd* wnd = CGameApp::GetGameWnd();
        return wnd ? wnd->GetHwnd() : nullptr;
    }

    // ---- Script ----------------------------------------------------------------------------

    // Runs the chunk in the game's script host.
    static void Lua(const std::string& text)
    {
        EXPECT_TRUE(CScriptSystem::AddScript(text.c_str())) << text;
    }
    // A Lua expression's value as text ("nil" for nil).
    static std::string Eval(const std::string& expr)
    {
        Lua("__eval = tostring(" + expr + ")");
        return luaprobe::String(CScriptSystem::GetState(), "__eval");
    }
    static double LuaNumber(const char* name, double fallback = 0.0)
    {
        return luaprobe::Number(CScriptSystem::GetState(), name, fallback);
    }
    static std::vector<std::string> LuaStrings(const char* name)
    {
        return luaprobe::Strings(CScriptSystem::GetState(), name);
    }

    // ---- Frames ----------------------------------------------------------------------------

    // The frame render draws now, without time passing: 1024 x 768 pixels 0xAARRGGBB, top row
    // first; empty when no such frame was presented.
    static std::vector<DWORD> DrawFrame(const std::function<void()>& render)
    {
        CRenderDevice::Clear(3, 0, 1.0f, 0);
        CRenderDevice::BeginScene();
        render();
        CRenderDevice::EndScene();
        CRenderDevice::Present(nullptr);
        std::vector<DWORD> frame;
        UINT w = 0, h = 0;
        EXPECT_TRUE(TestD3DReadFrame(frame, w, h));
        EXPECT_EQ(w, 1024u);
        EXPECT_EQ(h, 768u);
        if (w != 1024u || h != 768u)
            frame.clear();
        return frame;
    }
    // The pixels (without alpha) in which two such frames differ inside a rectangle; 0 when
    // either is empty.
    static int DifferingPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b,
                               const CVec2& origin = CVec2(0.0f, 0.0f),
                               const CVec2& size = CVec2(1024.0f, 768.0f))
    {
        if (a.size() != b.size() || a.empty())
            return 0;
        int n = 0;
        for (int y = int(origin.y); y < int(origin.y + size.y) && y < 768; ++y)
            for (int x = int(origin.x); x < int(origin.x + size.x) && x < 1024; ++x)
                if (x >= 0 && y >= 0 &&
                    ((a[size_t(y) * 1024 + size_t(x)] ^ b[size_t(y) * 1024 + size_t(x)]) & 0xFFFFFFu))
                    ++n;
        return n;
    }

    // ---- Input -----------------------------------------------------------------------------

    // The position is sampled at a frame's end and used in the next update.
    void Move(int x, int y)
    {
        m_X = x;
        m_Y = y;
        TestPushMouseMotionEvent(Hwnd(), x, y);
        Pass(2);
    }
    void Press(int button = 0)
    {
        TestPushMouseButtonEvent(Hwnd(), button, true, m_X, m_Y);
        Pass();
    }
    void Release(int button = 0)
    {
        TestPushMouseButtonEvent(Hwnd(), button, false, m_X, m_Y);
        Pass();
    }
    void Click(int x, int y)
    {
        Move(x, y);
        Press();
        Release();
    }
    void Type(const char* utf8)
    {
        TestPushTextEvent(Hwnd(), utf8);
        Pass();
    }
    // Presses and releases a key by its SDL name ("Escape", "Return").
    void Key(const char* name)
    {
        TestPushKeyEvent(Hwnd(), name, true);
        Pass();
        TestPushKeyEvent(Hwnd(), name, false);
        Pass();
    }

    std::filesystem::path m_Base, m_Data, m_Home, m_Runtime;
    bool m_bStarted = false;
    bool m_bSoundHeld = false;
    int m_X = 0, m_Y = 0;

private:
    void SaveEnv(const char* name, const std::filesystem::path& value)
    {
        const char* old = getenv(name);
        m_SavedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    static void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path m_SavedDir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_SavedEnv;
};
