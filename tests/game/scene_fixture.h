#pragma once
// Test fixture: the whole game on a small scene written with the kit. "loc01" is a data-driven
// location with three hidden objects ("key"; "coin", added to the inventory when found; "twin",
// lying over "key"), an overlay sprite, a zone and a bound active object, the kit's figure as the
// actor "hero" and an emitter, and an item table of the three; its script records every event it
// hears in the Lua table EV. "loc03" is an empty scene to switch to.

#include "engine/graphics/cframesholder.h"
#include "game/cactiveobject.h"
#include "game/cactor.h"
#include "game/chidenobject.h"
#include "game/coverlaysprite.h"
#include "game/cscriptsystem.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3ininventoryitem.h"
#include "game/cvp3datalocation.h"
#include "game/cvp3location.h"
#include "support/gamefixture.h"
#include "tools/lib/actorfigure.h"
#include "tools/lib/emtwriter.h"
#include "tools/lib/scenetablewriter.h"
#include "tools/lib/wavwriter.h"
#include "tools/lib/wndwriter.h"

#include <string>
#include <vector>

class SceneTest : public GameTest
{
public:
    // Table positions of the scene.
    static constexpr int KEY_X = 100, KEY_Y = 100, COIN_X = 300, COIN_Y = 100, SIZE = 40;
    static constexpr int LAMP_X = 500, LAMP_Y = 100, LAMP_SIZE = 64;

protected:
    // The script's event recorder; extra is appended (it may redefine handlers).
    static std::string Script(const std::string& extra = "")
    {
        return R"(EV = {}
function rec(...)
  local t = {}
  for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end
  EV[#EV + 1] = table.concat(t, ",")
end
function loc01_Start() rec("Start") end
function loc01_OnSceneClick(x, y, item) rec("SceneClick", x, y, item) end
function loc01_OnActiveObjectClick(name, item) rec("ObjectClick", name, item) end
function loc01_OnAnimationStart(a) rec("AnimStart", a) end
function loc01_OnAnimationEnd(actor, a) rec("AnimEnd", actor, a) end
function loc01_OnAnimationTag(actor, a, v) rec("AnimTag", actor, a, v) end
function loc01_OnObjectFind(item) rec("Find", item) end
function loc03_Start() rec("Start03") end
)" + extra;
    }

    // The scene table of loc01.
    static vp3tools::SceneTable Table()
    {
        vp3tools::SceneTable t;
        t.camera = vp3tools::SceneCamera{};
        t.actors = {{"fig.act", "hero"}};
        t.emitters = {{"smoke.emt", {0, 1, 0}}};
        t.hidden = {{"key", "", false, KEY_X, KEY_Y, 0.5f},
                    {"coin", "", true, COIN_X, COIN_Y, 0.5f},
                    {"twin", "", false, KEY_X + SIZE / 2, KEY_Y + SIZE / 2, 0.4f}};
        t.overlays = {{"lamp", 3, LAMP_X, LAMP_Y, 0.9f}};
        vp3tools::SceneActive door;
        door.name = "door";
        door.minX = 600, door.minY = 300, door.maxX = 700, door.maxY = 400;
        door.marker = {0, 1, 2};
        vp3tools::SceneActive lamp;
        lamp.name = "lamp";
        lamp.bound = true;
        t.active = {door, lamp};
        return t;
    }

