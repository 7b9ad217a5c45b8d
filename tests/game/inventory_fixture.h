#pragma once
// Fixture of the inventory and item tests: the game started on a small data folder (the
// inventory window and sheet, one location's item table and sheet, the two fonts) with a global
// script that records the events, and the inventory driven update by update.

#include "engine/ecore/cmouse.h"
#include "engine/graphics/csprite.h"
#include "game/cgamecursor.h"
#include "game/cscriptsystem.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3ininventoryitem.h"
#include "support/gamefixture.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <string>
#include <vector>

class InventoryTest : public GameTest
{
protected:
    // Rows of the item table "loc01_inv_items.csv"; item i shows frames 2i and 2i + 1.
    static std::vector<std::string> ItemRows()
    {
        return {"ballon;1;Air balloon", "koleso;1;Wheel",  "domkrat;3;Jack", "rastrub;1;Horn",
                "shlang;1;Hose",        "amulet;1;Amulet", "glaz;1;Eye",     "chasi;1;Watch",
                "kluch;1;Key",          "pero;1;Feather"};
    }
    static constexpr int ITEM_SIZE = 40;

    void SetUp() override
    {
        GameTest::SetUp();
        WriteMinimalData();
        WriteInventoryData();
        WriteData("global.lua", "found = {}\n"
                                "function StartGame(last) end\n"
                                "function onHelpClick() helps = (helps or 0) + 1 end\n"
                                "function _OnObjectFind(name)\n"
                                "  found[#found + 1] = name\n"
                                "  if OnFind then OnFind(name) end\n"
                                "end\n"
                                "function _OnTargetsClick()\n"
                                "  targets = (targets or 0) + 1\n"
                                "  if OnTargets then OnTargets() end\n"
                                "end\n");
        ASSERT_TRUE(Start());
        Pass(); // no logos: into the main menu, where the game leaves the inventory alone
        m_pInventory = CGameApp::GetInventory();
        ASSERT_NE(m_pInventory, nullptr);
        lua_register(CScriptSystem::GetState(), "SwitchScene", &SwitchScene);
        lua_register(CScriptSystem::GetState(), "AddItem", &AddItem);
        lua_register(CScriptSystem::GetState(), "RemoveItem", &RemoveItem);
    }
    void TearDown() override
    {
        CMouse::Flush();
        GameTest::TearDown();
    }

    void WriteInventoryData()
    {
        WriteInventoryWindow(HINT_BASE);
        WriteItemTable("loc01", ItemRows(), ITEM_SIZE);
    }

    // The inventory's own updates, without the rest of the game.
    void Update(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m_pInventory->Update(dt);
    }
    static CGameCursor* Cursor() { return CGameApp::GetCursor(); }
    // The names the find events reported, in order.
    static std::vector<std::string> Found() { return LuaStrings("found"); }
    // Items alive: each holds one reference on the inventory besides the application's.
    uint32_t LiveItems() const { return uint32_t(m_pInventory->GetRefCount()) - 1; }

    // What a scene switch does to the inventory: the scene-change count moves on and the
    // unload empties it.
    static int SwitchScene(lua_State*)
    {
        CGameApp::GoToMainMenu();
        CGameApp::GetInventory()->RemoveAllItems();
        CGameApp::GetInventory()->ReleaseItems();
        return 0;
    }

    // The inventory's own entries, for scripts that change it inside its events.
    static int AddItem(lua_State* L)
    {
        CGameApp::GetInventory()->AddItem(lua_tostring(L, 1), false, true);
        return 0;
    }
    static int RemoveItem(lua_State* L)
    {
        CGameApp::GetInventory()->RemoveItem(lua_tostring(L, 1));
        return 0;
    }

    static constexpr uint32_t HINT_BASE = 20;
    CVP3Inventory* m_pInventory = nullptr;
};
