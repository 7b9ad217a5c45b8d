/*
 * Runs small Lua scripts through the static CScriptSystem and checks what comes back. Scripts
 * report through the Record binding, which adds one text line per call to g_Records, and the tests
 * compare those lines. The fixture sets the bindings and the scene sources, then calls Init;
 * Shutdown must leave neither a state nor queued calls. Delayed calls move only when a test calls
 * Update with a time step. Many tests also compare the height of the Lua stack before and after a
 * call, and the log lines it wrote.
 */
#include "game/cscriptsystem.h"
#include "game/scriptevents.h"

#include "engine/ecore/cfile.h"
#include "support/datafolder.h"
#include "support/logcapture.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace
{

// One entry per Record call, oldest first. SetUp clears it, so nothing carries over from the test
// before.
std::vector<std::string> g_Records;

// Record(...): one line per call, its arguments by Lua type.
int LuaRecord(lua_State* L)
{
    std::string line;
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i)
    {
        if (i > 1)
            line += ",";
        // Switches on the real type, because lua_isnumber and lua_isstring also accept values that
        // merely convert. The quotes added to strings keep '12' apart from the number 12.
        switch (lua_type(L, i))
        {
        case LUA_TNIL:
            line += "nil";
            break;
        case LUA_TBOOLEAN:
            line += lua_toboolean(L, i) ? "true" : "false";
            break;
        case LUA_TNUMBER:
        {
            char buf[32];
            // %g drops trailing zeros, so 10 is written as "10" and 1.5 as "1.5".
            snprintf(buf, sizeof(buf), "%g", lua_tonumber(L, i));
            line += buf;
            break;
        }
        case LUA_TSTRING:
            line += std::string("'") + lua_tostring(L, i) + "'";
            break;
        default:
            line += "?";
            break;
        }
    }
    g_Records.push_back(line);
    return 0;
}

// Schedule(delay, name, ...): a stand-in for the delayed-call binding.
int LuaSchedule(lua_State* L)
{
    int n = lua_gettop(L);
    std::vector<std::string> texts;
    std::vector<ScriptValue> values;
    // values keeps pointers into these strings. A reallocation would move them and leave the
    // pointers of short strings dangling, so room is reserved up front.
    texts.reserve(8);
    // Arguments 1 and 2 are the delay and the function name; the values to pass on start at 3.
    for (int i = 3; i <= n; ++i)
    {
        // Numbers are tested first, and lua_isnumber accepts numeric text, so the string '12' goes
        // on as the number 12. Nil, tables and other types match no branch and are dropped, which
        // moves later values forward.
        if (lua_isnumber(L, i))
            values.emplace_back(float(lua_tonumber(L, i)));
        else if (lua_isboolean(L, i))
            values.emplace_back(lua_toboolean(L, i) != 0);
        else if (lua_isstring(L, i))
        {
            texts.emplace_back(lua_tostring(L, i));
            values.emplace_back(texts.back().c_str());
        }
    }
    // The texts die when this function returns, so the queue must take its own copies during the
    // call.
    bool ok = CScriptSystem::AddDelayedCall(float(lua_tonumber(L, 1)), lua_tostring(L, 2), values.data(),
                                            uint32_t(values.size()));
    lua_pushboolean(L, ok);
    return 1;
}

// The pair of nulls ends the table. An entry with only one null must be skipped without ending the
// walk, or Schedule behind it would be lost.
const ScriptBinding g_Bindings[] = {
    {"Record", &LuaRecord},     {nullptr, &LuaSchedule}, // skipped: no name
    {"Nothing", nullptr},                                // skipped: no function
    {"Schedule", &LuaSchedule}, {nullptr, nullptr},
};

const char* g_SceneName = "loc09";
// The script system watches this counter, not the name, to notice that a delayed call has switched
// the scene.
uint32_t g_SceneChange = 0;
// Handed over as a function pointer, so a test that assigns g_SceneName changes the name without
// registering anything again.
const char* SceneName()
{
    return g_SceneName;
}
uint32_t SceneChange()
{
    return g_SceneChange;
}

