// Location 30 and the dice duel that ends the game: the scene from the class's tables, the script
// record (the lever found in the hall goes into its socket, then the duel), the duel's sheet (the
// damage bar, the banners, the selection and six die faces), its fireball and its two duellists,
// whose animations carry the tags the duel waits for.
#include "game/locations/cvp3lock30.h"
#include "tools/lib/actorfigure.h"
#include "tools/mkdemo/emitters.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
const int DIE = 42;

// Pips of a face 0 to 4 (one to five), as offsets from the centre; face 5 is the strike star.
Canvas Die(uint32_t face)
{
    Canvas c(DIE, DIE);
    c.FillRect(1, 1, DIE - 2, DIE - 2, 0xFFF0ECE0u);
    c.StrokeRect(1, 1, DIE - 2, DIE - 2, 2, 0xFF404040u);
    if (face == uint32_t(Lock31::STRIKE_FACE))
    {
        for (int k = 0; k < 5; k++)
        {
            const float a0 = -1.5708f + 1.2566f * float(k), a1 = a0 + 2.5133f;
            c.FillTriangle(21, 21, 21 + 16 * std::cos(a0), 21 + 16 * std::sin(a0), 21 + 16 * std::cos(a1),
                           21 + 16 * std::sin(a1), 0xFFE02020u);
        }
        return c;
    }
    static const int pips[5][5][2] = {
        {{0, 0}},
        {{-9, -9}, {9, 9}},
        {{-9, -9}, {0, 0}, {9, 9}},
        {{-9, -9}, {9, -9}, {-9, 9}, {9, 9}},
        {{-9, -9}, {9, -9}, {0, 0}, {-9, 9}, {9, 9}},
    };
    for (uint32_t i = 0; i <= face; i++)
        c.FillEllipse(21.0f + float(pips[face][i][0]), 21.0f + float(pips[face][i][1]), 4, 4, 0xFF202040u);
    return c;
}

Canvas Banner(DemoSet& set, const std::string& text, uint32_t color)
{
    Canvas c(260, 64);
    c.FillRect(0, 0, 260, 64, color);
    c.StrokeRect(0, 0, 260, 64, 3, 0xFFFFFFFFu);
    c.TextCentred(set.Font("arial_b_20"), 130, 32, text, 0xFFFFFFFFu);
    return c;
}

// The play area: the board's cells under the dice.
Canvas PlayArea()
{
    Canvas game(641, 458);
    game.VerticalGradient(0xFF283040u, 0xFF141820u);
    game.StrokeRect(0, 0, 641, 458, 3, 0xFFA0B0C0u);
    const int x0 = int(Lock31::BOARD_CORNER.x), y0 = int(Lock31::BOARD_CORNER.y),
              cell = int(Lock31::CELL_SIZE);
    game.FillRect(x0, y0, int(Lock31::BOARD_WIDTH), int(Lock31::BOARD_HEIGHT), 0xFF10141Cu);
    for (uint32_t r = 0; r < Lock31::ROWS; r++)
        for (uint32_t c = 0; c < Lock31::COLUMNS; c++)
            game.StrokeRect(x0 + int(c) * cell, y0 + int(r) * cell, cell, cell, 1, 0xFF405060u);
    return game;
}

vp3tools::FigureAnimation Track(const char* file, float seconds, vp3tools::FigureAnimation::Motion motion,
                                bool tagged = false)
{
    vp3tools::FigureAnimation a;
    a.file = file;
    a.seconds = seconds;
    a.motion = motion;
    if (tagged)
        a.tags = {{0.5f, 1}};
    return a;
}

vp3tools::FigureAnimation Idle()
{
    vp3tools::FigureAnimation a;
    a.suffix = "idle";
    a.seconds = 2.0f;
    a.type = "idle";
    return a;
}

