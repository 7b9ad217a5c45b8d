// The scene kit of "global.lua" and the generated scene scripts, run in a Lua state whose
// bindings only record their calls: every event of every scene runs without an error, and the
// kit's rules (feeding, finds, uses, gives, the end dialog, comics steps) make the calls a
// player of the demo relies on.
#include "tools/mkdemo/scenecontent.h"
#include "tools/mkdemo/scenekit.h"
#include "support/luaprobe.h"

#include <gtest/gtest.h>

// The Lua headers declare plain C functions. Without this block the compiler would look for C++
// names and the link would fail.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Every binding records "Name(arg, ...)" in CALLS; the few that answer return fixed values.
const char* const STUBS = R"lua(
CALLS = {}
PENDING = {}
CURRENT = nil
local function text(v)
    if type(v) == "string" then return '"' .. v .. '"' end
    return tostring(v)
end
local function record(name, ...)
    local parts = {}
    for i = 1, select("#", ...) do parts[#parts + 1] = text(select(i, ...)) end
    CALLS[#CALLS + 1] = name .. "(" .. table.concat(parts, ", ") .. ")"
end
for _, name in ipairs({"Log", "StartLocation", "FinishGame", "InventoryAddItem", "InventoryRemoveItem",
    "InventoryIsItemIn", "InventoryRemoveAllItems", "InventoryResortAllItems", "InventoryIsAllItemsActive",
    "InventoryIsItemActive", "InventoryGetItemsCnt", "InventoryGetItemByIndex", "InventoryGetItemPosition",
    "InventoryMoveItemToTrophyHall", "StartDialog", "IsDialogActive", "LockInput", "StartMiniGame",
    "ActorPlayAnimation", "ActorVisible", "ActorIsVisible", "ParticleEmmiterStart", "ControlVisible",
    "OverlaySpriteAppear", "OverlaySpriteDisappear", "OverlaySpritePulse", "OverlaySpriteSetFrameIndex",
    "OverlaySpriteSetHotPoint", "OverlaySpriteSetScale", "HiddenObjectVisible", "HiddenObjectLock",
    "HiddenObjectFind", "HiddenObjectIsLocked", "ActiveObjectActivate", "ActiveObjectSetCursorType",
    "SoundPlay", "SoundStop", "MusicPlay", "MusicStop", "HintShow", "HintTimerReset", "TutorialShow",
    "TutorialHide", "TrophysHallShowItem", "IncrementPinaltie"}) do
    _G[name] = function(...) record(name, ...) end
end
function DelayedCall(delay, fn, ...)
    record("DelayedCall", delay, fn, ...)
    PENDING[#PENDING + 1] = {fn, {...}}
end
function GameGetCurrentLocation() return CURRENT end
function HiddenObjectIsVisible(n) record("HiddenObjectIsVisible", n) return true end
function HiddenObjectGetPosition(n) return 100, 200 end
function ActiveObjectGetPosition(n) return 300, 400 end
function RunPending()
    while #PENDING > 0 do
        local p = table.remove(PENDING, 1)
        _G[p[1]](unpack(p[2]))
    end
end
)lua";

// Reads from the loose copy only. A missing file gives an empty string, which Lua accepts as an
// empty chunk, so the failure appears later, when a test calls a scene function that was never
// defined.
std::string ReadScript(const std::string& name)
{
    std::ifstream in(std::string(MKDEMO_OUT) + "/loose/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own Lua state, so scene records, pending calls and wins never carry over from
// one test to another. Within a test the state does persist, and the longer tests depend on that:
// each statement continues from where the one before left the scene.
class SceneKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        // The stubs come first so that the binding names exist when the kit is loaded; scene
        // scripts follow later through Enter(), as they build on the kit. The kit is taken
        // straight from the generator and not from the written global.lua.
        ASSERT_TRUE(Run(STUBS)) << m_Error;
        ASSERT_TRUE(Run(mkdemo::GlobalScript())) << m_Error;
    }
    void TearDown() override { lua_close(L); }

    bool Run(const std::string& chunk)
    {
        // Syntax errors come from the load and run-time errors from the protected call; both leave
        // one message on the stack. The chunk is asked for no results, so after success the stack
        // is as it was before.
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "chunk") != 0 || lua_pcall(L, 0, 0, 0) != 0)
        {
            // The message is copied into the string before the pop, as Lua may free its own copy
            // once it is off the stack.
            m_Error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return false;
        }
        return true;
    }
    // Runs the Lua statement after emptying the call record; returns the calls it made.
    std::vector<std::string> Do(const std::string& statement)
    {
        // Puts a new table in the global that the stubs append to. PENDING isn't touched, so calls
        // delayed by an earlier statement wait until a test runs RunPending().
        Run("CALLS = {}");
        EXPECT_TRUE(Run(statement)) << statement << ": " << m_Error;
        return luaprobe::Strings(L, "CALLS");
    }
    // Evaluates the expression for real, side effects included: Number("com02_NextStep()") also
    // moves the page on by a step. Unlike Do(), it leaves the call record as it is.
    double Number(const std::string& expression)
    {
        EXPECT_TRUE(Run("RESULT = " + expression)) << m_Error;
        return luaprobe::Number(L, "RESULT");
    }
    void Enter(const std::string& scene)
    {
        // Runs the scene's script, then makes the scene the one that GameGetCurrentLocation()
        // reports. An assertion that fails here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Run(ReadScript(scene + ".lua"))) << scene << ": " << m_Error;
        ASSERT_TRUE(Run("CURRENT = \"" + scene + "\""));
    }
    // Compares the whole text of a call as the stubs write it: strings in double quotes, other
    // values through tostring, arguments separated by a comma and a space. An expected call must
    // match that form exactly.
    static bool Has(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    lua_State* L = nullptr;
    std::string m_Error;
};

TEST_F(SceneKitTest, StartGameEntersTheFirstPageOrTheLastScene)
{
    // Comparing the full list proves that StartLocation is the only call made. No saved scene,
    // whether nil or an empty string, leads to the first comics page.
    EXPECT_EQ(Do("StartGame(nil)"), std::vector<std::string>{"StartLocation(\"com01\")"});
    EXPECT_EQ(Do("StartGame(\"\")"), std::vector<std::string>{"StartLocation(\"com01\")"});
    EXPECT_EQ(Do("StartGame(\"loc05\")"), std::vector<std::string>{"StartLocation(\"loc05\")"});
}

// The 24 scenes in playing order, 18 locations and 6 comics pages, which agrees with the "next"
// links checked in the tests below.
const char* const SCENES[] = {"com01", "loc01", "loc03", "loc05", "loc07", "com02", "loc09", "loc11",
                              "loc13", "loc15", "loc16", "loc17", "com05", "loc18", "loc19", "loc21",
                              "com06", "loc23", "loc25", "com03", "loc26", "loc28", "loc30", "com04"};

TEST_F(SceneKitTest, EveryEventOfEverySceneRuns)
{
    // Endings that are appended to a scene's name, so "loc01" and "_Start()" make "loc01_Start()".
    // Every location must define all 17 handlers, even those that only one scene has a use for,
    // because calling a missing one is a Lua error.
    const char* const events[] = {"_Start()",
                                  "_OnSceneClick(10, 20, nil)",
                                  "_OnSceneClick(10, 700, \"x\")",
                                  "_OnActiveObjectClick(\"zone\", nil)",
                                  "_OnActiveObjectClick(\"zone\", \"item\")",
                                  "_OnAnimationStart(\"idle\")",
                                  "_OnAnimationEnd(\"varko\", \"varko_idle\")",
                                  "_OnAnimationTag(\"varko\", \"varko_action\", 1)",
                                  "_OnObjectFind(\"item\")",
                                  "_OnTargetsClick()",
                                  "_OnMiniGameFinish()",
                                  "_MiniGameDropObject(true)",
                                  "_MiniGameWater(false)",
                                  "_BullAction(\"kick\")",
                                  "_VarkoKick(true)",
                                  "_ZelmoDie()",
                                  "_OnStopDialog(\"cue\")"};
    for (const char* s : SCENES)
    {
        Enter(s);
        // Comics pages have a different interface, with steps in place of events, so they are told
        // apart by the first three letters and take their own path.
        bool comics = std::string(s).compare(0, 3, "com") == 0;
        if (comics)
        {
            Do(std::string(s) + "_Start()");
            Do(std::string("X = ") + s + "_NextStep()");
            Do(std::string(s) + "_SkipAll()");
            continue;
        }
        for (const char* e : events)
            Do(std::string(s) + e);
        // Runs what the events have queued. The stub ignores the delay and takes the calls in the
        // order they came, including any that are added while it runs; a function name that
        // doesn't exist fails here.
        Do("RunPending()");
    }
    // These two handlers are global and not tied to a scene name. At this point the current scene
    // is the last of the list, the comics page com04, so they must also cope with a page that is
    // not a location.
    Do("onHelpClick()");
    Do("onMiniGameWin()");
}

TEST_F(SceneKitTest, AMinimalLocationPlaysItsEndDialogWhoseStopStartsTheNextScene)
{
    const struct
    {
        const char* scene;
        // Where the end dialog must lead. The rows include the changes from a location to a comics
        // page and to the cut-scene, not just to the next location.
        const char* next;
    } rows[] = {{"loc01", "loc03"}, {"loc07", "com02"}, {"loc15", "loc16"},
                {"loc17", "com05"}, {"loc25", "com03"}, {"loc30", "com04"}};
    for (const auto& row : rows)
    {
        // A location whose area gives it content is played by its own tests.
        if (mkdemo::SceneContents().count(row.scene))
            continue;
        Enter(row.scene);
        std::string s = row.scene;
        // With nothing to find or use, the start itself unlocks the input, begins the looped music
        // and goes straight to the end dialog.
        std::vector<std::string> start = Do(s + "_Start()");
        EXPECT_TRUE(Has(start, "LockInput(false)")) << s;
        EXPECT_TRUE(Has(start, "MusicPlay(\"music_scene.ogg\", 0.5, true)")) << s;
        EXPECT_TRUE(Has(start, "StartDialog(\"" + s + "_end\")")) << s;
        EXPECT_EQ(Do(s + "_OnStopDialog(\"" + s + "_end\")"),
                  std::vector<std::string>{"StartLocation(\"" + std::string(row.next) + "\")"})
            << s;
    }
    // The record the generator writes for a location without content.
    ASSERT_TRUE(Run("Scene(\"loc97\", {next = \"loc98\"}) CURRENT = \"loc97\""));
    // This scene is made up in the test and is never skipped, so the case stays covered however
    // many of the rows above have content by now.
    EXPECT_TRUE(Has(Do("loc97_Start()"), "StartDialog(\"loc97_end\")"));
    EXPECT_EQ(Do("loc97_OnStopDialog(\"loc97_end\")"), std::vector<std::string>{"StartLocation(\"loc98\")"});
    // The cut-scene: its talk at start; the chain's stop starts the next scene.
    Enter("loc16");
    EXPECT_TRUE(Has(Do("loc16_Start()"), "StartDialog(\"loc16_talk\")"));
    // The cut-scene is a chain of talks. The start opens the first one, and the stop of
    // "loc16_talk3" is what moves on to loc17.
    EXPECT_EQ(Do("loc16_OnStopDialog(\"loc16_talk3\")"),
              std::vector<std::string>{"StartLocation(\"loc17\")"});
}

TEST_F(SceneKitTest, ComicsPagesShowARecordPerStepThenStartTheNextScene)
{
    Enter("com02");
    std::vector<std::string> start = Do("com02_Start()");
    // The start hides each record with one call and does nothing else, so the count gives the
    // number of records: nine.
    EXPECT_EQ(start.size(), 9u) << "every record hidden";
    EXPECT_TRUE(Has(start, "OverlaySpriteDisappear(\"txt05\", 0)"));
    // The first eight steps return 1.5 each. They go through Number(), which runs the step and
    // reads its result in one go.
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(Number("com02_NextStep()"), 1.5);
    // The ninth step shows the last record. Do() returns only the calls, so the step's own result
    // is kept in X and read on the next line, where it is 2 for the last record.
    EXPECT_EQ(Do("X = com02_NextStep()"), std::vector<std::string>{"OverlaySpriteAppear(\"txt05\", 0.3)"});
    EXPECT_EQ(Number("X"), 2);
    // All nine records are visible by now, so the tenth step leaves the page.
    EXPECT_EQ(Do("X = com02_NextStep()"), std::vector<std::string>{"StartLocation(\"loc09\")"});

    Enter("com04");
    // com04 is the last scene of the game, so skipping it ends the game where other pages start a
    // scene.
    EXPECT_EQ(Do("com04_SkipAll()"), std::vector<std::string>{"FinishGame()"});

    // com01 holds four screens: the first record of a screen hides the screen before it.
    Enter("com01");
    Do("com01_Start()");
    // The first screen holds seven records, so these steps only fill it. The eighth step, below,
    // is the first of the second screen and must clear com0101 to txt0106 while showing com0201.
    for (int i = 0; i < 7; i++)
        Do("com01_NextStep()");
    std::vector<std::string> turn = Do("com01_NextStep()");
    EXPECT_TRUE(Has(turn, "OverlaySpriteDisappear(\"com0101\", 0.3)"));
    EXPECT_TRUE(Has(turn, "OverlaySpriteDisappear(\"txt0106\", 0.3)"));
    EXPECT_TRUE(Has(turn, "OverlaySpriteAppear(\"com0201\", 0.3)"));
}

// A scene with content: two plain targets, a trophy, a tool used on a zone and a give.
const char* const RECORD = R"lua(
EFFECTS = 0
Scene("loc99", {next = "loc98",
    targets = {"a", "b", "cup", "wrench"}, tools = {"wrench"}, trophies = {cup = "crown"},
    hidden = {"gift"}, actors = {"varko"},
    use = {{item = "wrench", object = "door", effect = function() EFFECTS = EFFECTS + 1 end}},
    give = {{zone = "man", object = "gift"}}})
CURRENT = "loc99"
)lua";

