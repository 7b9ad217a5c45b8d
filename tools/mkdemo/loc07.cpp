// Location 07 and its rat-swatting mini-game: the scene from the class's tables, the script record
// (the jacks fetch a heap of jacks for the car, the mechanic's keys open the motor, then the
// mini-game), and the mini-game's sheets: the gauge, eight rat holes and the swatter.
#include "game/locations/cvp3lock07.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
const int RAT_FRAME = 128;  // each rat frame; the rat's centre lies on its hole's hit point
const int RISE_FRAMES = 6;  // frames 0 to 5: the rat rising out of its hole
const int SHOCK_FRAMES = 3; // frames 6 to 8: the shocked rat

// The rat's centre in its frame: the hole's hit point relative to the sprite's position.
CVec2 RatCentre(uint32_t hole)
{
    return Lock07::HIT_POINTS[hole] - Lock07::SPRITE_POSITIONS[hole];
}

Canvas RatFrame(uint32_t hole, int rise, bool shocked)
{
    Canvas c(RAT_FRAME, RAT_FRAME);
    const CVec2 m = RatCentre(hole);
    const float up = 22.0f * float(RISE_FRAMES - 1 - rise) / float(RISE_FRAMES - 1);
    const float cx = m.x, cy = m.y + up;
    const uint32_t fur = shocked ? 0xFFE8E070u : 0xFF8A7F78u;
    c.FillEllipse(cx - 14, cy - 18, 8, 8, Shade(fur, 0.8f));
    c.FillEllipse(cx + 14, cy - 18, 8, 8, Shade(fur, 0.8f));
    c.FillEllipse(cx, cy, 22, 24, fur);
    c.StrokeEllipse(cx, cy, 22, 24, 2, 0xFF302820u);
    c.FillEllipse(cx - 8, cy - 6, 4, 4, 0xFF101010u);
    c.FillEllipse(cx + 8, cy - 6, 4, 4, 0xFF101010u);
    c.FillEllipse(cx, cy + 6, 5, 4, 0xFFE090A0u);
    if (shocked)
        for (int i = 0; i < 3; i++)
        {
            const float a = 2.1f * float(i) + float(rise);
            c.Line(cx + 30 * std::cos(a), cy + 30 * std::sin(a), cx + 40 * std::cos(a + 0.3f),
                   cy + 40 * std::sin(a + 0.3f), 3, 0xFFFFFF40u);
        }
    // The rim of the hole hides the lower body.
    for (int y = int(m.y) + 20; y < RAT_FRAME; y++)
        for (int x = 0; x < RAT_FRAME; x++)
            c.Set(x, y, 0);
    return c;
}

void AddRatSheet(DemoSet& set, uint32_t hole)
{
    SheetBuilder sheet;
    for (int i = 0; i < RISE_FRAMES; i++)
        sheet.SetFrame(uint16_t(i), RatFrame(hole, i, false));
    for (int i = 0; i < SHOCK_FRAMES; i++)
        sheet.SetFrame(uint16_t(RISE_FRAMES + i), RatFrame(hole, RISE_FRAMES - 1 - i / 2, true));
    // 30 frames out (1 s at 30 per second): up, a look around, down; 15 frames of shock.
    std::vector<uint16_t> idle;
    for (int i = 0; i < 30; i++)
        idle.push_back(uint16_t(i < 6 ? i : i >= 24 ? 29 - i : RISE_FRAMES - 1));
    sheet.AddAnimation("idle", idle);
    std::vector<uint16_t> shock;
    for (int i = 0; i < 15; i++)
        shock.push_back(uint16_t(RISE_FRAMES + i % SHOCK_FRAMES));
    sheet.AddAnimation("shock", shock);
    set.AddSheet("loc08_rat" + std::to_string(hole), sheet);
}

