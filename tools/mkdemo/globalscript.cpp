// "global.lua": the game's global functions and the scene kit every scene script calls.
#include "tools/mkdemo/scenekit.h"

namespace mkdemo
{
// Returns one Lua chunk as a string literal, so the pointer stays valid for the whole run and must
// not be freed. In the script, Scene keeps the record in DEMO and registers closures in _G under
// the scene's name plus an event suffix. Start builds a fresh table in DEMO_STATE, so entering a
// scene again begins its progress from zero. Finds, dialog stops, clicks and the mini-game change
// that table, and Advance then opens gives and click zones and runs the final step. Demo_Found
// gets only the item from DelayedCall, so it finds the scene through GameGetCurrentLocation.
const char* GlobalScript()
{
    // Feed starts from 8 slots and takes off one for each give not yet given: with one pending
    // give, seven targets go in and the eighth waits. A found target lowers held and the next Feed
    // fills the slot; a tool keeps its slot until it is used. The given mark is set before
    // HiddenObjectFind, so a later Advance does not hand the item over again. Advance runs the
    // record's final once, guarded by finished; a later pass after the mini-game runs the end
    // dialog, and ended stops further ones. The text is raw: only )lua and a quote close it.
    return R"lua(-- global.lua of the demo data: the game's global functions and the scene kit that every scene
-- script calls once: Scene(name, record) for a location, Comics(name, record) for a comics page.
-- Each defines every event the game raises for that scene.
--
-- A location record (every field optional):
--   next      the scene that follows ("finish" ends the game)
--   targets   hidden objects to find, in table order; each is fed into the strip as a silhouette
--   tools     found items that stay in the strip; trophies: object -> trophy name
--   hidden    hidden objects hidden at start; overlays: overlay sprites hidden at start
--   actors    actor names, all set "idle" and looping at start; emitters: started at start
--   intro     dialog at start (cutscene = true: its stop starts next); tutorial: a function run at start
--   give      { {trigger = T, zone = name or nil, dialog = id, object = hidden object}, ... }
--   use       { {item = name, object = active object, effect = function, after = A}, ... }
--   click     { {zone = name, trigger = T, dialog = id or nil, after = A}, ... }
--   final     A, run once every target, give, use and click is done, aside from what only the
--             mini-game opens (default "end"; "none"); once that is done too, the end dialog
--   minigame  function run when the mini-game finished, before the gives it opens
--   found     function(item, state) run when an object is found, before the rest of the find
--   on_end    { [animation or actor] = function } for animations that move the story on
-- T: nil or "targets" (all targets found), "minigame", "start", {found = {...}}, {uses = n}
-- A: "minigame" (StartMiniGame), "end" (the end dialog, whose stop starts next), a function,
--    or nil (nothing)

DEMO = {}
DEMO_WON = {}
DEMO_STATE = {}

function StartGame(last)
    if last == nil or last == "" then
        StartLocation("com01")
    else
        StartLocation(last)
    end
end

function onMiniGameWin()
    SoundPlay("win.wav")
    local s = GameGetCurrentLocation()
    if s then
        DEMO_WON[s] = true
    end
end

local function Contains(list, value)
    for _, v in ipairs(list or {}) do
        if v == value then
            return true
        end
    end
    return false
end

local function Current()
    local s = GameGetCurrentLocation()
    return s, DEMO[s], DEMO_STATE[s]
end

local function GoNext(r)
    if r.next == "finish" then
        FinishGame()
    elseif r.next then
        StartLocation(r.next)
    end
end

-- Whether a trigger holds in the state.
local function Holds(r, st, t)
    if t == nil or t == "targets" then
        for _, name in ipairs(r.targets or {}) do
            if not st.found[name] then
                return false
            end
        end
        return true
    elseif t == "start" then
        return true
    elseif t == "minigame" then
        return st.minigame
    elseif type(t) == "table" and t.found then
        for _, name in ipairs(t.found) do
            if not st.found[name] then
                return false
            end
        end
        return true
    elseif type(t) == "table" and t.uses then
        return st.uses >= t.uses
    end
    return false
end

local function Run(s, r, st, a)
    if a == "minigame" then
        StartMiniGame()
    elseif a == "end" then
        st.ended = true
        StartDialog(s .. "_end")
    elseif type(a) == "function" then
        a()
    end
end

-- Feeds silhouettes while the pending targets and the kept items fit the strip, keeping a slot
-- for each give still to come (its item arrives on its own).
local function Feed(r, st)
    local room = 8
    for i in ipairs(r.give or {}) do
        if not st.given[i] then
            room = room - 1
        end
    end
    for _, name in ipairs(r.targets or {}) do
        if st.held >= room then
            return
        end
        if not st.fed[name] then
            st.fed[name] = true
            st.held = st.held + 1
            InventoryAddItem(name)
        end
    end
end

-- An active object stays active while a click on it can still move the story on.
local function Pending(r, st, object)
    for i, u in ipairs(r.use or {}) do
        if u.object == object and not st.used[i] then
            return true
        end
    end
    for i, g in ipairs(r.give or {}) do
        if g.zone == object and not st.given[i] then
            return true
        end
    end
    for i, c in ipairs(r.click or {}) do
        if c.zone == object and not st.clicked[i] then
            return true
        end
    end
    return false
end

local function Refresh(r, st, object)
    if not Pending(r, st, object) then
        ActiveObjectActivate(object, false)
    end
end

-- Opens the gives and click zones whose trigger holds, then the final step once all is done.
local function Advance(s, r, st)
    for i, g in ipairs(r.give or {}) do
        if not st.given[i] and not st.offered[i] and Holds(r, st, g.trigger) then
            st.offered[i] = true
            if g.zone then
                ActiveObjectActivate(g.zone, true)
                ActiveObjectSetCursorType(g.zone, "question")
            else
                st.given[i] = true
                HiddenObjectFind(g.object)
            end
        end
    end
    for i, c in ipairs(r.click or {}) do
        if not st.clicked[i] and not st.opened[i] and Holds(r, st, c.trigger) then
            st.opened[i] = true
            ActiveObjectActivate(c.zone, true)
            ActiveObjectSetCursorType(c.zone, "question")
        end
    end
    if st.busy or st.ended then
        return
    end
    if not Holds(r, st, "targets") then
        return
    end
    -- Before the mini-game, what only the mini-game opens does not count.
    local later = {}
    for i, g in ipairs(r.give or {}) do
        if g.trigger == "minigame" and not st.minigame then
            later[g.object] = true
        elseif not st.given[i] then
            return
        end
    end
    for i, u in ipairs(r.use or {}) do
        if not st.used[i] and not later[u.item] then
            return
        end
    end
    for i in ipairs(r.click or {}) do
        if not st.clicked[i] then
            return
        end
    end
    if not st.finished then
        st.finished = true
        Run(s, r, st, r.final or "end")
    elseif st.minigame then
        -- What the mini-game opened is done too.
        Run(s, r, st, "end")
    end
end

function Demo_Found(item)
    local s, r, st = Current()
    if not r or not st then
        return
    end
    st.found[item] = true
    if r.found then
        r.found(item, st)
    end
    local trophy = r.trophies and r.trophies[item]
    if trophy then
        InventoryMoveItemToTrophyHall(item)
        TrophysHallShowItem(trophy)
        if st.fed[item] then
            st.held = st.held - 1
        end
    elseif Contains(r.tools, item) then
        st.kept[item] = true
    else
        local given = false
        for _, g in ipairs(r.give or {}) do
            if g.object == item then
                given = true
            end
        end
        if given then
            st.kept[item] = true
            st.held = st.held + 1
        else
            InventoryRemoveItem(item)
            st.held = st.held - 1
        end
    end
    Feed(r, st)
    for _, u in ipairs(r.use or {}) do
        if u.item == item then
            ActiveObjectActivate(u.object, true)
            ActiveObjectSetCursorType(u.object, "cogwheel")
        end
    end
    Advance(s, r, st)
end

-- The hint: the first held target still to find, else the next place to click (a use whose item
-- is held, an open give or click zone).
function onHelpClick()
    local s, r, st = Current()
    local function At(x, y)
        if x then
            HintShow(x, y)
            return true
        end
        return false
    end
    if r and st then
        local shown = false
        for _, name in ipairs(r.targets or {}) do
            if not shown and st.fed[name] and not st.found[name] and HiddenObjectIsVisible(name) then
                shown = At(HiddenObjectGetPosition(name))
            end
        end
        for i, u in ipairs(r.use or {}) do
            if not shown and not st.used[i] and st.found[u.item] then
                shown = At(ActiveObjectGetPosition(u.object))
            end
        end
        for i, g in ipairs(r.give or {}) do
            if not shown and g.zone and st.offered[i] and not st.given[i] then
                shown = At(ActiveObjectGetPosition(g.zone))
            end
        end
        for i, c in ipairs(r.click or {}) do
            if not shown and st.opened[i] and not st.clicked[i] then
                shown = At(ActiveObjectGetPosition(c.zone))
            end
        end
    end
    HintTimerReset()
end

local function MiniGameEvent()
    SoundPlay("blip.wav")
end

local MINIGAME_EVENTS = {
    "MiniGameDropObject", "MiniGameTakeObject", "MiniGameWater", "MiniGameMoldJump", "MiniGameMoldDrop",
    "MiniGameMoldDie", "MiniGameMoldInBasket", "MiniGameRatShock", "MiniGameRatAction",
    "MiniGameMuhoboikaAction", "QuarnAction", "SkullAction", "MiniGameDie", "MiniGameButtonClick",
    "MoveSarcophagus", "MiniGameValidDrop", "MiniGameRotatePart", "MiniGameTakePart", "MiniGameStart",
    "MiniGamePressButton", "MiniGameTimeOut", "MiniGameBullAction", "MiniGameBullFinalKick", "Shot",
    "BullAction", "MiniGameChangeState", "MiniGameMoveBalls", "MiniGameKeyRotate", "SelectDice", "NoSteps",
    "ZelmoCast", "ZelmoDie", "MoveDice", "VarkoKick",
}

function Scene(s, r)
    DEMO[s] = r
    _G[s .. "_Start"] = function()
        local st = {found = {}, fed = {}, kept = {}, used = {}, given = {}, offered = {}, clicked = {},
                    opened = {}, held = 0, uses = 0, minigame = false}
        DEMO_STATE[s] = st
        LockInput(false)
        MusicPlay("music_scene.ogg", 0.5, true)
        for _, a in ipairs(r.actors or {}) do
            ActorPlayAnimation(a, "idle", true)
        end
        for _, n in ipairs(r.hidden or {}) do
            HiddenObjectVisible(n, false)
        end
        for _, n in ipairs(r.overlays or {}) do
            OverlaySpriteDisappear(n, 0)
        end
        for _, e in ipairs(r.emitters or {}) do
            ParticleEmmiterStart(e, true, 2)
        end
        Feed(r, st)
        if r.tutorial then
            r.tutorial()
        end
        if r.intro then
            st.busy = true
            StartDialog(r.intro)
        else
            Advance(s, r, st)
        end
    end
    _G[s .. "_OnObjectFind"] = function(item)
        DelayedCall(0, "Demo_Found", item)
    end
    _G[s .. "_OnSceneClick"] = function(x, y, item)
        -- A click on nothing above the strip is a misclick (presses on strip slots come here too).
        if item == nil and y < 690 then
            IncrementPinaltie()
        end
    end
    _G[s .. "_OnActiveObjectClick"] = function(name, item)
        local st = DEMO_STATE[s]
        if not st then
            return
        end
        for i, g in ipairs(r.give or {}) do
            if g.zone == name and st.offered[i] and not st.given[i] then
                st.giving = i
                StartDialog(g.dialog or (s .. "_give"))
                return
            end
        end
        for i, c in ipairs(r.click or {}) do
            if c.zone == name and st.opened[i] and not st.clicked[i] then
                st.clicked[i] = true
                Refresh(r, st, name)
                if c.dialog then
                    st.clicking = i
                    StartDialog(c.dialog)
                else
                    Run(s, r, st, c.after)
                    Advance(s, r, st)
                end
                return
            end
        end
        for i, u in ipairs(r.use or {}) do
            if u.object == name and not st.used[i] then
                if item == u.item then
                    st.used[i] = true
                    st.uses = st.uses + 1
                    InventoryRemoveItem(item)
                    if st.kept[item] then
                        st.kept[item] = nil
                        st.held = st.held - 1
                    end
                    SoundPlay("use.wav")
                    if u.effect then
                        u.effect()
                    end
                    Refresh(r, st, name)
                    Feed(r, st)
                    Run(s, r, st, u.after)
                    Advance(s, r, st)
                    return
                end
            end
        end
        SoundPlay("wrong.wav")
        IncrementPinaltie()
    end
    _G[s .. "_OnStopDialog"] = function(id)
        local st = DEMO_STATE[s]
        if not st then
            return
        end
        if id == s .. "_end" then
            GoNext(r)
            return
        end
        if st.busy then
            -- The intro (or the last cue of its chain) stopped.
            st.busy = false
            if r.cutscene then
                GoNext(r)
            else
                Advance(s, r, st)
            end
            return
        end
        if st.giving then
            local i = st.giving
            st.giving = nil
            st.given[i] = true
            Refresh(r, st, r.give[i].zone)
            HiddenObjectFind(r.give[i].object)
            Advance(s, r, st)
            return
        end
        if st.clicking then
            local c = r.click[st.clicking]
            st.clicking = nil
            Run(s, r, st, c.after)
            Advance(s, r, st)
        end
    end
    _G[s .. "_OnMiniGameFinish"] = function()
        local st = DEMO_STATE[s]
        if not st then
            return
        end
        st.minigame = true
        if r.minigame then
            r.minigame()
        end
        -- The gives the mini-game opens come first; else the scene ends.
        for i, g in ipairs(r.give or {}) do
            if g.trigger == "minigame" and not st.given[i] then
                Advance(s, r, st)
                return
            end
        end
        Run(s, r, st, "end")
    end
    _G[s .. "_OnAnimationStart"] = function(name)
    end
    _G[s .. "_OnAnimationEnd"] = function(actor, animation)
        local hook = r.on_end and (r.on_end[animation] or r.on_end[actor])
        if hook then
            hook()
        elseif string.find(animation, "idle") or string.find(animation, "talk") then
            ActorPlayAnimation(actor, "idle", true)
        end
    end
    _G[s .. "_OnAnimationTag"] = function(actor, animation, value)
    end
    _G[s .. "_OnTargetsClick"] = function()
        InventoryResortAllItems()
    end
    for _, e in ipairs(MINIGAME_EVENTS) do
        _G[s .. "_" .. e] = MiniGameEvent
    end
end

-- A comics page: records in table order; the screen of a record is its name's characters 4 and 5.
function Comics(s, r)
    DEMO[s] = r
    local step = 0
    local function Screen(name)
        return string.sub(name, 4, 5)
    end
    _G[s .. "_Start"] = function()
        step = 0
        for _, n in ipairs(r.records) do
            OverlaySpriteDisappear(n, 0)
        end
    end
    _G[s .. "_NextStep"] = function()
        step = step + 1
        local n = r.records[step]
        if n == nil then
            GoNext(r)
            return 2
        end
        local previous = r.records[step - 1]
        if r.screens and previous and Screen(previous) ~= Screen(n) then
            for i = 1, step - 1 do
                if Screen(r.records[i]) == Screen(previous) then
                    OverlaySpriteDisappear(r.records[i], 0.3)
                end
            end
        end
        OverlaySpriteAppear(n, 0.3)
        if step == #r.records then
            return 2
        end
        return 1.5
    end
    _G[s .. "_SkipAll"] = function()
        GoNext(r)
    end
end
)lua";
}

// Scene scripts call Scene or Comics from this text, so it has to run before them: in Lua, calling
// a global that is still nil is an error. The helpers marked local, such as Holds, Feed and
// Advance, cannot be reached by name from a scene script, so a record hands over functions and
// trigger tables instead. Local functions also have to stand above the code that calls them, as
// Advance stands above Demo_Found; moved below it, the name would be looked up as a nil global.
MKDEMO_AREA("scripts")
{
    // The text goes in unchanged, with nothing filled in from C++, so what differs between scenes
    // has to come from their records. Some links are plain name rules: a give without a dialog
    // field starts the scene name plus _give, and the end step starts the scene name plus _end.
    // OnStopDialog compares that end id first, before it looks at busy, giving and clicking, so an
    // end dialog under another id would not lead to the next scene by that path.
    set.AddText("global.lua", GlobalScript());
}
} // namespace mkdemo
