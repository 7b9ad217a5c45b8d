// Location 26 and its ball puzzle: the scene from the class's tables, the script record (the key
// found in the yard opens the container, then the puzzle), and the puzzle's sheet: carts, wheels
// and the sixteen balls, over a play area that draws both tracks and the grid.
#include "game/locations/cvp3lock26.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
const int BALL = 50;

Canvas Ball(DemoSet& set, uint32_t index)
{
    Canvas c(BALL, BALL);
    c.FillEllipse(25, 25, 23, 23, 0xFFFFD040u);
    c.FillEllipse(19, 18, 8, 7, 0xFFFFF4C0u);
    c.StrokeEllipse(25, 25, 23, 23, 2, 0xFF806010u);
    c.TextCentred(set.Font(LABEL_FONT), 25, 27, std::to_string(index), 0xFF402000u);
    return c;
}

Canvas Cart()
{
    Canvas c(44, 28);
    c.FillRect(0, 0, 44, 28, 0xFF5070A0u);
    c.StrokeRect(0, 0, 44, 28, 2, 0xFF203050u);
    return c;
}

Canvas Wheel()
{
    Canvas c(24, 24);
    c.FillEllipse(12, 12, 11, 11, 0xFF303030u);
    c.Line(12, 2, 12, 22, 2, 0xFFE0E0E0u);
    c.Line(2, 12, 22, 12, 2, 0xFFE0E0E0u);
    return c;
}

// The play area: both half-ring tracks through their keys, and a dark socket under each ball.
Canvas PlayArea()
{
    Canvas game(641, 458);
    game.VerticalGradient(0xFF403050u, 0xFF201828u);
    game.StrokeRect(0, 0, 641, 458, 3, 0xFFB0A0C0u);
    const CVec2* tracks[2] = {Lock27::TRACK_KEYS_LEFT, Lock27::TRACK_KEYS_RIGHT};
    for (const CVec2* keys : tracks)
        for (uint32_t k = 0; k + 1 < Lock27::TRACK_KEYS; k++)
            game.Line(keys[k].x + 22, keys[k].y + 14, keys[k + 1].x + 22, keys[k + 1].y + 14, 6, 0xFF806040u);
    for (const OverlaySpriteDesc& b : Lock27::BALL_RECORDS)
    {
        game.FillEllipse(b.position.x + 25, b.position.y + 25, 23, 23, 0xFF181018u);
        game.StrokeEllipse(b.position.x + 25, b.position.y + 25, 23, 23, 2, 0xFF605070u);
    }
    return game;
}
} // namespace

MKDEMO_SCENE("loc26")
{
    TableArt art;
    art.overlays = {{"zamok", 56, 40}};
    TableContent(content, CVP3Lock26::DESC, art);
    content.game = PlayArea();
    content.record =
        "targets = " + LuaList(TableTargets(CVP3Lock26::DESC)) + ", tools = {\"kluch\"}" +
        ", overlays = {\"zamok\", \"door_open\", \"kryshka_otkryta\", \"kryshka_preotryta\", "
        "\"zamok_kontainer_otkryt\", \"primanka_kost\", \"primanka_mishka\", \"primanka_palka\", "
        "\"primanka_sobachii_korm\", \"primanka_sosiska\", \"primanka_svinka\"}" +
        ", actors = " + LuaList(TableActors(CVP3Lock26::DESC)) +
        ", use = {{item = \"kluch\", object = \"bak\", effect = function() "
        "OverlaySpriteAppear(\"zamok_kontainer_otkryt\", 0.3) end}}" +
        ", final = \"minigame\"";
}

MKDEMO_AREA("loc26")
{
    SheetBuilder sheet;
    sheet.SetFrame(2, Cart());
    sheet.SetFrame(3, Wheel());
    for (uint32_t i = 0; i < Lock27::BALLS; i++)
        sheet.SetFrame(uint16_t(Lock27::BALL_RECORDS[i].frame), Ball(set, i));
    set.AddSheet("loc27", sheet);
}
} // namespace mkdemo
