// The generated demo data set, read back through the engine from the pak archives and from the
// loose copy: every file a scene loads is there, windows and sheets load without a complaint,
// fonts carry their whole range and sheets have the frames of the tables they were drawn from.
#include "engine/ecore/cfilesystem.h"
#include "engine/graphics/cfilebasedtexture.h"
#include "engine/graphics/cfont.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/sprite_fixture.h"
#include "engine/gui/cguiwindow.h"
#include "engine/sound/csoundfileogg.h"
#include "engine/sound/csoundfilewave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each of these 17 names is combined with nine endings in FilesTheGameLoads(). loc16 is in neither
// this list nor the next; its script and smoke emitter are named one by one instead. A location
// added here must bring all nine files, or the presence test stops at the first one it lacks.
const char* const LOCATIONS[] = {"loc01", "loc03", "loc05", "loc07", "loc09", "loc11",
                                 "loc13", "loc15", "loc17", "loc18", "loc19", "loc21",
                                 "loc23", "loc25", "loc26", "loc28", "loc30"};
// Each of these 13 names stands for two windows, "_1.wnd" and "_2.wnd", which give the 26 in the
// window count below.
const char* const MINI_GAMES[] = {"loc02", "loc04", "loc06", "loc08", "loc10", "loc12", "loc14",
                                  "loc20", "loc22", "loc24", "loc27", "loc29", "loc31"};
const char* const COMICS[] = {"com01", "com02", "com03", "com04", "com05", "com06"};

// Builds the names from a fixed list plus the products of the tables above and their endings. The
// list is written by hand and not read from the scripts, so a file that a scene newly needs must
// be added here to be checked.
std::vector<std::string> FilesTheGameLoads()
{
    // loc09.wnd and loc09.dat come up again through LOCATIONS; a duplicate only means that the
    // file is looked up and opened twice.
    std::vector<std::string> names = {"strings.csv",
                                      "dialogs.csv",
                                      "global.lua",
                                      "cursor.dat",
                                      "cursor.tga",
                                      "hint.dat",
                                      "hint.tga",
                                      "logo_demo.jpg",
                                      "logo_demo.dat",
                                      "particles.dat",
                                      "particles.tga",
                                      "active_zone.emt",
                                      "minigames_interface.dat",
                                      "com_gui.wnd",
                                      "loading_screen.wnd",
                                      "button.ogg",
                                      "take.wav",
                                      "new_inventory.wav",
                                      "thunder.wav",
                                      "10.ogg",
                                      "music_scene.ogg",
                                      "use.wav",
                                      "wrong.wav",
                                      "win.wav",
                                      "blip.wav",
                                      "loc16.lua",
                                      "loc09.wnd",
                                      "loc09.dat",
                                      "loc16_smoke.emt",
                                      "loc01_fire_desk.emt",
                                      "loc03_water.emt",
                                      "loc28_fire05.emt"};
    // The four numbered loading screens, with loading_screen.wnd and com_gui.wnd from the list
    // above, are the 6 in the window count below.
    for (int g = 1; g <= 4; g++)
        names.push_back("loading_screen_" + std::to_string(g) + ".wnd");
    // A font is three files under one base name. The ".sym" is what tells a font's ".dat" from a
    // sheet's in the sheet loading test.
    for (const char* font : {"arial_b_15", "arial_b_20", "a_stamper_b_21", "beeskneesitcpee_48"})
        for (const char* ext : {".dat", ".sym", ".tga"})
            names.push_back(std::string(font) + ext);
    for (const char* s : LOCATIONS)
        for (const char* ext : {".lua", ".wnd", ".dat", ".tga", "_inv_items.csv", "_inv_items.dat",
                                "_inv_items.tga", "_end.ogg", "_scene.csv"})
            names.push_back(std::string(s) + ext);
    for (const char* m : MINI_GAMES)
        for (const char* ext : {"_1.wnd", "_2.wnd"})
            names.push_back(std::string(m) + ext);
    for (const char* c : COMICS)
        for (const char* ext : {".lua", ".dat", ".tga"})
            names.push_back(std::string(c) + ext);
    return names;
}