// Plays the made-up scene from start to end, and the order matters: the give may open only after
// the four targets are found and the wrench is used, and the end dialog only after the give.
TEST_F(SceneKitTest, FindsUsesAndAGiveLeadToTheEndDialog)
{
    ASSERT_TRUE(Run(RECORD)) << m_Error;
    // The object to be given is hidden at the start, as it isn't in the scene until it is handed
    // over, and the actor begins to loop its idle animation. All four targets fit into the strip
    // at once.
    std::vector<std::string> start = Do("loc99_Start()");
    EXPECT_TRUE(Has(start, "HiddenObjectVisible(\"gift\", false)"));
    EXPECT_TRUE(Has(start, "ActorPlayAnimation(\"varko\", \"idle\", true)"));
    for (const char* t : {"a", "b", "cup", "wrench"})
        EXPECT_TRUE(Has(start, "InventoryAddItem(\"" + std::string(t) + "\")")) << t;

    // Finds are handled in a delayed call, outside the inventory's own update.
    EXPECT_EQ(Do("loc99_OnObjectFind(\"cup\")"),
              std::vector<std::string>{"DelayedCall(0, \"Demo_Found\", \"cup\")"});
    // The queued entry names its function as a string, so "Demo_Found" has to be a global of the
    // kit. From here on the test calls it directly and skips the delay.
    std::vector<std::string> cup = Do("RunPending()");
    // A target listed under trophies goes to the trophy hall, where it is shown under its mapped
    // name: "cup" becomes "crown".
    EXPECT_TRUE(Has(cup, "InventoryMoveItemToTrophyHall(\"cup\")"));
    EXPECT_TRUE(Has(cup, "TrophysHallShowItem(\"crown\")"));
    EXPECT_TRUE(Has(Do("Demo_Found(\"a\")"), "InventoryRemoveItem(\"a\")"));

    std::vector<std::string> tool = Do("Demo_Found(\"wrench\")");
    EXPECT_FALSE(Has(tool, "InventoryRemoveItem(\"wrench\")")) << "a tool stays";
    // Finding the tool is what opens the zone it is used on, so "door" doesn't react as a target
    // for it any earlier in this scene.
    EXPECT_TRUE(Has(tool, "ActiveObjectActivate(\"door\", true)"));
    EXPECT_TRUE(Has(tool, "ActiveObjectSetCursorType(\"door\", \"cogwheel\")"));

    // A click on the open zone without the tool counts as a mistake, and exactly these two calls
    // show that the zone stays open for another try.
    EXPECT_EQ(Do("loc99_OnActiveObjectClick(\"door\", nil)"),
              (std::vector<std::string>{"SoundPlay(\"wrong.wav\")", "IncrementPinaltie()"}));
    std::vector<std::string> use = Do("loc99_OnActiveObjectClick(\"door\", \"wrench\")");
    // The tool leaves the strip only now, when its one use is done.
    EXPECT_TRUE(Has(use, "InventoryRemoveItem(\"wrench\")"));
    EXPECT_TRUE(Has(use, "SoundPlay(\"use.wav\")"));
    EXPECT_TRUE(Has(use, "ActiveObjectActivate(\"door\", false)")) << "nothing more to do there";
    // The effect is a Lua function in the scene's record and must run once per use; the scene
    // counts its runs in EFFECTS.
    EXPECT_EQ(Number("EFFECTS"), 1);

    // The last target opens the give: its zone asks, its dialog's stop hands the object over.
    std::vector<std::string> last = Do("Demo_Found(\"b\")");
    EXPECT_TRUE(Has(last, "ActiveObjectActivate(\"man\", true)"));
    EXPECT_TRUE(Has(last, "ActiveObjectSetCursorType(\"man\", \"question\")"));
    // The targets and the use are done, but the give is still open and holds the end dialog back.
    EXPECT_FALSE(Has(last, "StartDialog(\"loc99_end\")"));
    // 300 and 400 are the fixed answer of the stub for an active object's position, so help has
    // picked the zone "man" and not a hidden object, for which the stub answers 100 and 200.
    EXPECT_EQ(Do("onHelpClick()"), (std::vector<std::string>{"HintShow(300, 400)", "HintTimerReset()"}))
        << "help points at the open give";
    EXPECT_EQ(Do("loc99_OnActiveObjectClick(\"man\", nil)"),
              std::vector<std::string>{"StartDialog(\"loc99_give\")"});
    std::vector<std::string> given = Do("loc99_OnStopDialog(\"loc99_give\")");
    // The hand-over goes through the normal find of a hidden object. As it was the last thing to
    // do, the same stop also opens the end dialog.
    EXPECT_TRUE(Has(given, "HiddenObjectFind(\"gift\")"));
    EXPECT_TRUE(Has(given, "StartDialog(\"loc99_end\")"));
    EXPECT_EQ(Do("loc99_OnStopDialog(\"loc99_end\")"), std::vector<std::string>{"StartLocation(\"loc98\")"});
}