// Bumps the scene-change counter, as a scene switch from a script would.
int LuaSwitch(lua_State* L)
{
    // lua_tostring returns null for a boolean, so Switch(true) leaves the name at loc09 and moves
    // only the counter. A string or number argument selects com02.
    g_SceneName = lua_tostring(L, 1) ? "com02" : "loc09";
    ++g_SceneChange;
    return 0;
}

class ScriptSystemTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        g_Records.clear();
        g_SceneName = "loc09";
        g_SceneChange = 0;
        // The bindings and sources are in place before Init. Switch is registered by hand
        // afterwards, since that needs the finished state.
        CScriptSystem::SetBindings(g_Bindings);
        CScriptSystem::SetSceneNameSource(&SceneName);
        CScriptSystem::SetSceneChangeSource(&SceneChange);
        CScriptSystem::Init();
        ASSERT_NE(CScriptSystem::GetState(), nullptr);
        lua_register(CScriptSystem::GetState(), "Switch", &LuaSwitch);
    }
    void TearDown() override
    {
        // Shutdown must drop the calls a test left in the queue; only then are the bindings and
        // sources taken away.
        CScriptSystem::Shutdown();
        EXPECT_EQ(CScriptSystem::GetState(), nullptr);
        EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 0);
        CScriptSystem::SetBindings(nullptr);
        CScriptSystem::SetSceneNameSource(nullptr);
        CScriptSystem::SetSceneChangeSource(nullptr);
        DataFolderTest::TearDown();
    }
    // Height of the Lua stack. Equal values before and after a call show that it left neither
    // results nor messages behind.
    static int Top() { return lua_gettop(CScriptSystem::GetState()); }
    // A failed ASSERT here returns only from Run; the test that called it is marked as failed but
    // carries on.
    void Run(const char* text) { ASSERT_TRUE(CScriptSystem::AddScript(text)) << text; }
};

TEST(ScriptValueTest, ConstructorsAndCopies)
{
    ScriptValue nil;
    EXPECT_EQ(nil.GetType(), ScriptValue::TYPE_NIL);
    ScriptValue b(true), f(2.5f), i(7), s("text");
    EXPECT_EQ(b.GetType(), ScriptValue::TYPE_BOOLEAN);
    EXPECT_TRUE(b.GetBool());
    EXPECT_FALSE(ScriptValue(false).GetBool());
    EXPECT_EQ(f.GetType(), ScriptValue::TYPE_NUMBER);
    EXPECT_EQ(f.GetNumber(), 2.5f);
    EXPECT_EQ(i.GetType(), ScriptValue::TYPE_NUMBER);
    EXPECT_EQ(i.GetNumber(), 7.0f);
    const char* text = "text";
    ScriptValue p(text);
    EXPECT_EQ(p.GetType(), ScriptValue::TYPE_STRING);
    EXPECT_EQ(p.GetString(), text); // the pointer, not a copy
    // Copies share the pointer, so the text has to outlive every ScriptValue made from it.
    ScriptValue c(p);
    EXPECT_EQ(c.GetString(), text);
    // One variable goes from string to boolean, number and nil, so each assignment has to replace
    // the type along with the value.
    c = b;
    EXPECT_EQ(c.GetType(), ScriptValue::TYPE_BOOLEAN);
    EXPECT_TRUE(c.GetBool());
    c = f;
    EXPECT_EQ(c.GetNumber(), 2.5f);
    c = nil;
    EXPECT_EQ(c.GetType(), ScriptValue::TYPE_NIL);
}

TEST_F(ScriptSystemTest, CallPassesEachValueType)
{
    Run("function f(...) Record(...) end");
    const char* text = "hello";
    ScriptValue values[] = {ScriptValue(),     ScriptValue(true), ScriptValue(false),
                            ScriptValue(1.5f), ScriptValue(-3),   ScriptValue(text)};
    int top = Top();
    EXPECT_TRUE(CScriptSystem::Call("f", values, 6));
    EXPECT_EQ(Top(), top);
    ASSERT_EQ(g_Records.size(), 1u);
    EXPECT_EQ(g_Records[0], "nil,true,false,1.5,-3,'hello'");
    // Without arguments Record still adds an entry, an empty one, which is why three are counted
    // below.
    EXPECT_TRUE(CScriptSystem::Call("f", nullptr, 0));
    EXPECT_TRUE(CScriptSystem::CallString("f", "abc"));
    ASSERT_EQ(g_Records.size(), 3u);
    EXPECT_EQ(g_Records[1], "");
    EXPECT_EQ(g_Records[2], "'abc'");
}

