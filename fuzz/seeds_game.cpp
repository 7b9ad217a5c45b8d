// Seeds of the game harnesses: OUT/act, actor files over the kit's figure "fig" that the actor
// harness registers in memory; OUT/gametables, an item table and dialog lines.
#include "seeds_game.h"

#include "tools/lib/actorfigure.h"
#include "tools/lib/actwriter.h"

#include <fstream>
#include <string>

namespace
{
void Text(const std::filesystem::path& p, const std::string& s)
{
    std::ofstream(p, std::ios::binary) << s;
}
} // namespace

void WriteGameSeeds(const std::filesystem::path& out)
{
    std::filesystem::create_directories(out / "act");
    vp3tools::FigureDesc fig;
    fig.name = "fig";
    for (const vp3tools::KitFile& f : vp3tools::BuildFigure(fig))
        if (f.name == "fig.act")
            Text(out / "act" / "figure.act", std::string(f.bytes.begin(), f.bytes.end()));

    vp3tools::ActDesc d;
    d.meshInstance = "fig.mei";
    d.headBone = "7";
    d.maxAngV = "1e3";
    d.animations = {{"fig_idle.mea", "idle", "0"},   {"fig_talk.mea", "idle", "-1"},
                    {"fig_action.mea", "talk", "0"}, {"missing.mea", "talk", "2"},
                    {"fig_idle.mea", "walk", "1"},   {"fig_action.mea", "talk", "x"}};
    Text(out / "act" / "odd.act", vp3tools::WriteAct(d));
    d.headBone.reset();
    d.animations.assign(40, {"fig_action.mea", "idle", "1"});
    Text(out / "act" / "many.act", vp3tools::WriteAct(d));
    d.rootName = "actors";
    d.animations.clear();
    Text(out / "act" / "noroot.act", vp3tools::WriteAct(d));

    std::filesystem::create_directories(out / "gametables");
    Text(out / "gametables" / "loc01_inv_items.csv",
         "\xEF\xBB\xBF"
         "ballon;1;Air balloon\r\ndomkrat;8;Jack \xC3\xA9\r\n\"q;x\";2.5;\r\n;;\n");
    Text(out / "gametables" / "dialogs.csv", "# id;speaker;text;next\r\n"
                                             "loc01_intro;varko;Hello there;loc01_intro2\r\n"
                                             "loc01_intro2;tobik;\"Woof; woof\"\r\n"
                                             "loc01_intro;dup;kept out\r\n;x;no id\r\n");
}