// The duellists stand left and right above the board as the duel's camera shows them; the
// fireball flies to the hero's chest.
void AddDuellists(DemoSet& set)
{
    using Anim = vp3tools::FigureAnimation;
    vp3tools::FigureDesc hero;
    hero.name = "varko31";
    hero.height = 1.2f;
    hero.feet = {Lock31::FIREBALL_TARGET.x, 0.6f, Lock31::FIREBALL_TARGET.z};
    hero.color = NameColor("varko");
    hero.animations = {Idle(), Track("varko_loc31_attack.mea", 0.8f, Anim::LEAN),
                       Track("varko_loc31_combo_attack01.mea", 0.8f, Anim::LEAN),
                       Track("varko_loc31_combo_attack02.mea", 1.0f, Anim::LEAN),
                       Track("varko_loc31_uklon.mea", 0.8f, Anim::SWAY)};
    vp3tools::FigureDesc zelmo;
    zelmo.name = "zelmo31";
    zelmo.height = 1.3f;
    zelmo.feet = {-0.4f, 0.6f, -2.4f};
    zelmo.color = NameColor("zelmo");
    zelmo.extraBones = {{"Zelmo_RPalm", vp3tools::FIGURE_BODY, {-0.3f, 0.25f, -0.1f}}};
    zelmo.animations = {Idle(),
                        Track("zelmo_loc31_povrezhdenie.mea", 0.8f, Anim::NOD, true),
                        Track("zelmo_loc31_povrezhdenie_ot_combo1.mea", 0.8f, Anim::NOD, true),
                        Track("zelmo_loc31_povrezhdenie_ot_combo2.mea", 1.0f, Anim::NOD, true),
                        Track("zelmo_loc31_attack.mea", 1.0f, Anim::LEAN, true),
                        Track("zelmo_loc31_die.mea", 1.2f, Anim::LEAN)};
    for (const vp3tools::FigureDesc* f : {&hero, &zelmo})
        for (const vp3tools::KitFile& file : vp3tools::BuildFigure(*f))
            set.AddFile(file.name, file.bytes);
}
} // namespace

MKDEMO_SCENE("loc30")
{
    TableArt art;
    art.overlays = {{"shesternja_hot", 56, 40}, {"richag", 48, 40}};
    TableContent(content, CVP3Lock30::DESC, art);
    content.game = PlayArea();
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock30::DESC)) + ", tools = {\"richag\"}" +
                     ", trophies = {korona = \"crown\", cherep = \"skull\"}" +
                     ", overlays = {\"shesternja_hot\", \"richag\", \"jashik_otkrit\", \"luch\"}" +
                     ", actors = " + LuaList(TableActors(CVP3Lock30::DESC)) +
                     ", use = {{item = \"richag\", object = \"richag\", effect = function() "
                     "OverlaySpriteAppear(\"richag\", 0.3) end}}" +
                     ", final = \"minigame\"";
}

MKDEMO_AREA("loc30")
{
    SheetBuilder sheet;
    Canvas frame(200, 14);
    frame.StrokeRect(0, 0, 200, 14, 2, 0xFFFFFFFFu);
    sheet.SetFrame(2, frame);
    Canvas fill(200, 14, 0xFFD02020u);
    sheet.SetFrame(3, fill);
    sheet.SetFrame(4, Banner(set, "COMBO!", 0xC0C02020u));
    sheet.SetFrame(5, Banner(set, "NO MOVES", 0xC0205080u));
    Canvas selection(static_cast<int>(Lock31::CELL_SIZE), static_cast<int>(Lock31::CELL_SIZE));
    selection.StrokeRect(0, 0, int(Lock31::CELL_SIZE), int(Lock31::CELL_SIZE), 3, 0xFFFFE040u);
    sheet.SetFrame(6, selection);
    for (uint32_t face = 0; face < Lock31::FACES; face++)
        sheet.SetFrame(uint16_t(7 + face), Die(face));
    set.AddSheet("loc31", sheet);
    AddEmitter(set, "loc31_fireball.emt");
    AddDuellists(set);
}
} // namespace mkdemo
