// The game application running: logos, scene switches to names without a scene, misclicks,
// the windowed/full-screen switch and the recovery of a lost device.
#include "engine/ecore/ciniconfig.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cguiwindow.h"
#include "game/cdialogbox.h"
#include "game/cgamecursor.h"
#include "game/cgamemenu.h"
#include "game/chinteffect.h"
#include "game/cmainmenu.h"
#include "game/cvp3location.h"
#include "game/cvp3localizer.h"
#include "game/locations/scenetable.h"
#include "scene_fixture.h"
#include "support/gamefixture.h"
#include "support/logcapture.h"

#include <cstring>

namespace
{
// Drives the whole application through its static CGameApp interface: each test writes its data,
// calls Start, advances the game with passes, mouse and keys, then reads back the state, the saved
// files, the log or the recorded Direct3D calls. Data has to be in place before Start, and time
// moves on only with passes, so waits are counted in passes. The first fixture runs on minimal
// written data and can make Direct3D calls fail. Two fixtures run on the demo data and are built
// only with VP3_DEMO_DIR. The last one writes its own scene scripts to switch scenes in the middle
// of a load.
class GameAppTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        WriteMinimalData();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT never reaches its own clearing call, so refusals
        // are dropped here, before the base fixture shuts the game down.
        TestD3DRefuseClear();
        GameTest::TearDown();
    }
    // Alpha is the top byte of the 32-bit colour. The slot must hold a picture: an empty one gives
    // a null pointer, which is not checked here.
    static uint8_t LogoAlpha(int i) { return uint8_t(CGameApp::GetLogo(i)->GetColor().value >> 24); }
    static CVec2 LogoSize(int i) { return CGameApp::GetLogo(i)->GetSize(); }
    // Passes until the logo clock reaches t (it moves 0.04 s a pass).
    void LogoTimeTo(float t)
    {
        // The 0.02 is half a pass, so the loop stops at the pass nearest to t. For t = 0.52 it
        // goes on at 0.48 (0.50 < 0.52) and stops at 0.52. The state check ends the loop if the
        // logos run out before t is reached.
        while (CGameApp::GetLogoTime() + 0.02f < t && CGameApp::GetState() == CGameApp::STATE_LOGOS)
            Pass();
    }
    int PresentsIn(int passes)
    {
        TestD3DCallLogEnable(true);
        // Takes and drops what was logged earlier, so that the count covers these passes only.
        TestD3DCallLogTake();
        Pass(passes);
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this
        // counts the lines that begin with "Present"; each adds 1.
        for (const std::string& line : TestD3DCallLogTake())
            n += line.rfind("Present", 0) == 0;
        TestD3DCallLogEnable(false);
        return n;
    }
};

TEST_F(GameAppTest, LogosShowInNameOrderFiveSecondsEachWithFades)
{
    // The files are written out of order and with different widths, so the width alone tells which
    // file landed in which slot: 32 is a.jpg, 128 is ab.jpg, 64 is b.jpg.
    WriteLogo("b.jpg", 64, 32);
    WriteLogo("a.jpg", 32, 32);
    WriteLogo("ab.jpg", 128, 64);
    WriteLogo("c.jpg", 16, 16, false); // listed, but not in the data folder
    ASSERT_TRUE(Start());
    ASSERT_EQ(CGameApp::GetLogoCount(), 4);
    // Byte-wise order, a prefix first: a, ab, b, c.
    EXPECT_EQ(LogoSize(0).x, 32.0f);
    EXPECT_EQ(LogoSize(1).x, 128.0f);
    EXPECT_EQ(LogoSize(2).x, 64.0f);
    EXPECT_EQ(CGameApp::GetLogo(3), nullptr); // its picture failed: an empty slot
    // Slot 1 is the 128 x 64 picture: 512 is the middle of a screen 1024 wide, and the hot point
    // of 32 below is half of the picture's height.
    EXPECT_EQ(CGameApp::GetLogo(1)->GetPosition().x, 512.0f);
    EXPECT_EQ(CGameApp::GetLogo(1)->GetHotPoint().y, 32.0f); // centred on the screen

    // Fading in over the first 0.5 s, opaque between, fading out over the last 0.5 s.
    uint8_t last = 0;
    // Alpha must grow strictly from sample to sample, and since last starts at 0, the logo must
    // already be partly visible at 0.1 s.
    for (float t : {0.1f, 0.2f, 0.3f, 0.4f})
    {
        LogoTimeTo(t);
        EXPECT_GT(LogoAlpha(0), last) << t;
        last = LogoAlpha(0);
    }
    // 0.52 s is 13 passes, just after the fade-in ends at 0.5 s; 4.48 s is 112 passes, just before
    // the fade-out starts at 4.5 s.
    LogoTimeTo(0.52f);
    EXPECT_EQ(LogoAlpha(0), 255);
    LogoTimeTo(4.48f);
    EXPECT_EQ(LogoAlpha(0), 255);
    LogoTimeTo(4.6f);
    uint8_t fading = LogoAlpha(0);
    EXPECT_LT(fading, 255);
    LogoTimeTo(4.9f);
    EXPECT_LT(LogoAlpha(0), fading);
    LogoTimeTo(5.1f);
    EXPECT_LT(LogoAlpha(1), 128); // the next one fades in

    // The empty slot still takes its 5 s: the main menu comes at 20 s.
    LogoTimeTo(19.9f);
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOGOS));
    // Four passes add 0.16 s, which carries the clock from about 19.9 s over the 20 s mark of four
    // slots at 5 s each.
    Pass(4);
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_EQ(CGameApp::GetLogo(0), nullptr); // the logos are gone with their state
}

