// Location 21 and its scarecrow shooting: the scene from the class's tables, the script record
// (the revolver found goes to the actor, then the shooting), and the mini-game's sheet, play area
// and actors: each scarecrow stands where its hit area lies, and its rising carries the tags that
// open and close the moment it may be hit.
#include "game/locations/cvp3lock21.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/minigamefigure.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
using vp3tools::FigureAnimation;

const float SCARECROW_HEIGHT = 0.8f;

void AddBarSheet(DemoSet& set)
{
    SheetBuilder sheet;
    // The bar's frame: a picture from (28, 0) whose outline lies around the bar at (600, 5).
    const int bx = int(Lock21::BAR_POSITION.x) - int(Lock21::BAR_FRAME_SPRITE.position.x);
    const int by = int(Lock21::BAR_POSITION.y) - int(Lock21::BAR_FRAME_SPRITE.position.y);
    const int bw = int(Lock21::BAR_SIZE.x), bh = int(Lock21::BAR_SIZE.y);
    Canvas frame(bx + bw + 4, by + bh + 4);
    frame.StrokeRect(bx - 3, by - 3, bw + 6, bh + 6, 3, 0xFFE0D0A0u);
    sheet.SetFrame(2, frame);
    Canvas cross(48, 48);
    cross.StrokeEllipse(24, 24, 18, 18, 3, 0xFFFF3030u);
    cross.Line(24, 0, 24, 48, 2, 0xFFFF3030u);
    cross.Line(0, 24, 48, 24, 2, 0xFFFF3030u);
    sheet.SetFrame(3, cross);
    Canvas fill(bw, bh);
    for (int y = 0; y < bh; y++)
        fill.FillRect(0, y, bw, 1, Hsv(120.0f * float(y) / float(bh - 1), 0.8f, 0.9f));
    sheet.SetFrame(4, fill);
    sheet.SetFrame(5, Canvas(bw, bh, 0xFF202020u));
    set.AddSheet("loc22", sheet);
}

// The field with the four hit areas outlined and numbered.
Canvas PlayArea(DemoSet& set)
{
    Canvas game = FramedPlayArea(0xFF90B0D0u, 0xFF708040u, 0xFFE0E0C0u);
    for (uint32_t i = 0; i < Lock21::SCARECROW_COUNT; i++)
    {
        const CRect& r = Lock21::HIT_AREAS[i];
        const int x = int(r.min.x), y = int(r.min.y), w = int(r.max.x - r.min.x), h = int(r.max.y - r.min.y);
        game.DashedRect(x, y, w, h, 2, 5, 0xFFFFFFFFu);
        game.Text(set.Font(LABEL_FONT), x + 2, y + h + 2, std::to_string(i), 0xFFFFFFFFu);
    }
    game.TextCentred(set.Font("arial_b_20"), 320, 430, "Shoot the scarecrows while they stand", 0xFFFFFFFFu);
    return game;
}

// Each scarecrow as tall on screen as its hit area and centred in it.
void AddActors(DemoSet& set)
{
    const SceneCamera camera = SceneCameraOf(Lock21::CAMERA);
    const float halfView = std::tan(camera.fov * 0.5f);
    for (uint32_t i = 0; i < Lock21::SCARECROW_COUNT; i++)
    {
        const CRect& r = Lock21::HIT_AREAS[i];
        const float h = r.max.y - r.min.y;
        const float distance = SCARECROW_HEIGHT * 458.0f / (2.0f * halfView * h);
        std::array<float, 3> at =
            ControlRayPoint(camera, (r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f, distance);
        at[1] -= SCARECROW_HEIGHT * 0.5f;
        const std::string n = std::to_string(i + 1);
        AddMiniGameFigure(set, "pugalo22_0" + n, "pugalo0" + n + "_loc22", "pugalo" + n,
                          {FigureTrack("action", 2.0f, FigureAnimation::SWAY, {{0.3f, 0}, {0.8f, 1}}),
                           FigureTrack("dead", 1.0f, FigureAnimation::LEAN)},
                          at, SCARECROW_HEIGHT);
    }
    AddMiniGameFigure(set, "loc22_revolver", "loc22_revolver", "revolver",
                      {FigureTrack("idle", 1.5f, FigureAnimation::SWAY),
                       FigureTrack("idle_02", 1.5f, FigureAnimation::NOD),
                       FigureTrack("action", 0.4f, FigureAnimation::LEAN)},
                      // Half a unit along its aim, so that it stands in view where the cursor points.
                      {0.0f, -0.25f, 0.9f}, 0.3f);
    std::array<float, 3> board = ControlRayPoint(camera, 560.0f, 380.0f, 3.0f);
    board[1] -= 0.2f;
    AddMiniGameFigure(set, "loc22_clapperboard", "loc22_clapperboard", "clapper",
                      {FigureTrack("comein", 1.0f, FigureAnimation::LEAN),
                       FigureTrack("action", 0.8f, FigureAnimation::NOD),
                       FigureTrack("idle", 2.0f, FigureAnimation::SWAY)},
                      board, 0.4f);
}
} // namespace

MKDEMO_SCENE("loc21")
{
    TableArt art;
    art.overlays = {{"doski_1", 99, 99}, {"doski_2", 99, 99}, {"doski_3", 99, 99}};
    TableContent(content, CVP3Lock21::DESC, art);
    content.game = PlayArea(set);
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock21::DESC)) +
                     ", tools = {\"revolver\"}, trophies = {maska = \"mask\"}" +
                     ", actors = " + LuaList(TableActors(CVP3Lock21::DESC)) +
                     ", use = {{item = \"revolver\", object = \"actor\"}}, final = \"minigame\"";
}

MKDEMO_AREA("loc21")
{
    AddBarSheet(set);
    AddActors(set);
}
} // namespace mkdemo
