// Location 17: the scene from the class's tables and the script record: Zelmo talks, leaves a
// note in the strip and goes; when his action ends, the next scene starts.
#include "game/locations/cvp3lock17.h"
#include "tools/mkdemo/locationart.h"

namespace mkdemo
{
MKDEMO_SCENE("loc17")
{
    TableArt art;
    art.overlays = {{"", 96, 40}};
    TableContent(content, CVP3Lock17::DESC, art);
    content.items = {"zapiska"};
    content.record = "actors = " + LuaList(TableActors(CVP3Lock17::DESC)) +
                     ", click = {{zone = \"zelmo\", trigger = \"start\", dialog = \"loc17_zelmo\", after = "
                     "function() InventoryAddItem(\"zapiska\", true) ActorPlayAnimation(\"zelmo\", "
                     "\"zelmo17_action\", false) end}}" +
                     ", on_end = {zelmo = function() StartLocation(\"com05\") end}, final = \"none\"";
}
} // namespace mkdemo
