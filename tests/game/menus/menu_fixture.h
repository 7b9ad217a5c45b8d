/*
 * Runs the real menu objects against files generated for the test, one frame at a time. SetUp
 * writes the windows, font, strings and sounds, starts the services that read them, and creates
 * the application's objects last; TearDown deletes those first. A test queues input with Click,
 * Key or Type and then runs a frame, in which the menu and the open message box read it before
 * EndFrame moves the queues on. Results are read back from the controls, from the voices playing,
 * from the script table "started" and from the calls recorded in fakeapp::Calls().
 */
#pragma once
// Fixture of the menu tests: a render device on a small window, the menu windows written by the
// kit (every control the menus look up, one under the other), strings, sounds and a script
// with "StartGame", and the application's stand-in with its message box, in-game menu and main
// menu. Input goes into the keyboard and mouse queues; a frame ends as the game's does.

#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/gui/ctextctrl.h"
#include "engine/gui/gui_fixture.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundmanager.h"
#include "fakegameapp.h"
#include "game/cdialogbox.h"
#include "game/cgameapp.h"
#include "game/cgamemenu.h"
#include "game/cmainmenu.h"
#include "game/cscriptsystem.h"
#include "game/cvp3localizer.h"
#include "tools/lib/oggwriter.h"
#include "tools/lib/wavwriter.h"

#include <lua.hpp>

#include <string>
#include <vector>

class MenuTest : public GuiTest
{
protected:
    // One control to generate: its kind, which selects the fields Column fills in, and the name
    // the menus look it up by. The name is not owned, so it has to outlive the item; the lists
    // below use string literals.
    struct Item
    {
        uint8_t type;
        const char* name;
    };

    void SetUp() override
    {
        GuiTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before going on without a device.
        if (HasFatalFailure())
            return;
        // The files have to exist before the localizer reads its strings and before CGameApp::Init
        // builds the menus.
        WriteData();
        ASSERT_TRUE(Init());
        ASSERT_TRUE(CVP3Localizer::Initialize("strings.csv"));
        // Known settings for the sliders and check boxes to start from; TearDown clears them
        // again, so a change made by one test does not reach the next.
        CIniConfig::SetValue("snd_volume", 0.7f);
        CIniConfig::SetValue("mus_volume", 0.6f);
        CIniConfig::SetValue("scr_windowed", true);
        CIniConfig::SetValue("game_cursor", true);
        CKeyboard::Initialize();
        // A fixed seed makes the random draws the same on each run.
        CRandom::SetSeed(1234);
        TestSoundSetManual(true);
        CScriptSystem::Init();
        // StartGame only notes its argument, for Started() to read back. Assigning nil to a Lua
        // table adds no entry, so a call with nil would leave no trace here.
        ASSERT_TRUE(CScriptSystem::AddScript(
            "started = {} function StartGame(last) started[#started + 1] = last end"));
        CGameApp::Init();
        CSoundManager::SuspendThread(true);
    }
    void TearDown() override
    {
        // The menus go first, while the script, the strings and the settings they use are still
        // there. The sound thread and the manual sound mode are global, so both are put back for
        // the tests that follow.
        CGameApp::Shutdown();
        CSoundManager::SuspendThread(false);
        TestSoundSetManual(false);
        CScriptSystem::Shutdown();
        CVP3Localizer::Clear();
        CIniConfig::Clear();
        CKeyboard::Flush();
        GuiTest::TearDown();
    }