// Runs each test against one output directory of the generator, whose name is the test parameter.
// The tests share the log that the base fixture collects: they load things first and then ask
// Complaints() whether anything was reported.
class DemoDataTest : public SpriteDeviceTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, then the file system is pointed at the directory under
        // test. The log is cleared last, so that lines written during set-up don't count as
        // complaints of the test. A failed assertion here keeps the test body from running.
        SpriteDeviceTest::SetUp();
        ASSERT_TRUE(CFileSystem::Initialize((std::string(MKDEMO_OUT) + "/" + GetParam()).c_str()));
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The tests never delete the fonts they get from the manager, so it is shut down here,
        // while the device set up by the base fixture still exists.
        CFontsManager::Shutdown();
        SpriteDeviceTest::TearDown();
    }
    // The log lines that report a missing or refused file (a JPG's refusal by the TGA probe is
    // part of how JPGs load).
    std::vector<std::string> Complaints() const
    {
        // The search is case-sensitive and works on substrings. A line that holds two of the words
        // is added twice, which does no harm because callers only compare the result with an empty
        // list; the lines themselves then appear in the failure message.
        std::vector<std::string> found;
        for (const std::string& line : m_Log.Lines())
            for (const char* word : {"failed to", "can't", "not found", "unsupported", "unknown"})
                if (line.find(word) != std::string::npos)
                    found.push_back(line);
        return found;
    }
    // Walks the file system's own list, so the tests built on it also cover files that no table
    // here names.
    std::vector<std::string> FilesEndingWith(const std::string& ext) const
    {
        std::vector<std::string> names;
        for (CFile* f = CFileSystem::GetFirstFile(); f; f = CFileSystem::GetNextFile(f))
        {
            std::string n = f->GetName();
            // The name must be longer than the ending, which keeps the subtraction from wrapping
            // around and skips a file called just ".dat". For "hint.dat" and ".dat", 8 > 4 and the
            // comparison starts at position 4.
            if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
                names.push_back(n);
        }
        return names;
    }
};

TEST_P(DemoDataTest, EveryFileTheScenesLoadIsThere)
{
    for (const std::string& name : FilesTheGameLoads())
    {
        CFile* f = CFileSystem::FindFile(name.c_str());
        // A missing file ends the test at once, since the pointer is used next; a file that is
        // there but won't open is reported and the loop goes on.
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->Open()) << name;
        f->Close();
    }
}