TEST_F(ScriptSystemTest, BindingTableSkipsIncompleteEntries)
{
    Run("a = type(Record); b = type(Schedule); c = type(Nothing)");
    // CallNumber accepts only numeric results, so the three checks are folded into 1 or 0.
    Run("function check() return (a == 'function' and b == 'function' and c == 'nil') and 1 or 0 end");
    float out = -1;
    ASSERT_TRUE(CScriptSystem::CallNumber("check", out));
    EXPECT_EQ(out, 1.0f);
}

TEST_F(ScriptSystemTest, MissingFunctionAndErrorAreLoggedOnceAndTheGameGoesOn)
{
    Run("function bad() error('boom') end; notfn = 5");
    // An undefined function, one that raises an error and a global that is not a function must all
    // end in the same log line.
    struct Case
    {
        const char* name;
    } cases[] = {{"loc09_Start"}, {"bad"}, {"notfn"}};
    for (const Case& c : cases)
    {
        LogCapture log;
        int top = Top();
        EXPECT_FALSE(CScriptSystem::Call(c.name, nullptr, 0)) << c.name;
        EXPECT_EQ(Top(), top) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Lines()[0],
                  std::string("CScriptSystem::Call: error during execution of '") + c.name + "' function");
    }
    // The state has to stay usable after the three failures.
    Run("function ok() Record('still') end");
    EXPECT_TRUE(CScriptSystem::Call("ok", nullptr, 0));
    EXPECT_EQ(g_Records.back(), "'still'");
}

TEST_F(ScriptSystemTest, AddScriptErrors)
{
    struct Case
    {
        const char* text;
        bool ok;
        // Null means that the script must log nothing.
        const char* line;
    } cases[] = {
        {"x = 1", true, nullptr},
        {"return 1, 2, 3", true, nullptr},
        {"function (", false, "CScriptSystem::AddScript: lua script compiling error"},
        {"error('runtime')", false, "CScriptSystem::AddScript: error during execution of script"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        int top = Top();
        EXPECT_EQ(CScriptSystem::AddScript(c.text), c.ok) << c.text;
        EXPECT_EQ(Top(), top) << c.text; // neither results nor error messages stay behind
        if (c.line)
        {
            ASSERT_EQ(log.Lines().size(), 1u) << c.text;
            EXPECT_EQ(log.Lines()[0], c.line);
        }
        else
            EXPECT_TRUE(log.Lines().empty()) << c.text;
    }
}

// Scripts reach the game through the bindings only: what could run programs, open files or load
// unchecked bytecode is not there; the rest of the standard functions works.
TEST_F(ScriptSystemTest, ScriptsGetOnlyTheSafeLibraries)
{
    // Each expression is true when the feature is missing or refused; those in the next list are
    // true when the feature works.
    const char* const refused[] = {
        "io == nil",
        "package == nil and require == nil and module == nil",
        "debug == nil",
        "dofile == nil and loadfile == nil",
        "os.execute == nil and os.exit == nil and os.getenv == nil",
        "os.remove == nil and os.rename == nil and os.tmpname == nil and os.setlocale == nil",
        // Precompiled chunks, by every loader that remains.
        "select('#', loadstring(string.dump(function() return 1 end))) == 2 and "
        "loadstring(string.dump(function() return 1 end)) == nil",
        "(function() local d = string.dump(function() return 1 end); local f, e = load(function() "
        "local p = d; d = nil; return p end); return f == nil and e == 'precompiled chunks are not accepted' "
        "end)()",
        "(function() local d = string.dump(function() return 1 end); local pieces = {'', d}; local i = 0; "
        "local f = load(function() i = i + 1; return pieces[i] end); return f == nil end)()",
    };
    const char* const allowed[] = {
        "type(os.time()) == 'number' and type(os.clock()) == 'number'",
        "os.difftime(5, 2) == 3 and type(os.date('%Y')) == 'string'",
        "string.format('%d', 7) == '7' and table.concat({1, 2}, ',') == '1,2' and math.floor(2.5) == 2",
        "loadstring('return 2')() == 2 and select(2, loadstring('return (')) ~= nil",
        "(function() local p = {'return ', '3'}; local i = 0; return load(function() i = i + 1; return "
        "p[i] end)() == 3 end)()",
        "pcall(error, 'x') == false and tostring(nil) == 'nil' and coroutine ~= nil",
    };
    for (const char* expression : refused)
    {
        g_Records.clear();
        // The expression becomes the argument of Record, so it has to yield the boolean true. Any
        // other result gives a different line, and an error makes AddScript fail.
        ASSERT_TRUE(CScriptSystem::AddScript((std::string("Record(") + expression + ")").c_str()))
            << expression;
        EXPECT_EQ(g_Records, std::vector<std::string>{"true"}) << expression;
    }
    for (const char* expression : allowed)
    {
        g_Records.clear();
        ASSERT_TRUE(CScriptSystem::AddScript((std::string("Record(") + expression + ")").c_str()))
            << expression;
        EXPECT_EQ(g_Records, std::vector<std::string>{"true"}) << expression;
    }

    // A script text that is a precompiled chunk is refused as one that does not compile.
    lua_State* L = CScriptSystem::GetState();
    // Leaves the compiled function on the stack. lua_dump reads it from there without removing it,
    // hence the pop further down.
    ASSERT_EQ(luaL_loadstring(L, "return 1"), 0);
    std::string chunk;
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t n, void* out)
        {
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
            // Zero tells lua_dump to go on with the next piece.
            return 0;
        },
        &chunk);
    lua_pop(L, 1);
    LogCapture log;
    // AddScript takes a zero-terminated string and bytecode contains zero bytes, so only the first
    // four bytes are passed: the signature that marks a precompiled chunk.
    EXPECT_FALSE(CScriptSystem::AddScript(chunk.substr(0, 4).c_str()));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"CScriptSystem::AddScript: lua script compiling error"});
}

