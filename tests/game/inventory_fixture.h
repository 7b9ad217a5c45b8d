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
#include "tools/lib/symwriter.h"
#include "tools/lib/wndwriter.h"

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
        auto image = [](const char* name)
        {
            vp3tools::WndControl c;
            c.type = vp3tools::WND_IMAGE;
            c.name = name;
            c.x = 0.02f, c.y = 0.9f, c.width = 0.05f, c.height = 0.05f;
            c.sheet = "inventory";
            c.frame = HINT_BASE;
            return c;
        };
        wnd.controls = {
            button("help", 0.02f, 0),    image("hint_0"),          image("hint_1"), button("trophy", 0.9f, 4),
            button("targets", 0.85f, 8), button("menu", 0.93f, 12)};
        WriteData("inventory.wnd", vp3tools::WriteWnd(wnd));

        std::string table;
        for (const std::string& row : ItemRows())
            table += row + "\r\n";
        WriteData("loc01_inv_items.csv", table);
        WriteSheet("loc01_inv_items", int(2 * ItemRows().size()), ITEM_SIZE, ITEM_SIZE);
        WriteFont("arial_b_15", 9, 15);
        WriteFont("a_stamper_b_21", 12, 21);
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

    // The inventory's own updates, without the rest of the game.
    void Update(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m_pInventory->Update(dt);
    }
    static CGameCursor* Cursor() { return CGameApp::GetCursor(); }
    static void Script(const std::string& text) { ASSERT_TRUE(CScriptSystem::AddScript(text.c_str())); }
    // The names the find events reported, in order.
    static std::vector<std::string> Found()
    {
        lua_State* L = CScriptSystem::GetState();
        std::vector<std::string> names;
        lua_getglobal(L, "found");
        for (int i = 1; lua_istable(L, -1); ++i)
        {
            lua_rawgeti(L, -1, i);
            if (!lua_isstring(L, -1))
            {
                lua_pop(L, 1);
                break;
            }
            names.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return names;
    }
    static double Global(const char* name)
    {
        lua_State* L = CScriptSystem::GetState();
        lua_getglobal(L, name);
        const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
        lua_pop(L, 1);
        return v;
    }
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
