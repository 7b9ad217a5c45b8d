// Location 15: the scene from the class's tables and the script record (every target found, the
// lever comes; pulled, it lifts the gate, then the end dialog), with location 11's torches.
#include "game/locations/cvp3lock11.h"
#include "game/locations/cvp3lock15.h"
#include "tools/mkdemo/locationart.h"

namespace mkdemo
{
MKDEMO_SCENE("loc15")
{
    TableArt art;
    art.overlays = {{"reshetka", 140, 180}};
    TableContent(content, CVP3Lock15::DESC, art);
    std::vector<std::string> torches;
    for (const LocationEmitterDesc& t : CVP3Lock11::TORCHES)
        torches.push_back(t.file);
    content.record =
        "targets = " + LuaList(TableTargets(CVP3Lock15::DESC)) +
        ", trophies = {braslet = \"bracelet\", osherelie = \"necklace\"}, hidden = {\"rychag\"}" +
        ", actors = " + LuaList(TableActors(CVP3Lock15::DESC)) + ", emitters = " + LuaList(torches) +
        ", give = {{object = \"rychag\"}}" +
        ", use = {{item = \"rychag\", object = \"rychag\", effect = function() "
        "ActorPlayAnimation(\"lever\", \"loc15_lever_action\", false) end}}" +
        ", on_end = {lever = function() OverlaySpriteDisappear(\"reshetka\", 0.3) end}";
}
} // namespace mkdemo
