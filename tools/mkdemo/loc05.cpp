// Location 05 and its mold-catching mini-game: the scene from the class's tables with the twitch
// frames of its six mold patches, the script record (the trader gives the key to the back door,
// then the mini-game), and the mini-game's jar, paddle and the three mold sheets, drawn so that
// every frame lands where the game's placement table puts it.
#include "game/locations/cvp3lock05.h"
#include "tools/mkdemo/emitters.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <algorithm>
#include <cmath>

namespace mkdemo
{
namespace
{
// Where the blobs hang, in pixels from the arena's top-left corner: every growth frame is drawn
// around it, through the frame's hot point.
const float HANG_X = 90.0f, HANG_Y = 170.0f;

float Radius(uint32_t frame)
{
    using namespace Lock05;
    if (frame <= LAST_GROWING)
        return 4.0f + 18.0f * float(frame) / float(LAST_GROWING);
    return 22.0f + (frame >= FIRST_RIPE ? float((frame - FIRST_RIPE) % 3) : 0.0f);
}

// A frame of a mold sheet: the blob hanging from the hang point (its top there), or, for the
// falling frame, the blob centred in its frame at the same place on screen.
Canvas MoldFrame(uint32_t frame, uint32_t color)
{
    using namespace Lock05;
    const bool used = frame <= FALLING_FRAME || frame >= FIRST_RIPE;
    if (!used)
        return Canvas(1, 1);
    const CVec2 hot = PLACEMENT[frame];
    const float r = Radius(frame);
    // The hang point in the frame's own pixels: the frame's corner lies at the arena point -hot.
    const float hx = HANG_X + hot.x, hy = HANG_Y + hot.y;
    int w = int(std::ceil(hx + r + 3)), h = int(std::ceil(hy + 2 * r + 3));
    if (frame == FALLING_FRAME)
        w = int(2 * hx), h = int(2 * (hy + r));
    Canvas c(std::max(w, 1), std::max(h, 1));
    c.FillEllipse(hx, hy + r, r, r, color);
    c.StrokeEllipse(hx, hy + r, r, r, 2, Shade(color, 0.4f));
    c.FillEllipse(hx - r * 0.3f, hy + r * 0.7f, r * 0.25f, r * 0.25f, Shade(color, 1.4f));
    return c;
}

void AddMoldSheet(DemoSet& set, uint32_t i)
{
    static const uint32_t colors[3] = {0xFF70B040u, 0xFF50A090u, 0xFFA0B030u};
    SheetBuilder sheet;
    for (uint32_t f = 0; f < Lock05::FRAME_COUNT; f++)
        sheet.SetFrame(uint16_t(f), MoldFrame(f, colors[i]));
    std::string name = CVP3Lock05_MiniGame::MOLD_SHEETS[i];
    set.AddSheet(name.substr(0, name.size() - 4), sheet);
}

void AddArenaSheet(DemoSet& set)
{
    SheetBuilder sheet;
    Canvas jar(100, 120);
    jar.FillRect(0, 10, 100, 110, 0x90A0C8E0u);
    jar.StrokeRect(0, 10, 100, 110, 3, 0xFFE0F0FFu);
    jar.FillRect(10, 0, 80, 12, 0xFF806040u);
    sheet.SetFrame(3, jar);
    Canvas paddle(120, 16, 0xFFC08040u);
    paddle.StrokeRect(0, 0, 120, 16, 2, 0xFF402010u);
    sheet.SetFrame(4, paddle);
    set.AddSheet("loc06", sheet);
}

Canvas Arena(DemoSet& set)
{
    Canvas game = FramedPlayArea(0xFF404838u, 0xFF20241Cu, 0xFFB0C0A0u);
    game.FillRect(int(HANG_X) - 40, int(HANG_Y) - 6, 80, 6, 0xFF605848u);
    // The paddle's line (screen y 430) and the line below which a blob is lost (550 is outside).
    game.DashedRect(0, int(Lock05::PADDLE_Y) - 81, 641, 1, 1, 8, 0x80FFFFFFu);
    game.Text(set.Font(LABEL_FONT), 548, 214, "jar", 0xFFE0F0FFu);
    return game;
}
} // namespace

MKDEMO_SCENE("loc05")
{
    TableArt art;
    art.overlays = {{"booklet", 60, 44},          {"holodilnik", 60, 40},
                    {"door_close", 180, 200},     {"door_open", 120, 200},
                    {"handle", 20, 40},           {"plesen1", 44, 48},
                    {"plesen2", 24, 36},          {"plesen3", 64, 64},
                    {"plesen4", 64, 64},          {"plesen5", 32, 32},
                    {"plesen6", 52, 50},          {"prilavok", 200, 40},
                    {"rozetka", 36, 40},          {"shkaf", 60, 40},
                    {"yashik", 60, 40},           {"overlay_dark", 1024, 768},
                    {"overlay_booklet", 880, 640}};
    TableContent(content, CVP3Lock05::DESC, art);
    // The twitch frames of each patch: the patch a little larger, then larger still.
    for (uint32_t i = 0; i < CVP3Lock05::DESC.overlays.count; i++)
    {
        const OverlaySpriteDesc& o = CVP3Lock05::DESC.overlays.rows[i];
        if (std::string(o.name).compare(0, 6, "plesen") != 0)
            continue;
        for (const OverlayArt& a : std::vector<OverlayArt>(content.overlays))
            if (a.name == o.name)
                for (int k = 1; k <= 2; k++)
                    content.overlays.push_back(
                        {a.name, uint16_t(a.frame + k), a.x, a.y, a.w + 4 * k, a.h + 4 * k, a.depth});
    }
    content.game = Arena(set);
    content.record =
        "targets = " + LuaList(TableTargets(CVP3Lock05::DESC)) +
        ", trophies = {zolotoi_pilesos = \"vacuum\"}, hidden = {\"kluch\"}"
        ", overlays = {\"door_open\", \"overlay_dark\", \"overlay_booklet\"}, actors = " +
        LuaList(TableActors(CVP3Lock05::DESC)) +
        ", emitters = {\"loc05_iskr.emt\", \"loc05_iskr2.emt\"}"
        ", give = {{zone = \"torgovec\", object = \"kluch\"}}"
        ", use = {{item = \"kluch\", object = \"lock\", effect = function() "
        "OverlaySpriteDisappear(\"door_close\", 0.3) OverlaySpriteAppear(\"door_open\", 0.3) end}}"
        ", final = \"minigame\"";
    set.AddDialog({"loc05_give", "fromage", "The key to the back door? Here, take it.", ""});
}

MKDEMO_AREA("loc05")
{
    AddArenaSheet(set);
    for (uint32_t i = 0; i < 3; i++)
        AddMoldSheet(set, i);
    AddEmitter(set, "loc06_bubles.emt");
}
} // namespace mkdemo
