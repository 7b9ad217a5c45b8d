// Location 09 and its spider maze: the scene from the class's tables, the script record (the dog's
// keeper gives the lion, which goes back onto the statue, then the maze), and the maze's art: the
// walls from the game's own tables, the rotor, the traps, the buttons, the piece and the spiders.

#include "game/locations/cvp3lock09.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <algorithm>
#include <cmath>

namespace mkdemo
{
namespace
{
const int GAME_W = 641, GAME_H = 458;
const uint32_t ROCK = 0xFF4A4038u;
const uint32_t FLOOR = 0xFF9C9078u;
const uint32_t WALL_LINE = 0xFF201810u;

// A wall point in the play area's picture (the walls count y up from its bottom).
void ToPicture(const CVec2& p, float& x, float& y)
{
    x = p.x;
    y = float(GAME_H) - p.y;
}

// Whether the pixel centre lies inside the closed outline (even-odd).
bool Inside(const CVec2* points, uint32_t count, float x, float y)
{
    bool in = false;
    for (uint32_t i = 0; i + 1 < count; ++i)
    {
        float x0, y0, x1, y1;
        ToPicture(points[i], x0, y0);
        ToPicture(points[i + 1], x1, y1);
        if ((y0 > y) != (y1 > y) && x < x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            in = !in;
    }
    return in;
}

void Outline(Canvas& c, const CVec2* points, uint32_t count)
{
    for (uint32_t i = 0; i + 1 < count; ++i)
    {
        float x0, y0, x1, y1;
        ToPicture(points[i], x0, y0);
        ToPicture(points[i + 1], x1, y1);
        c.Line(x0, y0, x1, y1, 2.0f, WALL_LINE);
    }
}

// Rock outside the outer outline and inside the island, the floor between.
Canvas PlayArea(DemoSet& set)
{
    Canvas game(GAME_W, GAME_H, ROCK);
    for (int y = 0; y < GAME_H; ++y)
        for (int x = 0; x < GAME_W; ++x)
        {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            if (Inside(Lock09::WALL_B, Lock09::WALL_B_POINTS, px, py) &&
                !Inside(Lock09::WALL_A, Lock09::WALL_A_POINTS, px, py))
                game.Set(x, y, FLOOR);
        }
    Outline(game, Lock09::WALL_A, Lock09::WALL_A_POINTS);
    Outline(game, Lock09::WALL_B, Lock09::WALL_B_POINTS);
    const CVec2& start = Lock09::START_POINT;
    game.StrokeEllipse(start.x, start.y, 12, 12, 2, 0xFF40FF40u);
    game.Text(set.Font(LABEL_FONT), int(start.x) + 14, int(start.y) - 8, "start", 0xFF103010u);
    return game;
}

// The rotor's frame: three arms from the hot point along the offsets the game tests.
Canvas RotorFrame()
{
    Canvas c(170, 184);
    const CVec2& h = Lock09::ROTOR_HOT_POINT;
    for (const CVec2& arm : Lock09::ROTOR_ARMS)
        c.Line(h.x, h.y, h.x + arm.x, h.y + arm.y, 6.0f, 0xFFC02020u);
    c.FillEllipse(h.x, h.y, 12, 12, 0xFF601010u);
    return c;
}

// The traps: the long bar whose trap 0 kills along its slanted sides, and the square one.
Canvas BarTrap()
{
    Canvas c(40, 16);
    c.FillTriangle(20, 0, 0, 16, 40, 16, 0xFFE0E0E0u);
    c.FillRect(0, 12, 40, 4, 0xFF808080u);
    return c;
}

Canvas SquareTrap()
{
    Canvas c(24, 24, 0xFF808080u);
    c.StrokeRect(0, 0, 24, 24, 3, 0xFFE0E0E0u);
    c.FillTriangle(12, 3, 4, 20, 20, 20, 0xFFE0E0E0u);
    return c;
}

// Spikes along a wall: a strip of w x h.
Canvas Pikes(int w, int h, bool upright)
{
    Canvas c(w, h);
    const int teeth = std::max(1, (upright ? w : h) / 8);
    for (int i = 0; i < teeth; ++i)
    {
        const float a = float(i) * float(upright ? w : h) / float(teeth);
        const float b = a + float(upright ? w : h) / float(teeth);
        if (upright)
            c.FillTriangle(a, float(h), b, float(h), (a + b) / 2, 0, 0xFFB0B0B0u);
        else
            c.FillTriangle(0, a, 0, b, float(w), (a + b) / 2, 0xFFB0B0B0u);
    }
    return c;
}

void AddMazeSheets(DemoSet& set)
{
    SheetBuilder sheet;
    sheet.SetFrame(Lock09::ROTOR_FRAME, RotorFrame());
    sheet.SetFrame(3, BarTrap());
    sheet.SetFrame(4, SquareTrap());
    sheet.SetFrame(5, Pikes(12, 40, false));
    sheet.SetFrame(6, Pikes(48, 11, true));
    sheet.SetFrame(7, Pikes(12, 40, false));
    for (uint32_t i = 0; i < Lock09::BUTTON_COUNT; ++i)
    {
        Canvas b(24, 24);
        b.FillEllipse(12, 12, 11, 11, 0xFFFFD040u);
        b.StrokeEllipse(12, 12, 11, 11, 2, 0xFF805000u);
        b.TextCentred(set.Font(LABEL_FONT), 12, 12, std::to_string(i + 1), 0xFF402000u);
        sheet.SetFrame(uint16_t(Lock09::BUTTON_FRAMES[i]), b);
    }
    set.AddSheet("loc10", sheet);

    SheetBuilder piece;
    for (uint16_t i = 0; i < 4; ++i)
    {
        Canvas c(16, 16);
        c.FillEllipse(8, 8, 7, 7, Hsv(200.0f + 10.0f * float(i), 0.8f, 1.0f));
        c.StrokeEllipse(8, 8, 7, 7, 2, 0xFF002040u);
        piece.SetFrame(i, c);
    }
    piece.AddAnimationRange("idle", 0, 4);
    set.AddSheet("loc10_cursor", piece);

    for (int s = 0; s < 4; ++s)
    {
        SheetBuilder spider;
        for (uint16_t i = 0; i < 2; ++i)
        {
            Canvas c(20, 20);
            const float legs = i ? 9.5f : 7.5f;
            for (int k = -1; k <= 1; ++k)
            {
                c.Line(10, 10 + 3 * k, 10 - legs, 10 + 5 * k, 1.5f, 0xFF101010u);
                c.Line(10, 10 + 3 * k, 10 + legs, 10 + 5 * k, 1.5f, 0xFF101010u);
            }
            c.FillEllipse(10, 10, 5, 6, Hsv(float(s) * 60.0f, 0.6f, 0.35f));
            spider.SetFrame(i, c);
        }
        spider.AddAnimationRange("action", 0, 2);
        set.AddSheet("loc10_spider" + std::to_string(s), spider);
    }
}
} // namespace

MKDEMO_SCENE("loc09")
{
    TableContent(content, CVP3Lock09::DESC);
    content.game = PlayArea(set);
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock09::DESC)) +
                     ", trophies = {kon = \"unicorn\"}" +
                     ", hidden = {\"lion\"}, overlays = {\"lion\", \"luna_shine\", \"solnce_shine\"}" +
                     ", actors = " + LuaList(TableActors(CVP3Lock09::DESC)) +
                     ", give = {{zone = \"dog\", object = \"lion\"}}" +
                     ", use = {{item = \"lion\", object = \"statue\", effect = function() "
                     "OverlaySpriteAppear(\"lion\", 0.3) end}}" +
                     ", final = \"minigame\"";
    set.AddDialog({"loc09_give", "tobik", "The dog found this little lion. It belongs on the statue.", ""});
}

MKDEMO_AREA("loc09")
{
    AddMazeSheets(set);
}
} // namespace mkdemo
