#pragma once
// mkdemo: writes the whole demo data folder from code, the same bytes on every run.
//
// Adding files. Each area has one source file under tools/mkdemo/ that registers its generators:
//
//     #include "tools/mkdemo/mkdemo.h"
//     MKDEMO_AREA("menus")            // the area's name, unique; its files go into "menus.pak"
//     {
//         set.AddWindow("menu_title.wnd", {...});           // .wnd from the kit's WndDesc
//         set.AddSheet("menu", sheet);                       // menu.dat + menu.tga (32-bit)
//         set.AddString("menu_welcome", "Hello $(PLAYER_NAME)");
//     }
//
// A file may register several areas ("menus", "menus.options": both go into menus.pak, the pak
// is the name up to its first '.'). Generators run in the order of their area names; none may
// depend on another's files. Names are bare, lower case, under 64 characters, and unique over the
// whole set: a second file of a name stops the run with a message, as does a second string key
// or dialog id.
//
// Tables several areas contribute to are written by the framework after every generator ran:
// "strings.csv" from AddString, "dialogs.csv" from AddDialog, and one voice "<cue id>.ogg" per
// cue. Randomness comes from Random seeded with Seed(file name), never from the clock.
//
// A location's scene objects, zones and script record go through MKDEMO_SCENE (scenecontent.h):
// the "scenes" area writes its background, sheet, item table, scene table and script from them.
//
// Helpers: Canvas (pictures), SheetBuilder (sheets), pictures.h (labelled objects, backgrounds,
// zones, buttons, window controls in pixels), synth.h (sounds). Fonts: set.Font("arial_b_15").
//
// Output (main.cpp): OUT/data/*.pak (the game's data folder), OUT/loose/ (every file loose),
// OUT/logo/ (the logo pictures for the folder "logo" beside the executable) and OUT/manifest.txt,
// written last.

#include "tools/lib/wndwriter.h"
#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/demofont.h"
#include "tools/mkdemo/sheetbuilder.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mkdemo
{
const int SCREEN_WIDTH = 1024;
const int SCREEN_HEIGHT = 768;

struct DialogCue
{
    std::string id;
    std::string speaker; // an actor of the scene
    std::string text;    // UTF-8
    std::string next;    // the next cue's id, or empty
};

struct DemoFile
{
    std::string name;
    std::string pak;
    std::vector<uint8_t> data;
};

class DemoSet
{
public:
    explicit DemoSet(FontLibrary* fonts) : m_pFonts(fonts) {}

    // Any file, as bytes or text.
    void AddFile(const std::string& name, std::vector<uint8_t> data);
    void AddText(const std::string& name, const std::string& text);
    // name.wnd from the kit's description.
    void AddWindow(const std::string& name, const vp3tools::WndDesc& desc);
    // base.dat and base.tga (32-bit, run-length, top-down).
    void AddSheet(const std::string& base, const SheetBuilder& sheet);
    // base.tga alone (24-bit): a full-screen picture, one frame over the whole texture.
    void AddPicture(const std::string& base, const Canvas& picture);

    // A row of "strings.csv"; the text must not hold ';', '"' or a line break (use "\n").
    void AddString(const std::string& key, const std::string& text);
    // A row of "dialogs.csv"; the cue gets a voice "<id>.ogg".
    void AddDialog(const DialogCue& cue);

    // The file goes into the folder "logo" beside the executable too (the logos are found there).
    void AlsoInLogoFolder(const std::string& name) { m_LogoFiles.insert(name); }

    bool HasFile(const std::string& name) const { return m_Index.count(name) != 0; }
    const std::vector<uint8_t>* FindFile(const std::string& name) const;
    bool HasString(const std::string& key) const { return m_StringKeys.count(key) != 0; }

    // A font by its data name, which ends in its pixel size ("arial_b_15" is 15 pixels).
    const DemoFont& Font(const std::string& name);
    FontLibrary& Fonts() { return *m_pFonts; }

    // The seed of a file's generator: CRC-32 of its name.
    static uint32_t Seed(const std::string& name);

    // Framework use: the area whose files are being added, the collected files and tables.
    void SetArea(const std::string& area);
    const std::string& Area() const { return m_Area; }
    // Writes strings.csv, dialogs.csv and the voices.
    void Finish();
    const std::vector<DemoFile>& Files() const { return m_Files; }
    const std::vector<DialogCue>& Dialogs() const { return m_Dialogs; }
    const std::set<std::string>& LogoFiles() const { return m_LogoFiles; }
    bool Failed() const { return m_bFailed; }
    void Fail(const std::string& message);

private:
    FontLibrary* m_pFonts;
    std::string m_Area;
    std::string m_Pak;
    std::vector<DemoFile> m_Files;
    std::map<std::string, size_t> m_Index;
    std::vector<std::pair<std::string, std::string>> m_Strings;
    std::set<std::string> m_StringKeys;
    std::vector<DialogCue> m_Dialogs;
    std::set<std::string> m_DialogIds;
    std::set<std::string> m_LogoFiles;
    bool m_bFailed = false;
};

// A small deterministic generator (xorshift), seeded per file with DemoSet::Seed.
class Random
{
public:
    explicit Random(uint32_t seed) : m_State(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next();
    float Uniform(); // [0, 1)
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    int Below(int n) { return n > 0 ? int(Next() % uint32_t(n)) : 0; }

private:
    uint32_t m_State;
};

// Registration of an area's generator; use MKDEMO_AREA.
using GeneratorFn = void (*)(DemoSet& set);
struct Generator
{
    std::string area;
    GeneratorFn fn;
};
std::vector<Generator>& Generators();
struct GeneratorRegistration
{
    GeneratorRegistration(const char* area, GeneratorFn fn) { Generators().push_back({area, fn}); }
};
} // namespace mkdemo

#define MKDEMO_CAT2(a, b) a##b
#define MKDEMO_CAT(a, b) MKDEMO_CAT2(a, b)
#define MKDEMO_AREA(area)                                                                                    \
    static void MKDEMO_CAT(MkdemoGenerate, __LINE__)(mkdemo::DemoSet & set);                                 \
    static const mkdemo::GeneratorRegistration MKDEMO_CAT(s_MkdemoRegistration, __LINE__)(                   \
        area, MKDEMO_CAT(MkdemoGenerate, __LINE__));                                                         \
    static void MKDEMO_CAT(MkdemoGenerate, __LINE__)([[maybe_unused]] mkdemo::DemoSet & set)