// An allocator that refuses to grow any block while armed.
bool g_FailAlloc = false;
// The state's own allocator and its user data, kept here so that FailingAlloc can pass calls on
// and the test can put them back.
lua_Alloc g_RealAlloc = nullptr;
void* g_RealUd = nullptr;
void* FailingAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    // Frees and shrinking calls still go through, because Lua relies on them not failing while it
    // cleans up after an error.
    if (g_FailAlloc && nsize > osize)
        return nullptr;
    return g_RealAlloc(ud, ptr, osize, nsize);
}

TEST_F(ScriptSystemTest, AddScriptOutOfMemoryIsLogged)
{
    lua_State* L = CScriptSystem::GetState();
    g_RealAlloc = lua_getallocf(L, &g_RealUd);
    lua_setallocf(L, &FailingAlloc, g_RealUd);
    std::string text = "local t = {";
    // 2000 different strings force the compiler to ask for new memory many times, so the armed
    // allocator is sure to be hit.
    for (int i = 0; i < 2000; ++i)
        text += "'s" + std::to_string(i) + "',";
    text += "}";
    LogCapture log;
    int top = Top();
    // Armed only around AddScript. The real allocator is back before the first assertion, so an
    // early return cannot leave TearDown with the failing one.
    g_FailAlloc = true;
    bool ok = CScriptSystem::AddScript(text.c_str());
    g_FailAlloc = false;
    lua_setallocf(L, g_RealAlloc, g_RealUd);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Top(), top);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "CScriptSystem::AddScript: lua memory allocation error");
    // The same state must compile again once memory is to be had.
    Run("x = 1");
}