// Frames 0 to 5: the swatter swinging (52 x 104, hot point at its centre); 6: the marker.
void AddSwatterSheet(DemoSet& set)
{
    SheetBuilder sheet;
    for (int i = 0; i < 6; i++)
    {
        Canvas c(52, 104);
        const float lean = 0.35f * std::sin(float(i) / 5.0f * 3.14159f);
        const float hx = 26 + 40 * std::sin(lean), hy = 52 + 40 * std::cos(lean);
        c.Line(26, 52, hx, hy, 5, 0xFF6A4A2Au);
        c.FillRect(8, 6 + i * 2, 36, 40 - i * 2, 0xFF40A040u);
        c.StrokeRect(8, 6 + i * 2, 36, 40 - i * 2, 2, 0xFF205020u);
        for (int k = 1; k < 4; k++)
            c.Line(8 + 9 * k, 6 + i * 2, 8 + 9 * k, 46, 1, 0xFF205020u);
        sheet.SetFrame(uint16_t(i), c);
    }
    Canvas marker(40, 26);
    marker.StrokeEllipse(20, 13, 18, 11, 3, 0xFFFFFFFFu);
    sheet.SetFrame(6, marker);
    sheet.AddAnimationRange("action", 0, 6);
    set.AddSheet("loc08_muhoboika", sheet);
}

void AddGaugeSheet(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas gauge(238, 38, 0xFF203040u);
    for (int x = 0; x < 238; x++)
        gauge.FillRect(x, 3, 1, 32, Hsv(120.0f * float(x) / 237.0f, 0.8f, 0.9f));
    gauge.StrokeRect(0, 0, 238, 38, 2, 0xFFFFFFFFu);
    sheet.SetFrame(2, gauge);
    set.AddSheet("loc08", sheet);
}

// The play area: the eight holes around their hit points.
Canvas PlayArea(DemoSet& set)
{
    Canvas game = FramedPlayArea(0xFF605040u, 0xFF302418u, 0xFFC0A080u);
    for (uint32_t i = 0; i < Lock07::HOLE_COUNT; i++)
    {
        const CVec2& p = Lock07::HIT_POINTS[i];
        game.FillEllipse(p.x, p.y + 20, 34, 12, 0xFF100C08u);
        game.Text(set.Font(LABEL_FONT), int(p.x) - 4, int(p.y) + 34, std::to_string(i), 0xFFE0D0B0u);
    }
    return game;
}
} // namespace

MKDEMO_SCENE("loc07")
{
    TableArt art;
    art.overlays = {{"mashina", 200, 110}, {"mashina_domkrat", 200, 110}};
    TableContent(content, CVP3Lock07::DESC, art);
    content.game = PlayArea(set);
    std::vector<std::string> jacks;
    for (int i = 1; i <= 8; i++)
        jacks.push_back("domkrat" + std::to_string(i));
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock07::DESC)) +
                     ", trophies = {koleso = \"wheel\"}" + ", hidden = {\"kucha_domkratov\", \"kluchi\"}" +
                     ", overlays = {\"mashina_domkrat\", \"kaleso_domkrat\"}" +
                     ", actors = " + LuaList(TableActors(CVP3Lock07::DESC)) +
                     ", give = {{trigger = {found = " + LuaList(jacks) +
                     "}, object = \"kucha_domkratov\"}, {trigger = {uses = 1}, zone = \"legs\", object = "
                     "\"kluchi\"}}" +
                     ", use = {{item = \"kucha_domkratov\", object = \"mashina\", effect = function() "
                     "OverlaySpriteAppear(\"mashina_domkrat\", 0.3) end}, {item = \"kluchi\", object = "
                     "\"motor\"}}" +
                     ", final = \"minigame\"";
    set.AddDialog({"loc07_give", "mehanik", "Here, take my keys: the motor needs a look.", ""});
}

MKDEMO_AREA("loc07")
{
    AddGaugeSheet(set);
    for (uint32_t hole = 0; hole < Lock07::HOLE_COUNT; hole++)
        AddRatSheet(set, hole);
    AddSwatterSheet(set);
}
} // namespace mkdemo
