// Location 25: the scene from the class's tables and the script record (the statuette found goes
// to the mogul, whose end dialog leads on).
#include "game/locations/cvp3lock25.h"
#include "tools/mkdemo/locationart.h"

namespace mkdemo
{
MKDEMO_SCENE("loc25")
{
    TableContent(content, CVP3Lock25::DESC);
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock25::DESC)) +
                     ", tools = {\"oskar\"}, trophies = {keis = \"case\"}" +
                     ", overlays = {\"oskar\", \"krishka_otkrita\", \"right_hand_down\"}" +
                     ", actors = " + LuaList(TableActors(CVP3Lock25::DESC)) +
                     ", use = {{item = \"oskar\", object = \"kinomagnat\", effect = function() "
                     "OverlaySpriteAppear(\"oskar\", 0.3) end}}";
}
} // namespace mkdemo