TEST_F(ScriptSystemTest, CallNumber)
{
    Run("function num() return 2.5 end\n"
        "function digits() return '12' end\n"
        "function nothing() end\n"
        "function word() return 'abc' end\n"
        "function bad() error('x') end");
    struct Case
    {
        const char* name;
        bool ok;
        float value;
    } cases[] = {
        {"num", true, 2.5f},    {"digits", true, 12.0f}, {"nothing", false, -1.0f},
        {"word", false, -1.0f}, {"bad", false, -1.0f},   {"missing", false, -1.0f},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        float out = -1.0f;
        int top = Top();
        EXPECT_EQ(CScriptSystem::CallNumber(c.name, out), c.ok) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
        EXPECT_EQ(Top(), top) << c.name;
        // Unlike Call, CallNumber stays quiet even when the function is missing or raises an
        // error.
        EXPECT_TRUE(log.Lines().empty()) << c.name;
    }
}

TEST_F(ScriptSystemTest, EventNamesFollowTheCurrentScene)
{
    char name[CScriptSystem::EVENT_NAME_SIZE];
    ASSERT_TRUE(CScriptSystem::MakeEventName(name, sizeof(name), SCRIPT_EVENT_START));
    EXPECT_STREQ(name, "loc09_Start");
    g_SceneName = "com02";
    // The scene name is read on each call, so the change above takes effect at once.
    ASSERT_TRUE(CScriptSystem::MakeEventName(name, sizeof(name), SCRIPT_EVENT_NEXT_STEP));
    EXPECT_STREQ(name, "com02_NextStep");
    ASSERT_TRUE(CScriptSystem::MakeEventName(name, sizeof(name), SCRIPT_EVENT_HELP_CLICK));
    // This event belongs to no scene, so its name carries no prefix.
    EXPECT_STREQ(name, "onHelpClick");
    // "loc09_Start" needs 12 bytes with its terminator; a buffer of 8 must be refused rather than
    // filled with a shortened name.
    char tiny[8];
    EXPECT_FALSE(CScriptSystem::MakeEventName(tiny, sizeof(tiny), SCRIPT_EVENT_START));

    Run("function com02_OnSceneClick(...) Record('com02', ...) end");
    // The last value is nil on purpose: it must still reach the script as a third argument.
    ScriptValue args[] = {ScriptValue(10), ScriptValue(20), ScriptValue()};
    EXPECT_TRUE(CScriptSystem::CallEvent(SCRIPT_EVENT_SCENE_CLICK, args, 3));
    ASSERT_EQ(g_Records.size(), 1u);
    EXPECT_EQ(g_Records[0], "'com02',10,20,nil");
}

TEST_F(ScriptSystemTest, ScriptFilesFromTheDataFolder)
{
    // Stored in a subfolder but loaded below by its bare name. Broken.lua is likewise found under
    // a lower-case name, as its compile error shows.
    WriteFile("scripts/loc01.lua", std::string("function loc01_Start() Record('loc01') end"));
    WriteFile("Broken.lua", std::string("function ("));
    WriteFile("empty.lua", std::string());
    ASSERT_TRUE(Init());
    {
        LogCapture log;
        EXPECT_TRUE(CScriptSystem::AddScriptFile("loc01.lua"));
        EXPECT_TRUE(log.Contains("CScriptSystem::AddScriptFile: file 'loc01.lua' loaded ok"));
    }
    EXPECT_TRUE(CScriptSystem::Call("loc01_Start", nullptr, 0));
    EXPECT_EQ(g_Records.back(), "'loc01'");
    {
        LogCapture log;
        EXPECT_FALSE(CScriptSystem::AddScriptFile("broken.lua"));
        EXPECT_TRUE(log.Contains("CScriptSystem::AddScript: lua script compiling error"));
        EXPECT_FALSE(log.Contains("loaded ok"));
    }
    // An empty file counts as a failure, just like a missing one.
    EXPECT_FALSE(CScriptSystem::AddScriptFile("empty.lua"));
    EXPECT_FALSE(CScriptSystem::AddScriptFile("missing.lua"));
}