TEST_F(GameAppTest, ReleasingTheLeftButtonSkipsToTheNextLogoAndPastTheLast)
{
    WriteLogo("one.jpg", 32, 32);
    WriteLogo("two.jpg", 64, 64);
    ASSERT_TRUE(Start());
    // Three passes are about 0.12 s, so the click comes early in the first logo and the jump to 5
    // s can't be mistaken for time that simply passed.
    Pass(3);
    Move(100, 100);
    Press();
    EXPECT_LT(CGameApp::GetLogoTime(), 0.5f); // a press alone does nothing
    Release();
    // The release lands at the start of the next logo, at alpha 0.
    EXPECT_NEAR(CGameApp::GetLogoTime(), 5.0f, 0.05f);
    // One pass into the fade is 0.04 of 0.5 s, about 20 of 255 if the fade is even, so 30 leaves a
    // little room.
    EXPECT_LT(LogoAlpha(1), 30);
    Press();
    Release();
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
}

TEST_F(GameAppTest, OnlyTheFirstEightLogosAreShown)
{
    // Nine files, one more than the limit, so the count of 8 below comes from the cap and not from
    // the number of files.
    for (char c = '1'; c <= '9'; ++c)
        WriteLogo(std::string("logo") + c + ".jpg", 16, 16);
    WriteData("not_a_logo.png", "x");
    ASSERT_TRUE(Start());
    EXPECT_EQ(CGameApp::GetLogoCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(CGameApp::GetLogo(i), nullptr) << i;
}

TEST_F(GameAppTest, ANameWithoutASceneGoesToTheMainMenuAndWritesNoPlayersFile)
{
    ASSERT_TRUE(Start());
    Pass();
    // "LOC01" differs from a scene of the table only in case, so it checks that names are matched
    // case-sensitively.
    std::vector<std::string> names = {"loc31", "", "LOC01"};
    // An entry of the table whose scene object does not exist yet behaves the same.
    for (int i = 0; i < CGameApp::SCENE_COUNT; ++i)
        if (!CGameApp::GetScene(i))
        {
            // One missing scene is enough. If every scene object exists, nothing is added and the
            // fixed names run alone.
            names.push_back(g_SceneTable[i].pszName);
            break;
        }
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        // From the second name on, the main menu is already the current state, so only a growing
        // counter shows that a switch really took place.
        const uint32_t changes = CGameApp::GetSceneChangeCount();
        CGameApp::StartLocation(name.c_str());
        EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
        EXPECT_EQ(CGameApp::GetCurrentLocation(), nullptr);
        EXPECT_GT(CGameApp::GetSceneChangeCount(), changes);
        EXPECT_EQ(CGameApp::GetCurrentLoadingScreen(), CGameApp::GetLoadingScreen(0));
        EXPECT_TRUE(log.Contains("CGameApp::StartLocation: ")) << "a line names the failure";
        EXPECT_FALSE(std::filesystem::exists(SaveFile("vp3.sav")));
        Pass();
    }
}

