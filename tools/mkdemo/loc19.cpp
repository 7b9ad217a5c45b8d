// Location 19 and its rodeo: the scene from the class's tables, the script record (the three
// spotlights found and mounted, then the bull starts the ride), and the mini-game's sheet, play
// area and actors, whose tracks carry the tags and ends the ride waits for.
#include "game/locations/cvp3lock19.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/minigamefigure.h"
#include "tools/mkdemo/pictures.h"

namespace mkdemo
{
namespace
{
using vp3tools::FigureAnimation;

const int BUTTON_W = 120, BUTTON_H = 60;

Canvas Button(DemoSet& set, const char* label, uint32_t color, bool pressed)
{
    Canvas c(BUTTON_W, BUTTON_H);
    c.FillEllipse(BUTTON_W / 2.0f, BUTTON_H / 2.0f, BUTTON_W / 2.0f - 2, BUTTON_H / 2.0f - 2,
                  pressed ? Shade(color, 0.6f) : color);
    c.StrokeEllipse(BUTTON_W / 2.0f, BUTTON_H / 2.0f, BUTTON_W / 2.0f - 2, BUTTON_H / 2.0f - 2, 3,
                    0xFF202020u);
    c.TextCentred(set.Font("arial_b_20"), BUTTON_W / 2, BUTTON_H / 2, label, 0xFFFFFFFFu);
    return c;
}

// The glow behind a button: from its record, 6 pixels larger on the left and top than the button.
Canvas Glow()
{
    Canvas c(BUTTON_W + 12, BUTTON_H + 10);
    c.FillEllipse(c.Width() / 2.0f, c.Height() / 2.0f, c.Width() / 2.0f, c.Height() / 2.0f, 0xC0FFFF60u);
    return c;
}

// Frame offset n of the hourglass shows while 2n to 2n + 2 seconds are left: sand above in
// proportion.
Canvas Hourglass(int n)
{
    Canvas c(80, 100);
    const uint32_t glass = 0xFFE0E0F0u, sand = 0xFFE0B050u;
    c.FillTriangle(10, 5, 70, 5, 40, 50, 0x60FFFFFFu);
    c.FillTriangle(40, 50, 10, 95, 70, 95, 0x60FFFFFFu);
    const float full = float(n + 1) / 15.0f;
    const float top = 50 - 40 * full;
    c.FillTriangle(40 - 30 * full, top, 40 + 30 * full, top, 40, 50, sand);
    const float bottom = 95 - 40 * (1.0f - full);
    c.FillTriangle(40, bottom, 10 + 30 * full, 95, 70 - 30 * full, 95, sand);
    c.FillRect(38, 50, 4, 45, sand);
    c.StrokeRect(6, 2, 68, 96, 3, glass);
    return c;
}

Canvas Banner(DemoSet& set, const char* text, uint32_t color)
{
    Canvas c(300, 90);
    c.FillEllipse(150, 45, 148, 43, color);
    c.StrokeEllipse(150, 45, 148, 43, 3, 0xFF202020u);
    c.TextCentred(set.Font("beeskneesitcpee_48"), 150, 45, text, 0xFFFFFFFFu);
    return c;
}

void AddSheet(DemoSet& set)
{
    SheetBuilder sheet;
    sheet.SetFrame(2, Canvas(1, 1, 0xFF000000u)); // the curtain, drawn 650 x 650
    sheet.SetFrame(3, Button(set, "LEFT", 0xFFD04030u, false));
    sheet.SetFrame(4, Button(set, "LEFT", 0xFFD04030u, true));
    sheet.SetFrame(5, Button(set, "RIGHT", 0xFF3070D0u, false));
    sheet.SetFrame(6, Button(set, "RIGHT", 0xFF3070D0u, true));
    for (int n = 0; n < 15; n++)
        sheet.SetFrame(uint16_t(7 + n), Hourglass(n));
    const char* praise[3] = {"GOOD!", "GREAT!", "YEE-HAW!"};
    for (int i = 0; i < 3; i++)
        sheet.SetFrame(uint16_t(22 + i), Banner(set, praise[i], 0xFF40A040u));
    sheet.SetFrame(25, Banner(set, "MISS!", 0xFFB03030u));
    sheet.SetFrame(27, Glow());
    sheet.SetFrame(28, Glow());
    set.AddSheet("loc20", sheet);
}

// The ring, the places of the two buttons and the rule.
Canvas PlayArea(DemoSet& set)
{
    Canvas game(641, 458);
    game.VerticalGradient(0xFF6080A0u, 0xFFB09060u);
    game.FillEllipse(320, 330, 300, 90, 0xFFC8A070u);
    game.StrokeEllipse(320, 330, 300, 90, 4, 0xFF604020u);
    game.StrokeRect(0, 0, 641, 458, 3, 0xFFE0C090u);
    for (int i : {0, 1})
    {
        const OverlaySpriteDesc& b = Lock19::SPRITES[i];
        game.StrokeEllipse(b.position.x + BUTTON_W / 2.0f, b.position.y + BUTTON_H / 2.0f, BUTTON_W / 2.0f,
                           BUTTON_H / 2.0f, 2, 0x80FFFFFFu);
    }
    game.TextCentred(set.Font("arial_b_20"), 320, 40, "Click the button that lights up", 0xFFFFFFFFu);
    return game;
}

// Rider and bull turn with the ride's world matrix about the bind pose's origin; the rider sits
// on the bull. The bull's kick lasts as long as the rider's jump, which restarts both, and kicks
// twice (two turns); the clapperboard stands on its own in the top corner.
void AddActors(DemoSet& set)
{
    AddMiniGameFigure(set, "varko_cowboy20", "varko_cowboy_loc20", "varko",
                      {FigureTrack("idle", 2.0f, FigureAnimation::SWAY),
                       FigureTrack("jump", 1.2f, FigureAnimation::NOD),
                       FigureTrack("on_ground", 2.0f, FigureAnimation::SWAY),
                       FigureTrack("dropdown", 1.0f, FigureAnimation::LEAN)},
                      {0.0f, 0.4f, 0.0f}, 0.6f);
    AddMiniGameFigure(set, "bull20", "bull_loc20", "bull",
                      {FigureTrack("idle", 2.0f, FigureAnimation::SWAY),
                       FigureTrack("kick", 1.2f, FigureAnimation::LEAN, {{0.25f, 0}, {0.7f, 0}}),
                       FigureTrack("idle_bodaet", 2.0f, FigureAnimation::NOD),
                       FigureTrack("finalkick", 1.0f, FigureAnimation::LEAN)},
                      {0.0f, 0.0f, 0.0f}, 0.7f);
    const std::array<float, 3> board = ControlRayPoint(SceneCameraOf(Lock19::CAMERA), 80.0f, 120.0f, 6.0f);
    AddMiniGameFigure(set, "loc20_clapperboard", "loc20_clapperboard", "clapper",
                      {FigureTrack("comein", 1.0f, FigureAnimation::LEAN),
                       FigureTrack("action", 0.8f, FigureAnimation::NOD),
                       FigureTrack("idle", 2.0f, FigureAnimation::SWAY)},
                      {board[0], board[1] - 0.25f, board[2]}, 0.5f);
}
} // namespace

MKDEMO_SCENE("loc19")
{
    TableContent(content, CVP3Lock19::DESC);
    content.game = PlayArea(set);
    const std::vector<std::string> lights = {"prozhektor1", "prozhektor2", "prozhektor3"};
    std::string uses;
    for (const std::string& n : lights)
        uses += (uses.empty() ? "" : ", ") + std::string("{item = ") + LuaString(n) +
                ", object = " + LuaString(n) + ", effect = function() OverlaySpriteAppear(" + LuaString(n) +
                ", 0.3) end}";
    content.record =
        "targets = " + LuaList(TableTargets(CVP3Lock19::DESC)) + ", tools = " + LuaList(lights) +
        ", overlays = " + LuaList(lights) + ", actors = " + LuaList(TableActors(CVP3Lock19::DESC)) +
        ", use = {" + uses + "}" +
        ", click = {{zone = \"bull\", trigger = {uses = 3}, after = \"minigame\"}}, final = \"none\"";
}

MKDEMO_AREA("loc19")
{
    AddSheet(set);
    AddActors(set);
}
} // namespace mkdemo
