// Location 23 and its bull duel: the scene from the class's tables, the script record (the
// director's towel goes to the fallen vadrin, then the duel), and the mini-game's sheet, play area,
// powder and actors: only the bull's kicks carry a tag, which scores the kick.
#include "game/locations/cvp3lock23.h"
#include "tools/mkdemo/emitters.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/minigamefigure.h"
#include "tools/mkdemo/pictures.h"

namespace mkdemo
{
namespace
{
using vp3tools::FigureAnimation;

const int SCALE_H = 30;
const uint32_t ZONE_COLORS[3] = {0xFFC04040u, 0xFF40B040u, 0xFF4060C0u};

// A row of count marks out of capacity.
Canvas Marks(uint32_t count, uint32_t capacity, uint32_t color)
{
    Canvas c(int(capacity) * 24, 24);
    for (uint32_t i = 0; i < capacity; i++)
        if (i < count)
            c.FillEllipse(12.0f + 24.0f * float(i), 12, 10, 10, color);
        else
            c.StrokeEllipse(12.0f + 24.0f * float(i), 12, 10, 10, 2, 0x80FFFFFFu);
    return c;
}

void AddSheet(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas frame(641, 458);
    frame.StrokeRect(0, 0, 641, 458, 6, 0xFF806040u);
    sheet.SetFrame(1, frame);
    // The scale in its three thirds, the limits where the game puts them.
    Canvas scale(int(Lock24::SCALE_LENGTH), SCALE_H);
    const int limits[4] = {0, int(Lock24::LEFT_LIMIT), int(Lock24::CENTRE_LIMIT), int(Lock24::SCALE_LENGTH)};
    for (int z = 0; z < 3; z++)
        scale.FillRect(limits[z], 0, limits[z + 1] - limits[z], SCALE_H, ZONE_COLORS[z]);
    scale.StrokeRect(0, 0, scale.Width(), SCALE_H, 2, 0xFFFFFFFFu);
    sheet.SetFrame(2, scale);
    // The marker's left edge is its position.
    Canvas marker(4, SCALE_H - 8, 0xFFFFFFFFu);
    sheet.SetFrame(3, marker);
    for (uint32_t n = 1; n <= Lock24::CENTRE_MARKS; n++)
        sheet.SetFrame(uint16_t(3 + n), Marks(n, Lock24::CENTRE_MARKS, ZONE_COLORS[Lock24::ZONE_CENTRE]));
    for (uint32_t n = 1; n <= Lock24::SIDE_MARKS; n++)
    {
        sheet.SetFrame(uint16_t(9 + n), Marks(n, Lock24::SIDE_MARKS, ZONE_COLORS[Lock24::ZONE_LEFT]));
        sheet.SetFrame(uint16_t(11 + n), Marks(n, Lock24::SIDE_MARKS, ZONE_COLORS[Lock24::ZONE_RIGHT]));
    }
    set.AddSheet("loc24", sheet);
}

Canvas PlayArea(DemoSet& set)
{
    Canvas game(641, 458);
    game.VerticalGradient(0xFF504030u, 0xFFA08050u);
    game.TextCentred(set.Font("arial_b_20"), 320, 90, "Click while the marker is in the green third",
                     0xFFFFFFFFu);
    return game;
}

void AddActors(DemoSet& set)
{
    std::vector<FigureAnimation> hero = {FigureTrack("idle1", 1.5f, FigureAnimation::SWAY),
                                         FigureTrack("idle2", 1.5f, FigureAnimation::NOD)};
    std::vector<FigureAnimation> bull = hero;
    for (const char* side : {"left", "center", "right"})
    {
        hero.push_back(FigureTrack(std::string("kick_") + side, 0.8f, FigureAnimation::LEAN));
        bull.push_back(FigureTrack(std::string("kick_") + side, 0.8f, FigureAnimation::LEAN, {{0.5f, 0}}));
    }
    AddMiniGameFigure(set, "varko24", "varko_loc24", "varko", hero, {-0.45f, 0.0f, 1.4f}, 1.4f);
    AddMiniGameFigure(set, "bull24", "bull_loc24", "bull", bull, {0.45f, 0.0f, 1.9f}, 1.2f);
}
} // namespace

MKDEMO_SCENE("loc23")
{
    TableContent(content, CVP3Lock23::DESC);
    content.game = PlayArea(set);
    content.record =
        "targets = " + LuaList(TableTargets(CVP3Lock23::DESC)) +
        ", trophies = {zvezda = \"star\", kartina = \"picture\"}" +
        ", hidden = {\"aptechka\", \"polotence_led\"}, overlays = {\"kryshka_open\"}" +
        ", actors = " + LuaList(TableActors(CVP3Lock23::DESC)) + ", emitters = {" +
        LuaString(CVP3Lock23::SMOKE.file) + "}" +
        ", give = {{zone = \"kestor\", object = \"polotence_led\"}}" +
        ", use = {{item = \"polotence_led\", object = \"vadrin_on_ground\"}}, final = \"minigame\"";
    set.AddDialog({"loc23_give", "varko", "A towel full of ice: just the thing for poor vadrin.", ""});
}

MKDEMO_AREA("loc23")
{
    AddSheet(set);
    AddEmitter(set, "loc24_powder.emt");
    AddActors(set);
}
} // namespace mkdemo