TEST_F(GameAppTest, LoadingScreenGroupsFollowTheSceneTable)
{
    struct Case
    {
        const char* name;
        uint32_t group;
    };
    const Case cases[] = {{"loc01", 1}, {"com04", 1}, {"loc18", 1}, {"loc16", 2}, {"com02", 2}, {"loc25", 3},
                          {"com06", 3}, {"loc30", 4}, {"loc31", 0}, {"Loc01", 0}, {nullptr, 0}};
    // Streaming a null char pointer is undefined behaviour, so the null case prints a word
    // instead.
    for (const Case& c : cases)
        EXPECT_EQ(GetLoadingGroup(c.name), c.group) << (c.name ? c.name : "null");
    // The sequence: 24 distinct names, com01 first.
    ASSERT_EQ(g_iSceneTableSize, CGameApp::SCENE_COUNT);
    EXPECT_STREQ(g_SceneTable[0].pszName, "com01");
    // Compares each pair once by starting j after i; for 24 names that is 276 comparisons.
    for (int i = 0; i < g_iSceneTableSize; ++i)
        for (int j = i + 1; j < g_iSceneTableSize; ++j)
            EXPECT_STRNE(g_SceneTable[i].pszName, g_SceneTable[j].pszName);
}

TEST_F(GameAppTest, FinishGameMarksTheCurrentPlayerWithoutWritingTheFile)
{
    ASSERT_TRUE(Start());
    Pass();
    // Set to a late scene first, so that the "com01" found below can only come from FinishGame.
    CGameApp::GetCurrentPlayer()->SetLastLocation("loc30");
    CGameApp::FinishGame();
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_STREQ(CGameApp::GetCurrentPlayer()->GetLastLocation(), "com01");
    EXPECT_TRUE(CGameApp::GetCurrentPlayer()->IsFinished());
    EXPECT_FALSE(std::filesystem::exists(SaveFile("vp3.sav")));
}

TEST_F(GameAppTest, TheFifthMisclickInARowStartsThePenaltyAndCountsAgainFromZero)
{
    ASSERT_TRUE(Start());
    Pass();
    CGameCursor* cursor = CGameApp::GetCursor();
    for (int i = 1; i <= 4; ++i)
    {
        CGameApp::IncrementMisclicks();
        EXPECT_EQ(CGameApp::GetMisclicks(), i);
        EXPECT_FALSE(cursor->IsPenaltyRunning());
    }
    // Four misclicks, a reset and four more make eight in all without a penalty: the limit applies
    // to the count since the last reset, not to the total.
    CGameApp::ResetMisclicks();
    for (int i = 0; i < 4; ++i)
        CGameApp::IncrementMisclicks();
    EXPECT_FALSE(cursor->IsPenaltyRunning());
    CGameApp::IncrementMisclicks();
    EXPECT_TRUE(cursor->IsPenaltyRunning());
    EXPECT_EQ(CGameApp::GetMisclicks(), 0);
}

TEST_F(GameAppTest, SwitchingTheModeRecreatesWindowAndDevice)
{
    ASSERT_TRUE(Start());
    Pass();
    // The old handle is kept to show that the window itself was replaced and not just restyled.
    HWND before = Hwnd();
    CGameApp::SetWindowed(false);
    EXPECT_NE(Hwnd(), before);
    EXPECT_TRUE(CRenderDevice::IsInitialized());
    EXPECT_FALSE(CIniConfig::GetBool("scr_windowed"));
    EXPECT_EQ(PresentsIn(3), 3); // the new window is active and draws
    CGameApp::SetWindowed(true);
    EXPECT_TRUE(CIniConfig::GetBool("scr_windowed"));
    EXPECT_EQ(PresentsIn(2), 2);
}

TEST_F(GameAppTest, AModeThatFailsFallsBackToTheOtherOnceAndBothFailingQuits)
{
    ASSERT_TRUE(Start()); // windowed
    Pass();
    // A single refusal is used up by the full-screen attempt, so the fallback to windowed mode
    // succeeds.
    TestD3DRefuse("Direct3DCreate8", 1);
    CGameApp::SetWindowed(false);
    EXPECT_TRUE(CRenderDevice::IsInitialized());
    EXPECT_TRUE(CIniConfig::GetBool("scr_windowed")); // the other mode took over
    EXPECT_FALSE(CGameApp::IsQuitRequested());

    // Two refusals cover both the requested mode and the fallback, which leaves no device and
    // makes the game quit.
    TestD3DRefuse("Direct3DCreate8", 2);
    // Empties the list of shown boxes, so that the two counted below belong to this switch alone.
    TestMessageBoxTake();
    CGameApp::SetWindowed(false);
    EXPECT_FALSE(CRenderDevice::IsInitialized());
    EXPECT_TRUE(CGameApp::IsQuitRequested());
    EXPECT_TRUE(CIniConfig::GetBool("scr_windowed")); // what worked last
    EXPECT_EQ(TestMessageBoxTake().size(), 2u);       // one try each, no more
    Pass(3);
    EXPECT_FALSE(GameIsRunning());
    Stop();
    std::vector<uint8_t> ini = ReadBytes(SaveFile("game.ini"));
    // The tab before the equals sign is part of the text looked for, so a change in how the ini
    // file is laid out breaks this check.
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("scr_windowed\t= true"), std::string::npos);
}