    // Controls of a window one under the other, each 0.6 wide and 0.05 high, 0.06 apart.
    static std::vector<vp3tools::WndControl> Column(const std::vector<Item>& items)
    {
        std::vector<vp3tools::WndControl> out;
        // Control i starts at 0.01 + 0.06 * i, which leaves a gap of 0.01 between neighbours, so a
        // click at one centre cannot hit the next. The longest window, the player page, has 17
        // controls: the last starts at 0.97 and its centre, 0.995, is still inside the window. One
        // more would have its centre below the edge.
        float y = 0.01f;
        for (const Item& item : items)
        {
            vp3tools::WndControl c = Control(item.type, item.name, 0.2f, y, 0.6f, 0.05f);
            y += 0.06f;
            switch (item.type)
            {
            case vp3tools::WND_IMAGE:
                c.sheet = "pics";
                // Images end at x = 0.1, left of the other controls, which begin at 0.2, so they
                // never lie under a click meant for one of those.
                c.x = 0.0f, c.width = 0.1f;
                break;
            case vp3tools::WND_IMAGE_BUTTON:
                // Each button state has its own frame, and the frames of "pics" differ in colour,
                // so the state can be told from the drawn pixels.
                c.sheet = "pics", c.frame = 0, c.hoverFrame = 1, c.pressedFrame = 2, c.disabledFrame = 3;
                break;
            case vp3tools::WND_TEXT:
            case vp3tools::WND_TEXT_BUTTON:
                // A placeholder: a control that still reads "AB" was not given a text by its menu.
                c.font = "small", c.text = u"AB";
                break;
            case vp3tools::WND_CHECK_BOX:
                c.sheet = "pics", c.uncheckedFrame = 0, c.checkedFrame = 1, c.disabledFrame = 2;
                break;
            case vp3tools::WND_SLIDER:
                c.sheet = "pics", c.trackFrame = 3, c.thumbFrames = {0, 1, 2, 3};
                break;
            }
            out.push_back(c);
        }
        return out;
    }
    // Puts the six controls shared by the main menu's pages before the page's own. The own ones
    // therefore begin at the seventh place, y = 0.01 + 6 * 0.06 = 0.37.
    static std::vector<Item> PageItems(std::vector<Item> own)
    {
        std::vector<Item> items = {
            {vp3tools::WND_IMAGE, "background_l"}, {vp3tools::WND_IMAGE, "lightning_1"},
            {vp3tools::WND_IMAGE, "lightning_2"},  {vp3tools::WND_IMAGE, "lightning_3"},
            {vp3tools::WND_IMAGE, "lightning_4"},  {vp3tools::WND_TEXT, "$(MENU_WELCOME)"}};
        items.insert(items.end(), own.begin(), own.end());
        return items;
    }
    void WriteData()
    {
        using namespace vp3tools;
        WriteSolidSheet("pics", {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u});
        WriteSmallFont("small");
        WriteWnd("messagebox.wnd", Column({{WND_TEXT, "$(MB_TEXT)"},
                                           {WND_IMAGE_BUTTON, "mb_btn_ok2"},
                                           {WND_IMAGE_BUTTON, "mb_btn_ok"},
                                           {WND_IMAGE_BUTTON, "mb_btn_cancel"},
                                           {WND_IMAGE_BUTTON, "mb_btn_yes"},
                                           {WND_IMAGE_BUTTON, "mb_btn_no"},
                                           {WND_IMAGE_BUTTON, "mb_btn_restart"},
                                           {WND_IMAGE_BUTTON, "mb_btn_trophy"}}));
        // Shared by the in-game menu and the options page, which differ in the buttons added after
        // it: "btn_close" is an image button in the first and a text button in the second.
        const std::vector<Item> settings = {{WND_TEXT, "$(SOUND)"},         {WND_TEXT, "$(MUSIC)"},
                                            {WND_TEXT, "$(FULL_SCREEN)"},   {WND_TEXT, "$(GAME_CURSOR)"},
                                            {WND_SLIDER, "sound_volume"},   {WND_SLIDER, "music_volume"},
                                            {WND_CHECK_BOX, "full_screen"}, {WND_CHECK_BOX, "game_cursor"}};
        std::vector<Item> gameMenu = settings;
        gameMenu.push_back({WND_IMAGE_BUTTON, "btn_close"});
        gameMenu.push_back({WND_IMAGE_BUTTON, "btn_mainmenu"});
        WriteWnd("game_menu.wnd", Column(gameMenu));
        WriteWnd("menu_title.wnd", Column(PageItems({{WND_IMAGE_BUTTON, "btn_play"},
                                                     {WND_IMAGE_BUTTON, "btn_options"},
                                                     {WND_IMAGE_BUTTON, "btn_change_player"},
                                                     {WND_IMAGE_BUTTON, "btn_trophies"},
                                                     {WND_IMAGE_BUTTON, "btn_credits"},
                                                     {WND_IMAGE_BUTTON, "btn_exit"}})));
        std::vector<Item> options = settings;
        options.push_back({WND_TEXT_BUTTON, "btn_close"});
        options.push_back({WND_TEXT_BUTTON, "btn_change_player"});
        WriteWnd("menu_options.wnd", Column(PageItems(options)));
        WriteWnd("menu_change_player.wnd", Column(PageItems({{WND_TEXT, "$(PLAYERS)"},
                                                             {WND_TEXT_BUTTON, "player1"},
                                                             {WND_TEXT_BUTTON, "player2"},
                                                             {WND_TEXT_BUTTON, "player3"},
                                                             {WND_TEXT_BUTTON, "player4"},
                                                             {WND_TEXT_BUTTON, "player5"},
                                                             {WND_TEXT_BUTTON, "player6"},
                                                             {WND_TEXT_BUTTON, "btn_new_user"},
                                                             {WND_TEXT_BUTTON, "btn_delete_user"},
                                                             {WND_TEXT_BUTTON, "btn_close"},
                                                             {WND_TEXT_BUTTON, "btn_change_player"}})));
        WriteWnd("menu_credits.wnd", Column(PageItems({{WND_TEXT, "$(TITLE)"},
                                                       {WND_TEXT, "$(CREDITS_1)"},
                                                       {WND_TEXT, "$(CREDITS_2)"},
                                                       {WND_TEXT_BUTTON, "btn_ok"}})));
        // Over the lower half of the player page, so a click on it lands on page lines too.
        std::vector<WndControl> newName = Column({{WND_TEXT, "$(TEXT)"},
                                                  {WND_TEXT, "user_name"},
                                                  {WND_TEXT_BUTTON, "btn_ok"},
                                                  {WND_TEXT_BUTTON, "btn_cancel"}});
        // The shift is exactly seven rows (7 * 0.06), so these controls cover rows of the player
        // page: "$(TEXT)" lies on "player1" at y = 0.43, "btn_ok" on "player3" at 0.55 and
        // "btn_cancel" on "player4" at 0.61. Changing the page's order or the row height changes
        // these pairs.
        for (WndControl& c : newName)
            c.y += 0.42f;
        WriteWnd("menu_new_user_name.wnd", newName);
        WriteFile("strings.csv", "mb_text_exit;Quit the game?\n"
                                 "mb_text_delete_user;Delete $(PLAYER_NAME)?\n"
                                 "mb_text_restart_game;Start again?\n"
                                 "mb_text_new_user;Your name:\n"
                                 "menu_sound;Sound\nmenu_music;Music\nmenu_fullscreen;Full screen\n"
                                 "menu_gamecursor;Game cursor\nmenu_welcome;Hello, $(PLAYER_NAME)!\n"
                                 "menu_players;Players\nmb_credits_title;Credits\nmb_credits_1;One\n"
                                 "mb_credits_2;Two\n");
        // A tenth of a second of stereo: 4410 frames at 44100 Hz, or 8820 samples. The Ogg writer
        // is given the frames, the WAV writer the bytes, 8820 * 2 = 17640.
        std::vector<int16_t> silence(4410 * 2, 0);
        WriteFile("button.ogg", EncodeOggVorbis(2, 44100, silence.data(), 4410));
        WriteFile("10.ogg", EncodeOggVorbis(2, 44100, silence.data(), 4410));
        WriteFile("thunder.wav", WriteWav(2, 44100, 16, silence.data(), silence.size() * 2));
    }

