// Location 28 and its key order: the scene from the class's tables, the script record (the
// lighter found in the room lights the five candles at the altar, then the keys), and the keys'
// sheet: five lamps, five keys in three looks each, and the turning spinner.
#include "game/locations/cvp3lock28.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
namespace
{
const int KEY = 60;
const int LAMP = 16;
const int SPINNER = 16;

// A key labelled with its index: normal, under the cursor, turned.
Canvas Key(DemoSet& set, uint32_t index, uint32_t look)
{
    const uint32_t colors[3] = {0xFFB08030u, 0xFFE0B050u, 0xFF606060u};
    Canvas c(KEY, KEY);
    c.FillEllipse(30, 30, 28, 28, colors[look]);
    c.StrokeEllipse(30, 30, 28, 28, 2, 0xFF302010u);
    if (look == 2)
        c.Line(14, 30, 46, 30, 6, 0xFF202020u);
    else
        c.Line(30, 14, 30, 46, 6, 0xFF202020u);
    c.TextCentred(set.Font(LABEL_FONT), 44, 46, std::to_string(index), 0xFFFFFFFFu);
    return c;
}

Canvas Lamp()
{
    Canvas c(LAMP, LAMP);
    c.FillEllipse(8, 8, 7, 7, 0xFFFF4020u);
    c.FillEllipse(6, 6, 3, 3, 0xFFFFC0A0u);
    return c;
}

Canvas SpinnerFrame(uint32_t i)
{
    Canvas c(SPINNER, SPINNER);
    const float a = 2.0f * 3.14159265f * float(i) / float(Lock29::SPINNER_FRAMES);
    c.Line(8, 8, 8 + 7 * std::cos(a), 8 + 7 * std::sin(a), 2, 0xFFE0E0FFu);
    return c;
}

// The play area: the key positions with their order left open; the rule is in the info text.
Canvas PlayArea()
{
    Canvas game(641, 458);
    game.VerticalGradient(0xFF402828u, 0xFF201414u);
    game.StrokeRect(0, 0, 641, 458, 3, 0xFFC0A0A0u);
    for (const OverlaySpriteDesc& k : Lock29::KEY_RECORDS)
        game.StrokeEllipse(k.position.x + 30, k.position.y + 30, 31, 31, 2, 0xFF806060u);
    return game;
}
} // namespace

MKDEMO_SCENE("loc28")
{
    TableArt art;
    for (const char* candle : {"svecha1", "svecha2", "svecha3", "svecha4", "svecha5"})
        art.overlays.push_back({candle, 24, 40});
    art.overlays.push_back({"podsvechnik4", 32, 48});
    TableContent(content, CVP3Lock28::DESC, art);
    content.game = PlayArea();
    std::string flames;
    for (const LocationEmitterDesc& e : CVP3Lock28::EMITTERS)
        flames += std::string("ParticleEmmiterStart(\"") + e.file + "\", true, 2) ";
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock28::DESC)) + ", tools = {\"zazhigalka\"}" +
                     ", overlays = {\"overlay_dark\", \"overlay_document\"}" +
                     ", actors = " + LuaList(TableActors(CVP3Lock28::DESC)) +
                     ", use = {{item = \"zazhigalka\", object = \"altar\", effect = function() " + flames +
                     "end}}" + ", final = \"minigame\"";
}

MKDEMO_AREA("loc28")
{
    SheetBuilder sheet;
    for (uint32_t i = 0; i < Lock29::KEYS; i++)
    {
        sheet.SetFrame(uint16_t(Lock29::LAMP_RECORDS[i].frame), Lamp());
        for (uint32_t look = 0; look < 3; look++)
            sheet.SetFrame(uint16_t(Lock29::KEY_RECORDS[i].frame + look), Key(set, i, look));
    }
    for (uint32_t i = 0; i < Lock29::SPINNER_FRAMES; i++)
        sheet.SetFrame(uint16_t(Lock29::SPINNER_RECORD.frame + i), SpinnerFrame(i));
    set.AddSheet("loc29", sheet);
}
} // namespace mkdemo