// Ten targets for eight places: t1 to t8 go in at the start and the rest wait in order.
TEST_F(SceneKitTest, TheStripHoldsEightAndIsFedAsTargetsLeave)
{
    ASSERT_TRUE(
        Run("Scene(\"loc99\", {targets = {\"t1\", \"t2\", \"t3\", \"t4\", \"t5\", \"t6\", \"t7\", \"t8\", "
            "\"t9\", \"t10\"}}) CURRENT = \"loc99\""))
        << m_Error;
    std::vector<std::string> start = Do("loc99_Start()");
    EXPECT_TRUE(Has(start, "InventoryAddItem(\"t8\")"));
    EXPECT_FALSE(Has(start, "InventoryAddItem(\"t9\")"));
    std::vector<std::string> found = Do("Demo_Found(\"t3\")");
    // Finding t3 frees one place, so exactly one target moves up, t9, and t10 keeps waiting. t1 is
    // still the first one not found, which is why help goes to it.
    EXPECT_TRUE(Has(found, "InventoryAddItem(\"t9\")"));
    EXPECT_FALSE(Has(found, "InventoryAddItem(\"t10\")"));
    // Help points at the first fed target not found yet.
    EXPECT_EQ(Do("onHelpClick()"), (std::vector<std::string>{"HiddenObjectIsVisible(\"t1\")",
                                                             "HintShow(100, 200)", "HintTimerReset()"}));
}