    // Playing voices of a sound; the voices are stopped afterwards, so each call counts what
    // started since the last one.
    static uint32_t Playing(const char* name)
    {
        // A sound the manager does not have also gives 0, so a zero alone does not prove that the
        // name is right.
        CSound* sound = CGameApp::GetSoundManager()->GetSound(name);
        if (!sound)
            return 0;
        const uint32_t n = sound->GetPlayingCount();
        sound->KillInstances();
        return n;
    }
    static uint32_t Clicks() { return Playing("button.ogg"); }

    // Has to come last in a frame, after the menus have read the input queued for it.
    static void EndFrame()
    {
        CMouse::Update();
        CKeyboard::Update();
    }
    // One frame of the main menu state: the menu, then the message box while it is open.
    static void MenuFrame(float dt = 0.02f)
    {
        // The menu goes first, and the box's state is read only afterwards, so a box opened by the
        // menu is already updated in this same frame. What the box does in its own update reaches
        // the menu in the next one, so an answer takes a second frame to have its effect.
        CGameApp::GetMainMenu()->Update(dt);
        CDialogBox* box = CGameApp::GetMessageBox();
        if (box->IsActive())
            box->Update(dt);
        EndFrame();
    }
    // The cursor over the centre of a control of the window.
    void Hover(const CGuiWindow* window, const char* name)
    {
        const CCtrl* c = window->FindControl(name);
        ASSERT_NE(c, nullptr) << name;
        CVec2 a;
        c->GetAbsolutePosition(a);
        // GetSize is called through a non-const pointer; the size is only read. A control at (0.2,
        // 0.37) of 0.6 by 0.05 gets the cursor at (0.5, 0.395).
        CCtrl* mutableCtrl = const_cast<CCtrl*>(c);
        MoveTo(a.x + mutableCtrl->GetSize()->x * 0.5f, a.y + mutableCtrl->GetSize()->y * 0.5f);
    }
    // A click on the control, delivered in the next frame that frame() runs.
    template <class F> void Click(const CGuiWindow* window, const char* name, F frame)
    {
        // The move, the press and the release are all queued before the single frame, which
        // therefore has the whole click to handle.
        Hover(window, name);
        Press();
        Release();
        frame();
    }
    // The key goes down and up before the frame runs, so it is no longer held in the next one.
    template <class F> static void Key(uint8_t key, F frame)
    {
        CKeyboard::OnKeyDown(key);
        CKeyboard::OnKeyUp(key);
        frame();
    }
    // Only queues the characters, one per UTF-16 unit; the caller runs a frame for the menus to
    // take them.
    static void Type(const std::u16string& text)
    {
        for (char16_t ch : text)
            CKeyboard::OnChar(ch);
    }