TEST_F(GameAppTest, DrawingResumesWhenADeviceComesBackAfterAFailedRecovery)
{
    ASSERT_TRUE(Start());
    Pass();
    TestMessageBoxTake();
    LogCapture log;
    // With -1 the call is refused until the refusals are cleared. Both ways back, resetting the
    // device and creating a new one, have to be closed to keep recovery failing.
    TestD3DRefuse("Reset", -1);
    TestD3DRefuse("CreateDevice", -1);
    TestD3DMakeLost(1000);
    EXPECT_EQ(PresentsIn(1), 1); // the present that finds the device lost
    EXPECT_EQ(PresentsIn(100), 0);
    EXPECT_FALSE(CRenderDevice::IsInitialized());
    // Tried again at most once a second, and the player told once.
    const int tries = log.Count("CRenderDevice::RestoreLostDevice: failed to create the Direct3D device");
    // A hundred passes of 0.04 s are about 4 s, so one try a second gives around five. The bounds
    // catch both a single try that is never repeated and a try on every pass.
    EXPECT_GE(tries, 2);
    EXPECT_LE(tries, 6);
    EXPECT_EQ(TestMessageBoxTake().size(), 1u);

    TestD3DRefuseClear();
    // Thirty passes are about 1.2 s, a little more than the one-second wait between tries, so at
    // least one try falls after the refusals are gone.
    Pass(30); // within a second
    EXPECT_TRUE(CRenderDevice::IsInitialized());
    EXPECT_EQ(PresentsIn(2), 2);
}
} // namespace

#ifdef VP3_DEMO_DIR
namespace
{
// On the demo data, which has the message box's window.
class ExitQuestionTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        UseDemoData();
        ASSERT_TRUE(Start());
        Pass();
    }
    static CDialogBox* Box() { return CGameApp::GetMessageBox(); }
    // A string can't be built from a null pointer, so a box without text yields an empty string.
    static std::u16string BoxText() { return Box()->GetText() ? Box()->GetText() : u""; }
    static std::u16string ExitText() { return CVP3Localizer::Get("mb_text_exit"); }
};

TEST_F(ExitQuestionTest, DuringTheLogosTheExitQuestionCannotOpen)
{
    ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOGOS));
    // SendMessageW returns only after the window has handled the message, so the box is already
    // open on the next line; it takes a pass of the logo state to close it again.
    SendMessageW(Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Box()->IsActive());
    Pass();
    EXPECT_FALSE(Box()->IsActive());
    EXPECT_TRUE(GameIsRunning());
}