TEST_F(SceneKitTest, AMiniGameEndsTheSceneAfterWhatItOpens)
{
    // The mini-game comes once the target is found; then it hands over a key, used on a lock.
    ASSERT_TRUE(Run("Scene(\"loc99\", {next = \"loc98\", targets = {\"a\"}, final = \"minigame\", "
                    "give = {{trigger = \"minigame\", object = \"key\"}}, use = {{item = \"key\", object = "
                    "\"lock\"}}}) CURRENT = \"loc99\""))
        << m_Error;
    Do("loc99_Start()");
    // The only use needs a key that nobody has yet. It must not hold the mini-game back, since the
    // mini-game is what supplies the key, and the scene could never go on.
    EXPECT_TRUE(Has(Do("Demo_Found(\"a\")"), "StartMiniGame()")) << "the use waits for the key";
    std::vector<std::string> finish = Do("loc99_OnMiniGameFinish()");
    EXPECT_TRUE(Has(finish, "HiddenObjectFind(\"key\")"));
    // The key has opened new work, so finishing the mini-game isn't the end yet.
    EXPECT_FALSE(Has(finish, "StartDialog(\"loc99_end\")"));
    // "key" isn't among the targets, but an object handed over is reported through the same
    // function as any find.
    Do("Demo_Found(\"key\")");
    std::vector<std::string> use = Do("loc99_OnActiveObjectClick(\"lock\", \"key\")");
    // Counts the calls because Has() would also accept a second end dialog. The next check makes
    // sure that completing the use doesn't start the mini-game again.
    EXPECT_EQ(std::count(use.begin(), use.end(), "StartDialog(\"loc99_end\")"), 1);
    EXPECT_FALSE(Has(use, "StartMiniGame()"));

    // Without anything opened by it, the mini-game's end is the scene's end, once.
    ASSERT_TRUE(Run("Scene(\"loc98\", {next = \"loc99\", targets = {\"a\"}, final = \"minigame\"}) "
                    "CURRENT = \"loc98\""));
    Do("loc98_Start()");
    // No give waits for this mini-game, so its finish leads straight to the end dialog. The full
    // comparison also shows that it comes only once.
    EXPECT_EQ(Do("loc98_OnMiniGameFinish()"), std::vector<std::string>{"StartDialog(\"loc98_end\")"});
}

