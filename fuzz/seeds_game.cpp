// Seeds of the game harnesses: OUT/act, actor files over the kit's figure "fig" that the actor
// harness puts beside its input; OUT/gametables, an item table and dialog lines (the harness
// reads each input as both); OUT/players, players files.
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

// One record of the players file: tag, 13 UTF-16 units of name, 8 bytes of location, the mask
// and, with tag 4, the finished byte.
std::string PlayerRecord(char tag, const std::string& name, const std::string& location, uint32_t mask)
{
    std::string r(1, tag);
    for (size_t i = 0; i < 13; ++i)
        r += std::string{i < name.size() ? name[i] : '\0', '\0'};
    for (size_t i = 0; i < 8; ++i)
        r += i < location.size() ? location[i] : '\0';
    for (int i = 0; i < 4; ++i)
        r += char(mask >> (8 * i));
    if (tag == 4)
        r += '\1';
    return r;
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

    std::filesystem::create_directories(out / "players");
    std::string two = std::string("\x01\x01", 2) + PlayerRecord(4, "Ann", "loc09", 0x1FFFF) +
                      PlayerRecord(4, "Bo", "com01", 3);
    while (two.size() < 242)
        two += PlayerRecord(4, "", "", 0);
    Text(out / "players" / "two.sav", two);
    Text(out / "players" / "old.sav", std::string("\x01\x00", 2) + PlayerRecord(3, "Old", "loc05", 7));
    Text(out / "players" / "resync.sav",
         std::string("\x01\x09\x07", 3) + PlayerRecord(4, "ABCDEFGHIJKLM", "ABCDEFGHI", 1));
}