TEST_F(ExitQuestionTest, ClosingTheWindowAsksOnceAndTheAnswersDoWhatTheySay)
{
    Click(60, 720); // past the logo
    ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    ASSERT_FALSE(Box()->IsActive());
    EXPECT_EQ(SendMessageW(Hwnd(), WM_CLOSE, 0, 0), 0);
    ASSERT_TRUE(Box()->IsActive());
    EXPECT_EQ(BoxText(), ExitText());
    // A second close while the box is shown changes nothing.
    Box()->Setup(u"Another question", CDialogBox::MODE_OK);
    // The text set just above serves as a marker: if this close set the box up again, the exit
    // question would replace it.
    SendMessageW(Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(BoxText(), u"Another question");

    struct Case
    {
        const char* what;
        bool exitText;
        const char* pressed;
        bool stillOpen, quits;
    };
    // The "yes" row has to stay last: it requests the quit and writes the players file, and the
    // rows before it expect neither. It also leaves the box open, unlike "no".
    const Case cases[] = {
        {"nothing pressed", true, nullptr, true, false},
        {"another button", true, "mb_btn_ok", true, false},
        {"yes to another question", false, "mb_btn_yes", true, false},
        {"no", true, "mb_btn_no", false, false},
        {"yes", true, "mb_btn_yes", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The box is set up and opened afresh for each row, since the "no" row closes it. The text
        // matters too: "yes" quits only while the exit question is the one shown.
        Box()->Setup(c.exitText ? CVP3Localizer::Get("mb_text_exit") : u"Another question",
                     CDialogBox::MODE_YES_NO);
        Box()->SetActive(true);
        CGameApp::ProcessExitQuestion(c.pressed);
        EXPECT_EQ(Box()->IsActive(), c.stillOpen);
        EXPECT_EQ(CGameApp::IsQuitRequested(), c.quits);
        EXPECT_EQ(std::filesystem::exists(SaveFile("vp3.sav")), c.quits); // the quit saves the players
    }
    Pass();
    GamePumpMessages();
    EXPECT_FALSE(GameIsRunning());
}

TEST_F(ExitQuestionTest, WhileTheBoxIsOpenTheCursorIsAPlainPointer)
{
    Click(60, 720);
    CGameCursor* cursor = CGameApp::GetCursor();
    cursor->SetMode(CGameCursor::MODE_QUESTION);
    SendMessageW(Hwnd(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(Box()->IsActive());

    // With the game's own cursor switched off, the system cursor is used, and GetCursor can read
    // that back.
    CGameApp::SetGameCursor(false);
    cursor->Render();
    // Windows shares its predefined cursors, so loading one again gives the same handle and the
    // handles can be compared directly.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
    Box()->SetActive(false);
    // The mode was not set again, so the question cursor returning here shows that the open box
    // only overrides the mode and does not change it.
    cursor->Render();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32651)));
}
} // namespace
#endif

#ifdef VP3_DEMO_DIR
namespace
{
class SceneSwitchAppTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        UseDemoData();
        ASSERT_TRUE(Start());
        Pass();
        Click(60, 720); // past the logo
    }
};

TEST_F(SceneSwitchAppTest, EnteringASceneShowsItsGroupsScreenLoadsItSavesAndStartsIt)
{
    struct Case
    {
        const char* name;
        int group;
    };
    // Each scene belongs to another group than the one before, so a loading screen left over from
    // the previous switch would fail the check.
    const Case cases[] = {{"loc19", 3}, {"loc09", 2}, {"loc26", 4}, {"loc01", 1}};
    CVP3Location* before = nullptr;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each scene ties any failure line found below to that scene's own
        // loading.
        LogCapture log;
        CGameApp::StartLocation(c.name);
        EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));
        ASSERT_NE(CGameApp::GetCurrentLocation(), nullptr);
        EXPECT_STREQ(CGameApp::GetCurrentLocation()->GetName(), c.name);
        EXPECT_NE(CGameApp::GetCurrentLocation(), before);
        EXPECT_EQ(CGameApp::GetCurrentLoadingScreen(), CGameApp::GetLoadingScreen(c.group));
        EXPECT_TRUE(CGameApp::GetCurrentLoadingScreen()->IsActive());
        EXPECT_STREQ(CGameApp::GetCurrentPlayer()->GetLastLocation(), c.name);
        EXPECT_EQ(SavedLocation(), c.name);                      // written at the start
        EXPECT_EQ(CGameApp::GetMainMenu()->GetTitle(), nullptr); // its pages went
        for (const std::string& line : log.Lines())
            for (const char* bad : {"failed to", "can't find", "error during execution", "not found"})
                EXPECT_EQ(line.find(bad), std::string::npos) << line;
        before = CGameApp::GetCurrentLocation();
        Pass(3);
    }

    // Back to the main menu: the scene stays current, unloaded; the cursor is plain again.
    CGameApp::GetCursor()->SetMode(CGameCursor::MODE_COGWHEEL);
    CGameApp::GoToMainMenu();
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_EQ(CGameApp::GetCurrentLocation(), before);
    EXPECT_EQ(CGameApp::GetCursor()->GetMode(), uint32_t(CGameCursor::MODE_NORMAL));
    EXPECT_EQ(CGameApp::GetCurrentLoadingScreen(), CGameApp::GetLoadingScreen(0));
    // The title page was null while a scene was running, so the menu has to load its pages again
    // on the way back.
    EXPECT_NE(CGameApp::GetMainMenu()->GetTitle(), nullptr);
    Pass(3);
}

