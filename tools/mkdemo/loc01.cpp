// Location 01 and its piece puzzle: the scene from the class's tables, the script record (four
// tools go into the box, the tutorial points the way, then the puzzle; the extinguisher puts the
// desk fires out), and the puzzle's pieces and board.
#include "game/locations/cvp3lock01.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

namespace mkdemo
{
namespace
{
const int PIECE = 60; // pixels of each piece, opaque and numbered

Canvas Piece(DemoSet& set, uint32_t i)
{
    Canvas c(PIECE, PIECE, Hsv(24.0f * float(i), 0.55f, 0.85f));
    c.StrokeRect(0, 0, PIECE, PIECE, 3, 0xFF302010u);
    c.TextCentred(set.Font("arial_b_20"), PIECE / 2, PIECE / 2, std::to_string(i), 0xFF101010u);
    return c;
}

// The board: each piece's outline on its target.
Canvas Board(DemoSet& set)
{
    Canvas game(641, 458);
    game.VerticalGradient(0xFF3A4A5Au, 0xFF1C242Cu);
    game.StrokeRect(0, 0, 641, 458, 3, 0xFFA0B0C0u);
    for (uint32_t i = 0; i < Lock01::PIECE_COUNT; i++)
    {
        const CVec2& t = Lock01::TARGETS[i];
        game.DashedRect(int(t.x), int(t.y), PIECE, PIECE, 2, 6, 0xC0E0E8F0u);
        game.Text(set.Font(LABEL_FONT), int(t.x) + 4, int(t.y) + 2, std::to_string(i), 0xC0E0E8F0u);
    }
    return game;
}
// The tutorial hint: the box "small" (frame 0, 300 x 80) with the text "small_text" over it; frame
// 1 the arrow, 64 x 24, pointing along +x (its hot point at its tip's opposite end).
void AddTutorial(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas box(300, 80, 0xF0FFFFFFu);
    box.StrokeRect(0, 0, 300, 80, 3, 0xFF806020u);
    sheet.SetFrame(0, box);
    Canvas arrow(64, 24);
    arrow.FillRect(0, 8, 44, 8, 0xFFFFFFFFu);
    arrow.FillTriangle(42, 0, 64, 12, 42, 24, 0xFFFFFFFFu);
    sheet.SetFrame(1, arrow);
    set.AddSheet("tutorial", sheet);
    vp3tools::WndDesc wnd;
    wnd.controls.push_back(ImageControl("small", 540, 560, 300, 80, "tutorial", 0));
    // A file gives absolute positions also for a child: linking keeps the text 10, 6 inside the box.
    vp3tools::WndControl text =
        TextControl("small_text", 540 + 10, 560 + 6, 280, 70, "arial_b_15", "", 0xFF302010u, 0, 2);
    text.parent = "small";
    wnd.controls.push_back(text);
    set.AddWindow("tutorial.wnd", wnd);
}
} // namespace

MKDEMO_SCENE("loc01")
{
    TableArt art;
    art.overlays = {{"ballon_korob", 40, 40},    {"koleso_korob", 34, 30}, {"rastrub_korob", 36, 30},
                    {"shlang_korob", 40, 30},    {"left_desk", 180, 110},  {"rigth_desk", 180, 110},
                    {"tobik_no_shadow", 160, 60}};
    TableContent(content, CVP3Lock01::DESC, art);
    content.game = Board(set);
    const std::vector<std::string> tools = {"ballon", "koleso", "rastrub", "shlang"};
    std::string uses;
    for (const std::string& t : tools)
        uses += (uses.empty() ? "" : ", ") + std::string("{item = ") + LuaString(t) +
                ", object = \"korobka\", effect = function() OverlaySpriteAppear(" + LuaString(t + "_korob") +
                ", 0.3) end}";
    std::vector<std::string> boxes;
    for (const std::string& t : tools)
        boxes.push_back(t + "_korob");
    std::vector<std::string> fires;
    for (const LocationEmitterDesc& e : CVP3Lock01::EMITTERS)
        fires.push_back(e.file);
    content.record =
        "targets = " + LuaList(TableTargets(CVP3Lock01::DESC)) + ", tools = " + LuaList(tools) +
        ", trophies = {amulet = \"amulet\", glaz = \"glaz\"}, overlays = " + LuaList(boxes) +
        ", actors = " + LuaList(TableActors(CVP3Lock01::DESC)) + ", emitters = " + LuaList(fires) +
        ", intro = \"loc01_intro\""
        ", tutorial = function() TutorialShow(\"tutorial_find\", 540, 560, 400, 640, 201, 733) end"
        ", found = function(item, st) if not st.pointed and (item == \"ballon\" or item == \"koleso\" or "
        "item == \"rastrub\" or item == \"shlang\") then st.pointed = true "
        "TutorialShow(\"tutorial_use\", 560, 380, 473, 440, 473, 512) end end"
        ", use = {" +
        uses +
        "}"
        ", final = function() TutorialHide() StartMiniGame() end"
        ", minigame = function() ParticleEmmiterStart(\"loc01_extinguisher.emt\", true) "
        "ParticleEmmiterStart(\"loc01_fire_desk.emt\", false) ParticleEmmiterStart(\"loc01_fire_desk2.emt\", "
        "false) end";
}

MKDEMO_AREA("loc01")
{
    AddTutorial(set);
    SheetBuilder pieces;
    for (uint32_t i = 0; i < Lock01::PIECE_COUNT; i++)
        pieces.SetFrame(uint16_t(i), Piece(set, i));
    set.AddSheet("loc02", pieces);
}
} // namespace mkdemo