TEST_F(ScriptSystemTest, DelayedCallsRunWhenDueInSlotOrder)
{
    Run("function f(...) Record(...) end");
    ScriptValue a[] = {ScriptValue("first")}, b[] = {ScriptValue("second")}, c[] = {ScriptValue("late")};
    // The slots fill in the order of the calls: first, late, second. After three updates 0.12 s
    // have passed, so the delays of 0.1 and 0.09 are both due and run by slot.
    ASSERT_TRUE(CScriptSystem::AddDelayedCall(0.1f, "f", a, 1));
    ASSERT_TRUE(CScriptSystem::AddDelayedCall(1.0f, "f", c, 1));
    ASSERT_TRUE(CScriptSystem::AddDelayedCall(0.09f, "f", b, 1));
    CScriptSystem::Update(0.04f);
    EXPECT_TRUE(g_Records.empty());
    CScriptSystem::Update(0.04f);
    EXPECT_TRUE(g_Records.empty());
    CScriptSystem::Update(0.04f); // both due now: slot order, not delay order
    ASSERT_EQ(g_Records.size(), 2u);
    EXPECT_EQ(g_Records[0], "'first'");
    EXPECT_EQ(g_Records[1], "'second'");
    EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 1);
    // Brings the total to 0.92 s, still short of 1.0; the next 0.1 makes it 1.02 and the last call
    // runs.
    CScriptSystem::Update(0.8f);
    EXPECT_EQ(g_Records.size(), 2u);
    CScriptSystem::Update(0.1f);
    ASSERT_EQ(g_Records.size(), 3u);
    EXPECT_EQ(g_Records[2], "'late'");
    EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 0);
}

TEST_F(ScriptSystemTest, ZeroDelayRunsInTheNextFrameAndValuesAreConverted)
{
    Run("function f(...) Record(...) end");
    // The numeric text arrives as 12 and the table is dropped by Schedule, so f receives three
    // values, not four.
    Run("Schedule(0, 'f', '12', true, {}, 'x' .. 'y')");
    EXPECT_TRUE(g_Records.empty());
    // A step of 0 is enough for a delay of 0, but the call does not run inside Schedule itself.
    CScriptSystem::Update(0.0f);
    ASSERT_EQ(g_Records.size(), 1u);
    EXPECT_EQ(g_Records[0], "12,true,'xy'");
}

TEST_F(ScriptSystemTest, ConcatenatedStringArgumentSurvivesUntilTheCall)
{
    // The joined string has no other owner in Lua once the block ends, and the full collection may
    // free it. Only a copy held by the queue can survive.
    Run("function f(s) Record(s) end\n"
        "do local t = {} for i = 1, 3 do t[i] = 'part' .. i end Schedule(2, 'f', table.concat(t, '-')) end\n"
        "collectgarbage('collect')");
    // 40 steps of 0.04 make 1.6 s, less than the delay of 2. Each round allocates and collects
    // junk strings, so memory that was freed too early would likely be overwritten.
    for (int i = 0; i < 40; ++i)
    {
        Run("local junk = {} for i = 1, 100 do junk[i] = ('z'):rep(i) end collectgarbage('collect')");
        CScriptSystem::Update(0.04f);
    }
    EXPECT_TRUE(g_Records.empty());
    // Now 2.1 s have passed and the call is due.
    CScriptSystem::Update(0.5f);
    ASSERT_EQ(g_Records.size(), 1u);
    EXPECT_EQ(g_Records[0], "'part1-part2-part3'");
}

TEST_F(ScriptSystemTest, CallScheduledWhileTheQueueRunsWaitsForTheNextFrame)
{
    // f queues two calls while the queue is being run. Both are due at once, the negative delay
    // included, yet neither may run in the same Update, or a call that reschedules itself could
    // loop for ever.
    Run("function f() Record('f'); Schedule(0, 'g'); Schedule(-1, 'g') end\n"
        "function g() Record('g') end");
    ASSERT_TRUE(CScriptSystem::AddDelayedCall(0.0f, "f", nullptr, 0));
    CScriptSystem::Update(1.0f);
    ASSERT_EQ(g_Records.size(), 1u);
    // The slot of f is free again; only the two new calls are waiting.
    EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 2);
    CScriptSystem::Update(0.0f);
    ASSERT_EQ(g_Records.size(), 3u);
    EXPECT_EQ(g_Records[1], "'g'");
    EXPECT_EQ(g_Records[2], "'g'");
}

