// Location 13 and its parts puzzle: the scene from the class's tables, the script record (the
// skeleton's keeper gives the key, the key opens the lock and starts the puzzle, the feather that
// follows signs the contract), and the puzzle's files: the eight parts, the two turn buttons and
// their window, and the play area with the parts' places outlined.
#include "game/locations/cvp3lock13.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
const int GAME_W = 641, GAME_H = 458;
const int BUTTON = 30;

int PartWidth(uint32_t k)
{
    return int(std::lround(2.0f * Lock13::HOT_POINTS[k].x));
}

int PartHeight(uint32_t k)
{
    return int(std::lround(2.0f * Lock13::HOT_POINTS[k].y));
}

Canvas Part(DemoSet& set, uint32_t k)
{
    const int w = PartWidth(k), h = PartHeight(k);
    Canvas c(w, h, Hsv(45.0f * float(k), 0.5f, 0.85f));
    c.StrokeRect(0, 0, w, h, 3, 0xFF302010u);
    // An arrow pointing up shows which way is upright.
    c.FillTriangle(float(w) / 2, 10, float(w) / 2 - 12, 30, float(w) / 2 + 12, 30, 0xFF302010u);
    c.TextCentred(set.Font("arial_b_20"), w / 2, h / 2, std::to_string(k + 1), 0xFF302010u);
    return c;
}

Canvas TurnButton(bool left)
{
    Canvas c(BUTTON, BUTTON);
    c.FillEllipse(15, 15, 14, 14, 0xFFF0F0F0u);
    c.StrokeEllipse(15, 15, 14, 14, 2, 0xFF303030u);
    if (left)
        c.FillTriangle(7, 15, 20, 7, 20, 23, 0xFF303030u);
    else
        c.FillTriangle(23, 15, 10, 7, 10, 23, 0xFF303030u);
    return c;
}

void AddPuzzleFiles(DemoSet& set)
{
    SheetBuilder sheet;
    sheet.SetFrame(0, TurnButton(true));
    sheet.SetFrame(1, TurnButton(false));
    for (uint32_t k = 0; k < Lock13::PART_COUNT; ++k)
        sheet.SetFrame(uint16_t(Lock13::FIRST_FRAME + k), Part(set, k));
    set.AddSheet("loc14", sheet);

    vp3tools::WndDesc turn;
    turn.controls.push_back(ImageButton("left", 0, 0, BUTTON, BUTTON, "loc14", 0, 0, 0, 0));
    turn.controls.push_back(ImageButton("right", 0, 0, BUTTON, BUTTON, "loc14", 1, 1, 1, 1));
    set.AddWindow("loc14_3.wnd", turn);
}

// The play area with every part's place outlined and numbered.
Canvas PlayArea(DemoSet& set)
{
    Canvas game(GAME_W, GAME_H);
    game.VerticalGradient(0xFF40382Eu, 0xFF201C16u);
    for (uint32_t k = 0; k < Lock13::PART_COUNT; ++k)
    {
        const CVec2& p = Lock13::PLACES[k];
        game.DashedRect(int(p.x), int(p.y), PartWidth(k), PartHeight(k), 2, 6, 0xFFD0C0A0u);
        game.Text(set.Font(LABEL_FONT), int(p.x) + 6, int(p.y) + 4, std::to_string(k + 1), 0xFFD0C0A0u);
    }
    return game;
}
} // namespace

MKDEMO_SCENE("loc13")
{
    TableContent(content, CVP3Lock13::DESC);
    content.game = PlayArea(set);
    std::vector<std::string> torches;
    for (const LocationEmitterDesc& t : CVP3Lock13::TORCHES)
        torches.push_back(t.file);
    content.record =
        "targets = " + LuaList(TableTargets(CVP3Lock13::DESC)) +
        ", trophies = {rubin = \"ruby\", skipetr = \"wand\"}" + ", hidden = {\"klych\", \"pero\"}" +
        ", overlays = {\"overlay_dark\", \"overlay_contract\", \"overlay_contract_autograph\", "
        "\"kontract_high\"}" +
        ", actors = " + LuaList(TableActors(CVP3Lock13::DESC)) + ", emitters = " + LuaList(torches) +
        ", give = {{zone = \"skelet\", object = \"klych\"}, {trigger = \"minigame\", object = \"pero\"}}" +
        ", use = {{item = \"klych\", object = \"lock\", after = \"minigame\"}, {item = \"pero\", object = "
        "\"kontract\", effect = function() OverlaySpriteAppear(\"overlay_contract_autograph\", 0.3) end}}" +
        ", final = \"none\"";
    set.AddDialog({"loc13_give", "tobik", "The skeleton held a key in its hand. Take it.", ""});
}

MKDEMO_AREA("loc13")
{
    AddPuzzleFiles(set);
}
} // namespace mkdemo