TEST_P(DemoDataTest, EveryWindowAndSheetLoadsWithoutAComplaint)
{
    std::vector<std::string> windows = FilesEndingWith(".wnd");
    // 17 location windows, 26 mini-game windows and 6 shared ones. The bound is a minimum, so
    // extra windows are fine, and it keeps the loop below from passing on an empty list.
    EXPECT_GE(windows.size(), 17u + 26u + 6u);
    for (const std::string& name : windows)
    {
        // Constructing the window from its file name is the whole check. Nothing is asserted on
        // the object, because a problem shows up as a log line, which the last statement of the
        // test looks for.
        CGuiWindow* wnd = new CGuiWindow(name.c_str());
        delete wnd;
    }
    for (const std::string& name : FilesEndingWith(".dat"))
    {
        // Cuts the four characters of ".dat", so "arial_b_15.dat" becomes "arial_b_15" and its
        // ".sym" is found, while "hint" has none and is loaded as a sheet.
        std::string base = name.substr(0, name.size() - 4);
        if (CFileSystem::FindFile((base + ".sym").c_str()))
            continue; // a font
        CFramesHolder* sheet = CFramesHolder::Create(name.c_str());
        // A null sheet is reported without stopping the loop; deleting a null pointer does
        // nothing.
        EXPECT_NE(sheet, nullptr) << name;
        delete sheet;
    }
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_P(DemoDataTest, FontsCarryEveryCharacterOfTheirRange)
{
    const struct
    {
        const char* name;
        // The nominal height, which sets the range accepted for GetHeight(): at least this and
        // less than twice it, so 15 to 29 for arial_b_15.
        uint32_t pixels;
    } fonts[] = {{"arial_b_15", 15},
                 {"arial_b_20", 20},
                 {"a_stamper_b_21", 21},
                 {"beeskneesitcpee_48", 48},
                 {"font_courier10", 10}};
    for (const auto& spec : fonts)
    {
        CFont* font = CFontsManager::GetFont(spec.name);
        ASSERT_NE(font, nullptr) << spec.name;
        for (char16_t c = 0x21; c <= 0xFF; c++)
        {
            // Leaves out 0x7F to 0x9F, the control codes between the two printable ranges. That
            // makes 94 + 96 = 190 characters checked per font.
            if (c <= 0x7E || c >= 0xA0)
            {
                // A negative index means that the font has no glyph for the character, as the
                // check of the space below relies on.
                EXPECT_GE(font->GetGlyph(c), 0) << spec.name << " U+" << std::hex << int(c);
            }
        }
        EXPECT_LT(font->GetGlyph(0x20), 0) << "a space separates the symbol groups";
        EXPECT_GE(font->GetHeight(), spec.pixels) << spec.name;
        EXPECT_LT(font->GetHeight(), 2 * spec.pixels) << spec.name;
        // Fails if every glyph were given the same cell width instead of the width of its own
        // picture.
        EXPECT_GT(font->GetGlyphWidth(u'W'), font->GetGlyphWidth(u'i')) << spec.name;
        // Characters without a picture (the space) draw texel (0, 0): it must be clear.
        auto* texture = static_cast<CFileBasedTexture*>(font->GetTexture());
        const uint8_t* mask = texture->GetAlphaMask();
        ASSERT_NE(mask, nullptr) << spec.name;
        EXPECT_EQ(mask[0], 0) << spec.name;
    }
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_P(DemoDataTest, SheetsHaveTheFramesOfTheirTables)
{
    // Location sheets: the hidden objects' frames, then the overlays' (the highest frame used + 1).
    const struct
    {
        const char* sheet;
        // The exact count, so a change to a scene's objects or overlays that moves its highest
        // frame must be followed by a change in this table.
        uint32_t frames;
    } sheets[] = {{"loc01", 20},    {"loc03", 28},
                  {"loc05", 51},    {"loc07", 43},
                  {"loc09", 36},    {"loc11", 56},
                  {"loc13", 36},    {"loc15", 32},
                  {"loc17", 2},     {"loc18", 26},
                  {"loc19", 16},    {"loc21", 39},
                  {"loc23", 29},    {"loc25", 34},
                  {"loc26", 41},    {"loc28", 45},
                  {"loc30", 47},    {"com01", 45},
                  {"com02", 9},     {"com03", 13},
                  {"com04", 12},    {"com05", 10},
                  {"com06", 7},     {"hint", 4},
                  {"particles", 7}, {"minigames_interface", 5}};
    for (const auto& spec : sheets)
    {
        // Sheets are asked for by bare name here, the cursor below with ".dat" and the logo with
        // ".jpg", so Create() is exercised with all three spellings.
        CFramesHolder* sheet = CFramesHolder::Create(spec.sheet);
        ASSERT_NE(sheet, nullptr) << spec.sheet;
        EXPECT_EQ(sheet->GetFrameCount(), spec.frames) << spec.sheet;
        delete sheet;
    }
    // The cursor's animations, each a run of frames after the arrow.
    CFramesHolder* cursor = CFramesHolder::Create("cursor.dat");
    ASSERT_NE(cursor, nullptr);
    const struct
    {
        const char* name;
        // The runs follow one another without a gap: 1 to 4, 5 to 12, 13 to 20, with frame 0 left
        // for the arrow.
        uint16_t first, count;
    } animations[] = {{"question", 1, 4}, {"cogwheel_rot", 5, 8}, {"wait", 13, 8}};
    for (const auto& a : animations)
    {
        const AnimationRecord* r = cursor->FindAnimation(a.name);
        ASSERT_NE(r, nullptr) << a.name;
        // Must stop the test on a mismatch, since the loop below reads a.count entries of the
        // record's frame list.
        ASSERT_EQ(r->frameCount, a.count) << a.name;
        for (uint16_t i = 0; i < a.count; i++)
            EXPECT_EQ(r->frames[i], a.first + i) << a.name;
    }
    EXPECT_EQ(cursor->GetFrameRect(0)->width, 32u);
    delete cursor;
    // The logo's frame is the picture inside its power-of-two texture.
    CFramesHolder* logo = CFramesHolder::Create("logo_demo.jpg");
    ASSERT_NE(logo, nullptr);
    const FrameRect* r = logo->GetFrameRect(0);
    // The picture starts 128 rows down and ends at 128 + 768 = 896, so the smallest power-of-two
    // height that holds it is 1024, with another 128 rows below.
    EXPECT_EQ(r->y, 128u);
    EXPECT_EQ(r->width, 1024u);
    EXPECT_EQ(r->height, 768u);
    delete logo;
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_P(DemoDataTest, EverySoundDecodesAndTheLoopsAndVoicesHaveTheirLengths)
{
    std::vector<std::string> sounds = FilesEndingWith(".ogg");
    for (const std::string& wav : FilesEndingWith(".wav"))
        sounds.push_back(wav);
    // Ten effects and music tracks from the fixed list plus one "_end.ogg" for each of the 17
    // locations; further voices such as loc16_talk2.ogg come on top.
    EXPECT_GE(sounds.size(), 10u + 17u);
    const struct
    {
        const char* name;
        // Checked to within a hundredth of a second. Sounds without a row here only have to be
        // longer than 0.05 seconds.
        float seconds;
    } lengths[] = {
        {"music_scene.ogg", 8.0f}, {"10.ogg", 8.0f}, {"loc01_end.ogg", 1.5f}, {"loc16_talk2.ogg", 1.5f}};
    for (const std::string& name : sounds)
    {
        CFile* file = CFileSystem::FindFile(name.c_str());
        ASSERT_NE(file, nullptr) << name;
        ASSERT_TRUE(file->Open()) << name;
        CSoundFile* sound = nullptr;
        // The names were collected by their endings, so each has at least four characters and
        // anything that isn't ".ogg" is ".wav".
        if (name.compare(name.size() - 4, 4, ".ogg") == 0)
            sound = new CSoundFileOgg();
        else
            sound = new CSoundFileWave();
        // The sound is handed a file that is already open and takes over closing it, so the test
        // must not close it as well.
        sound->Load(file);
        EXPECT_GT(sound->GetDuration(), 0.05f) << name;
        for (const auto& l : lengths)
        {
            if (name == l.name)
            {
                EXPECT_NEAR(sound->GetDuration(), l.seconds, 0.01f) << name;
            }
        }
        delete sound; // closes the file
    }
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

// Runs the five tests twice, ten runs in all. The two values are directory names under MKDEMO_OUT
// and become part of the path in SetUp(), so they must match what the generator writes.
INSTANTIATE_TEST_SUITE_P(PaksAndLooseFiles, DemoDataTest, ::testing::Values("data", "loose"));
} // namespace