    static std::u16string Text(const CGuiWindow* window, const char* name)
    {
        const CTextCtrl* t = window->FindControlAs<CTextCtrl>(name);
        // The marker sets a missing text control apart from one whose text is empty.
        return t ? std::u16string(t->GetText()) : u"<missing>";
    }
    static bool Hidden(const CGuiWindow* window, const char* name)
    {
        // The control has to exist: the result of the lookup is used without a check, here and in
        // Disabled.
        return window->FindControl(name)->IsFlagSet(CCtrl::FLAG_HIDDEN);
    }
    static bool Disabled(const CGuiWindow* window, const char* name)
    {
        return window->FindControl(name)->IsFlagSet(CCtrl::FLAG_DISABLED);
    }
    // The values the script's StartGame was called with, in order.
    static std::vector<std::string> Started()
    {
        lua_State* L = CScriptSystem::GetState();
        std::vector<std::string> out;
        // The table stays on the Lua stack during the loop, with the entry read above it at -1.
        // Each path pops its entry and the last pop removes the table, so the stack ends as high
        // as it began.
        lua_getglobal(L, "started");
        for (int i = 1;; i++)
        {
            lua_rawgeti(L, -1, i);
            // Lua arrays start at 1, and the first nil marks the end.
            if (lua_isnil(L, -1))
            {
                lua_pop(L, 1);
                break;
            }
            // Entries have to be strings or numbers, as lua_tostring gives null for other types. A
            // number is converted in the stack's copy, not in the table.
            out.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
    static void AddPlayers(const std::vector<std::u16string>& names, uint32_t current = 0)
    {
        for (const std::u16string& n : names)
            CGameApp::AddPlayer(n.c_str());
        // Set after the players are added, to an index in the whole table; one beyond its end
        // leaves the current player as it was.
        CGameApp::SetCurrentPlayer(current);
        // Drops the "AddPlayer" records made above, so the test sees only what the menus call.
        fakeapp::Calls().clear();
    }
    static std::vector<std::u16string> PlayerNames()
    {
        std::vector<std::u16string> out;
        for (uint32_t i = 0; i < CGameApp::GetMaxPlayers(); i++)
            if (!CGameApp::GetPlayers()[i].IsEmpty())
                out.emplace_back(CGameApp::GetPlayers()[i].GetName());
        return out;
    }
};