TEST_F(ScriptSystemTest, QueueHoldsAtMost32AndRefusesLongNames)
{
    Run("function f(n) Record(n) end");
    for (int i = 0; i < CScriptSystem::MAX_DELAYED_CALLS; ++i)
    {
        // v lives for one round only, so the queue must copy the values and not keep the pointer.
        ScriptValue v(i);
        ASSERT_TRUE(CScriptSystem::AddDelayedCall(0.0f, "f", &v, 1));
    }
    {
        LogCapture log;
        ScriptValue v(99);
        EXPECT_FALSE(CScriptSystem::AddDelayedCall(0.0f, "f", &v, 1));
        // A full queue refuses the call without a log line; the false result is the only sign.
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 32);
    CScriptSystem::Update(0.0f);
    ASSERT_EQ(g_Records.size(), 32u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(g_Records[i], std::to_string(i)) << i; // all due at once: slot order

    // 31 characters are the longest name accepted; with the terminator they make 32 bytes.
    std::string name31(31, 'a'), name32(32, 'a');
    Run(("function " + name31 + "() Record('31') end").c_str());
    EXPECT_FALSE(CScriptSystem::AddDelayedCall(0.0f, name32.c_str(), nullptr, 0));
    EXPECT_TRUE(CScriptSystem::AddDelayedCall(0.0f, name31.c_str(), nullptr, 0));
    ScriptValue six[6];
    EXPECT_FALSE(CScriptSystem::AddDelayedCall(0.0f, "f", six, 6));
    CScriptSystem::Update(0.0f);
    // Only the 31-letter call ran. Had the call with six values been queued, its "nil" would now
    // be the last record.
    EXPECT_EQ(g_Records.back(), "'31'");
}

TEST_F(ScriptSystemTest, SceneSwitchInADelayedCallPostponesTheRest)
{
    // Switch raises the scene-change counter in the middle of the queue. Update must stop after
    // that call and keep the rest, so "later" is recorded only in the next frame.
    Run("function loc09_Go() Record('go'); Switch(true) end\n"
        "function after(s) Record(s) end");
    ScriptValue v("later");
    ASSERT_TRUE(CScriptSystem::AddDelayedCall(0.0f, "loc09_Go", nullptr, 0));
    ASSERT_TRUE(CScriptSystem::AddDelayedCall(0.0f, "after", &v, 1));
    CScriptSystem::Update(0.0f);
    ASSERT_EQ(g_Records.size(), 1u);
    EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 1);
    CScriptSystem::Update(0.0f);
    ASSERT_EQ(g_Records.size(), 2u);
    EXPECT_EQ(g_Records[1], "'later'");
}

TEST_F(ScriptSystemTest, PendingCallsAreReleasedAtShutdown)
{
    // f is not defined, which does not matter: no Update follows, so the call is still waiting
    // when TearDown shuts the system down.
    ScriptValue v("kept");
    ASSERT_TRUE(CScriptSystem::AddDelayedCall(5.0f, "f", &v, 1));
    EXPECT_EQ(CScriptSystem::GetDelayedCallCount(), 1);
    // TearDown checks that the zone holds no block left by the copy.
}

TEST_F(ScriptSystemTest, NothingRunsWithoutAState)
{
    Run("function f() Record('f') end");
    // Queued while the state still exists, so that the Update after Shutdown would have something
    // to run if the queue had been kept.
    ASSERT_TRUE(CScriptSystem::AddDelayedCall(0.0f, "f", nullptr, 0));
    CScriptSystem::Shutdown();
    WriteFile("a.lua", std::string("x = 1"));
    // This Init belongs to the data folder and makes a.lua available; the script system stays shut
    // down, so the file load fails for want of a state.
    ASSERT_TRUE(Init());
    float out = 0;
    EXPECT_FALSE(CScriptSystem::AddScript("x = 1"));
    EXPECT_FALSE(CScriptSystem::AddScriptFile("a.lua"));
    EXPECT_FALSE(CScriptSystem::Call("f", nullptr, 0));
    EXPECT_FALSE(CScriptSystem::CallString("f", "x"));
    EXPECT_FALSE(CScriptSystem::CallNumber("f", out));
    CScriptSystem::Update(1.0f);
    EXPECT_TRUE(g_Records.empty());
    // A repeated Shutdown has to be harmless, and TearDown adds one more.
    CScriptSystem::Shutdown();
}

} // namespace