    void WriteScene(const std::string& extraScript = "", const vp3tools::SceneTable& t = Table())
    {
        m_bOwnScenes = true;
        WriteMinimalData();
        for (const char* screen : {"loading_screen", "loading_screen_1", "loading_screen_2",
                                   "loading_screen_3", "loading_screen_4"})
            WriteData(std::string(screen) + ".wnd", vp3tools::WriteWnd(vp3tools::WndDesc{}));
        WriteData("loc01.lua", Script(extraScript));
        WriteInventoryWindow();
        WriteItemTable("loc01", {"key;1;Key", "coin;1;Coin", "twin;1;Twin"}, SIZE);
        WriteData("loc03.lua", "function loc03_OnSceneClick() end\n");
        WriteData("loc01_scene.csv", vp3tools::WriteSceneTable(t));
        vp3tools::WndDesc wnd;
        vp3tools::WndControl sign;
        sign.type = vp3tools::WND_IMAGE;
        sign.name = "sign";
        sign.width = 0.1f, sign.height = 0.1f;
        wnd.controls = {sign};
        WriteData("loc01.wnd", vp3tools::WriteWnd(wnd));
        WriteData("loc03.wnd", vp3tools::WriteWnd(vp3tools::WndDesc{}));
        WriteData("loc03_scene.csv", vp3tools::WriteSceneTable(vp3tools::SceneTable{}));
        WriteSceneSheet();
        vp3tools::FigureDesc fig;
        fig.name = "fig";
        for (const vp3tools::KitFile& f : vp3tools::BuildFigure(fig))
            WriteData(f.name, f.bytes);
        WriteData("smoke.emt", vp3tools::WriteEmtXml(vp3tools::EmtDesc{}));
        WriteData("active_zone.emt", vp3tools::WriteEmtXml(vp3tools::EmtDesc{}));
        std::vector<int16_t> pcm(2205, 0);
        WriteData("take.wav", WriteWav(1, 22050, 16, pcm.data(), pcm.size() * 2));
    }

    // "loc01.dat": frames 0 to 2 opaque 40 x 40 side by side (the hidden objects), frame 3 a
    // 64 x 64 lamp opaque only in its left half.
    void WriteSceneSheet()
    {
        const int lampX = 3 * SIZE, w = lampX + LAMP_SIZE, h = LAMP_SIZE;
        std::vector<uint8_t> px;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                const bool opaque = x < lampX ? y < SIZE : x < lampX + LAMP_SIZE / 2;
                px.insert(px.end(), {0x30, 0x60, 0x90, uint8_t(opaque ? 0xFF : 0)});
            }
        vp3tools::TgaDesc tga;
        tga.width = uint16_t(w);
        tga.height = uint16_t(h);
        tga.topDown = true;
        WriteData("loc01.tga", vp3tools::WriteTga(tga, px));
        vp3tools::SheetDesc sheet;
        sheet.frames = {{0, 0, SIZE, SIZE, "loc01.tga"},
                        {SIZE, 0, SIZE, SIZE, "loc01.tga"},
                        {2 * SIZE, 0, SIZE, SIZE, "loc01.tga"},
                        {uint16_t(lampX), 0, LAMP_SIZE, LAMP_SIZE, "loc01.tga"}};
        WriteData("loc01.dat", vp3tools::WriteSheet(sheet));
    }

    bool m_bOwnScenes = false;

    static CVP3Inventory* Inventory() { return CGameApp::GetInventory(); }

    // Starts the game on the scene and enters loc01.
    // The game started; after WriteScene its scenes "loc01" and "loc03" are data-driven whatever
    // classes the game gives them, so that the tables written here are the ones they load.
    bool Start(bool windowed = true)
    {
        if (!GameTest::Start(windowed))
            return false;
        for (int i = 0; m_bOwnScenes && i < CGameApp::SCENE_COUNT; ++i)
        {
            CVP3Location* scene = CGameApp::GetScene(i);
            const char* name = scene ? scene->GetName() : "";
            if (std::string(name) == "loc01" || std::string(name) == "loc03")
            {
                EXPECT_TRUE(CGameApp::ReplaceScene(i, CreateDataLocation(name)));
            }
        }
        return true;
    }

    void StartScene(const std::string& extraScript = "", const vp3tools::SceneTable& t = Table())
    {
        WriteScene(extraScript, t);
        ASSERT_TRUE(Start());
        Pass();
        Lua("StartLocation('loc01')");
        Pass();
        ASSERT_NE(Location(), nullptr);
        ASSERT_STREQ(Location()->GetName(), "loc01");
    }

    static CVP3Location* Location() { return CGameApp::GetCurrentLocation(); }
    static CVP3Location* Loc01() { return CGameApp::GetScene(1); }

    // The recorded events, joined by '|', and the record emptied.
    static std::string Events()
    {
        std::string s = Eval("table.concat(EV, '|')");
        Lua("EV = {}");
        return s;
    }
};