TEST_F(SceneKitTest, OnlyAnEmptyClickAboveTheStripIsAMisclick)
{
    // Uses a real location. The third argument of the click is what the player holds or has hit,
    // and nil stands for none.
    Enter("loc05");
    Do("loc05_Start()");
    const struct
    {
        const char* click;
        // The limit between scene and strip lies between row 689, which still counts as a mistake,
        // and row 700, which doesn't. In the last row the position is good for a misclick, but the
        // named item rules it out.
        bool misclick;
    } rows[] = {{"loc05_OnSceneClick(10, 20, nil)", true},
                {"loc05_OnSceneClick(500, 689, nil)", true},
                {"loc05_OnSceneClick(500, 700, nil)", false},
                {"loc05_OnSceneClick(10, 20, \"item\")", false}};
    for (const auto& row : rows)
        EXPECT_EQ(Has(Do(row.click), "IncrementPinaltie()"), row.misclick) << row.click;
}

TEST_F(SceneKitTest, AMiniGameWinIsRecordedForItsHost)
{
    Enter("loc03");
    EXPECT_EQ(Do("onMiniGameWin()"), std::vector<std::string>{"SoundPlay(\"win.wav\")"});
    // The helper reads numbers, so the expression turns the flag into 1 or 0. The win is stored
    // under the current scene, loc03, although the handler is given no name.
    EXPECT_EQ(Number("DEMO_WON.loc03 == true and 1 or 0"), 1.0);
}
} // namespace
