// Location 18: the scene from the class's tables and the script record (Vadrin gives the
// film tools, which open the door; Varko comes out in his cowboy clothes, then the end dialog).
#include "game/locations/cvp3lock18.h"
#include "tools/mkdemo/locationart.h"

namespace mkdemo
{
MKDEMO_SCENE("loc18")
{
    TableArt art;
    art.overlays = {{"door_open", 90, 140}, {"door_close", 90, 140}};
    TableContent(content, CVP3Lock18::DESC, art);
    content.record = "targets = " + LuaList(TableTargets(CVP3Lock18::DESC)) +
                     ", hidden = {\"kinoinstrumenti\"}" +
                     ", overlays = {\"katushka\", \"door_open\", \"overlay_scenario\", \"overlay_dark\"}" +
                     ", actors = " + LuaList(TableActors(CVP3Lock18::DESC)) +
                     ", tutorial = function() ActorVisible(\"varko_cowboy\", false) end" +
                     ", give = {{zone = \"vadrin\", object = \"kinoinstrumenti\"}}" +
                     ", use = {{item = \"kinoinstrumenti\", object = \"door_close\", effect = function() "
                     "OverlaySpriteDisappear(\"door_close\", 0.3) OverlaySpriteAppear(\"door_open\", 0.3) "
                     "ActorVisible(\"varko\", false) ActorVisible(\"varko_cowboy\", true) end}}";
    set.AddDialog({"loc18_give", "vadrin", "Here, take the film tools.", ""});
}
} // namespace mkdemo