TEST_F(SceneSwitchAppTest, EscapeOpensTheInGameMenuWhichThenRunsAlone)
{
    CGameApp::StartLocation("loc03");
    Pass(3);
    CGameMenu* menu = CGameApp::GetGameMenu();
    // Escape also closes an open menu, so the test must know that it starts closed.
    ASSERT_FALSE(menu->IsActive());
    Key("Escape");
    EXPECT_TRUE(menu->IsActive());
    // While the menu is open, the hint (and with it every location update) stands still.
    CGameApp::GetHintEffect()->Show(CVec2(100.0f, 100.0f), nullptr);
    const float left = CGameApp::GetHintEffect()->GetTimeLeft();
    Pass(5);
    // Exact equality of floats is intended: a single update would already have taken some time off
    // the hint.
    EXPECT_EQ(CGameApp::GetHintEffect()->GetTimeLeft(), left);
    menu->SetActive(false);
    Pass(5);
    EXPECT_LT(CGameApp::GetHintEffect()->GetTimeLeft(), left);
}
} // namespace
#endif

// A scene whose script switches the scene from its own lines, as it is loaded: the switch wins
// and the scene left behind loads nothing more (no windows, no item table over the new scene's).
class ScriptSwitchAtLoadTest : public SceneTest
{
protected:
    // Looks a scene up by name, skipping slots without an object; the result is null when no scene
    // has that name, so callers check it before use.
    static CVP3Location* Scene(const char* name)
    {
        for (int i = 0; i < CGameApp::SCENE_COUNT; ++i)
            if (CGameApp::GetScene(i) && std::strcmp(CGameApp::GetScene(i)->GetName(), name) == 0)
                return CGameApp::GetScene(i);
        return nullptr;
    }
};

TEST_F(ScriptSwitchAtLoadTest, TheSwitchWinsAndTheSceneLeftLoadsNothingMore)
{
    WriteMinimalData();
    for (const char* screen :
         {"loading_screen", "loading_screen_1", "loading_screen_2", "loading_screen_3", "loading_screen_4"})
        WriteData(std::string(screen) + ".wnd", vp3tools::WriteWnd(vp3tools::WndDesc{}));
    WriteInventoryWindow();
    // Counts its own starts in a Lua global; "or 0" covers the first call, when the global is
    // still nil.
    WriteData("loc05.lua", "function loc05_Start() STARTED = (STARTED or 0) + 1 end\n");
    WriteData("loc05.wnd", vp3tools::WriteWnd(vp3tools::WndDesc{}));
    // One item here against two in each switching scene, so the record count at the end tells
    // whose table was loaded last.
    WriteItemTable("loc05", {"mold;1;Mold"}, 32);
    // A host of the shared shape, one with its own load steps, and a comics page.
    const char* const switching[] = {"loc03", "loc01", "com01"};
    for (const char* scene : switching)
    {
        // The call stands outside any function, so it runs while the script is being loaded,
        // inside the outer StartLocation and before that scene is complete.
        WriteData(std::string(scene) + ".lua", "StartLocation('loc05')\n");
        WriteData(std::string(scene) + ".wnd", vp3tools::WriteWnd(vp3tools::WndDesc{}));
        WriteItemTable(scene, {"pipe;1;Pipe", "rope;1;Rope"}, 32);
    }
    ASSERT_TRUE(Start());
    Pass();
    for (const char* scene : switching)
    {
        SCOPED_TRACE(scene);
        // Moves away from loc05, where the previous round ended, so that each round enters it
        // again from another scene.
        CGameApp::StartLocation("loc07");
        Pass();
        // Clears the count of the previous round; without this the second round could read 2
        // although loc05 started once.
        Lua("STARTED = 0");
        CGameApp::StartLocation(scene);
        ASSERT_NE(CGameApp::GetCurrentLocation(), nullptr);
        EXPECT_STREQ(CGameApp::GetCurrentLocation()->GetName(), "loc05");
        EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOCATION));
        EXPECT_EQ(Eval("STARTED"), "1") << "the scene switched to starts once";
        ASSERT_NE(Scene(scene), nullptr);
        // A window file was written for this scene, so a null window means that loading stopped at
        // the switch, not that there was nothing to load.
        EXPECT_EQ(Scene(scene)->GetSceneWindow(), nullptr);
        EXPECT_EQ(CGameApp::GetInventory()->GetRecordCount(), 1u) << "the item table of loc05";
        Pass(2);
    }
}
