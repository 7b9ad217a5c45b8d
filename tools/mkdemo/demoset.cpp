/*
 * Collects the demo data in memory as named files, each assigned to the pak of the area current
 * when it is added. The typed Add methods turn windows, sheets, pictures and text into bytes and
 * pass them to AddFile, which checks the names. Strings and dialog cues are only gathered until
 * Finish writes them as tables, with one voice file per cue, so Finish has to come after the last
 * of them. Errors are printed and remembered in a flag while the run goes on, so one run can
 * report several.
 */
#include "tools/mkdemo/mkdemo.h"

#include "engine/ecore/crc32.h"
#include "tools/mkdemo/synth.h"

#include <cstdio>
#include <cstdlib>

namespace mkdemo
{
std::vector<Generator>& Generators()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static std::vector<Generator> generators;
    return generators;
}

// A xorshift generator: state 1 gives 270369. A zero state would stay zero for good.
uint32_t Random::Next()
{
    m_State ^= m_State << 13;
    m_State ^= m_State >> 17;
    m_State ^= m_State << 5;
    return m_State;
}

float Random::Uniform()
{
    // A float holds 24 bits exactly, so the top 24 are kept and the result stays below 1; dividing
    // all 32 could round up to 1.
    return float(Next() >> 8) / 16777216.0f;
}

// Seeding from a name gives each file its own repeatable sequence, whatever was generated before
// it.
uint32_t DemoSet::Seed(const std::string& name)
{
    return Crc32(name.data(), uint32_t(name.size()), 0);
}

void DemoSet::Fail(const std::string& message)
{
    std::fprintf(stderr, "mkdemo: %s%s%s\n", m_Area.empty() ? "" : m_Area.c_str(), m_Area.empty() ? "" : ": ",
                 message.c_str());
    m_bFailed = true;
}

void DemoSet::SetArea(const std::string& area)
{
    m_Area = area;
    // Areas that differ only after the first dot share a pak: "a.b" and "a.c" both go to "a.pak".
    // Without a dot the whole name is used.
    m_Pak = area.substr(0, area.find('.')) + ".pak";
}

void DemoSet::AddFile(const std::string& name, std::vector<uint8_t> data)
{
    bool bare = !name.empty() && name.size() < 64 && name.find_first_of("/\\") == std::string::npos;
    for (char c : name)
        if (c >= 'A' && c <= 'Z')
            bare = false;
    if (!bare)
    {
        Fail("'" + name + "': a file name must be bare, lower case and shorter than 64 characters");
        return;
    }
    // Names are unique across all paks, not just within one; the first file stays and the later
    // one is dropped.
    if (m_Index.count(name))
    {
        Fail("'" + name + "' is written twice (also by " + m_Files[m_Index[name]].pak + ")");
        return;
    }
    m_Index[name] = m_Files.size();
    m_Files.push_back({name, m_Pak, std::move(data)});
}

void DemoSet::AddText(const std::string& name, const std::string& text)
{
    AddFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void DemoSet::AddWindow(const std::string& name, const vp3tools::WndDesc& desc)
{
    AddFile(name, vp3tools::WriteWnd(desc));
}

void DemoSet::AddSheet(const std::string& base, const SheetBuilder& sheet)
{
    if (sheet.FrameCount() == 0)
    {
        Fail("sheet '" + base + "' has no frame");
        return;
    }
    vp3tools::SheetDesc desc;
    Canvas texture;
    // One Build fills both the description and the texture, so the frames in the .dat match the
    // .tga.
    sheet.Build(&desc, &texture);
    AddFile(base + ".dat", vp3tools::WriteSheet(desc));
    AddFile(base + ".tga", texture.Tga32());
}

void DemoSet::AddPicture(const std::string& base, const Canvas& picture)
{
    AddFile(base + ".tga", picture.Tga24());
}

const std::vector<uint8_t>* DemoSet::FindFile(const std::string& name) const
{
    auto it = m_Index.find(name);
    return it == m_Index.end() ? nullptr : &m_Files[it->second].data;
}

void DemoSet::AddString(const std::string& key, const std::string& text)
{
    // Finish joins the fields with ';' and line breaks without escaping, so neither may occur
    // inside them.
    if (key.empty() || key.size() > 31 || key.find_first_of(";\"\r\n") != std::string::npos ||
        text.find_first_of(";\"\r\n") != std::string::npos)
    {
        Fail("string '" + key +
             "': keys of 1 to 31 characters; no ';', '\"' or line breaks in keys and texts");
        return;
    }
    if (!m_StringKeys.insert(key).second)
    {
        Fail("string '" + key + "' is added twice");
        return;
    }
    m_Strings.push_back({key, text});
}

void DemoSet::AddDialog(const DialogCue& cue)
{
    auto bad = [](const std::string& s) { return s.find_first_of(";\"\r\n") != std::string::npos; };
    // A leading '#' would make the row a comment. The 4 is for ".ogg": an id of 59 characters
    // gives a voice name of 63, the longest AddFile takes.
    if (cue.id.empty() || cue.id[0] == '#' || bad(cue.id) || bad(cue.speaker) || bad(cue.text) ||
        bad(cue.next) || cue.speaker.size() > 31 || cue.next.size() > 31 || cue.id.size() + 4 >= 64)
    {
        Fail("dialog cue '" + cue.id +
             "': id under 60 characters, speaker and next under 32, no ';', '\"' "
             "or line breaks");
        return;
    }
    if (!m_DialogIds.insert(cue.id).second)
    {
        Fail("dialog cue '" + cue.id + "' is added twice");
        return;
    }
    m_Dialogs.push_back(cue);
}

// Only the trailing digits count: "arial_b_15" gives 15 and "font_courier10" gives 10. Names with
// the same size therefore get the same font. On failure size 15 keeps the returned reference
// usable.
const DemoFont& DemoSet::Font(const std::string& name)
{
    size_t at = name.size();
    while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9')
        at--;
    int size = at < name.size() ? std::atoi(name.c_str() + at) : 0;
    if (size <= 0)
    {
        Fail("font '" + name + "' does not end in its pixel size");
        size = 15;
    }
    return m_pFonts->Get(size);
}

void DemoSet::Finish()
{
    SetArea("text");
    std::string strings;
    for (const auto& [key, text] : m_Strings)
        strings += key + ";" + text + "\r\n";
    AddText("strings.csv", strings);

    // The header row is skipped as a comment but sets the column count to four.
    std::string dialogs = "#id;speaker;text;next\r\n";
    for (const DialogCue& c : m_Dialogs)
        dialogs += c.id + ";" + c.speaker + ";" + c.text + ";" + c.next + "\r\n";
    AddText("dialogs.csv", dialogs);

    SetArea("voices");
    for (const DialogCue& c : m_Dialogs)
    {
        std::string name = c.id + ".ogg";
        Random random(Seed(name));
        Sound voice(1.5f);
        // The last argument depends on the speaker alone and lies between 120 and 239, so all cues
        // of one speaker share it.
        voice.Babble(random, 0.05f, 1.4f, 120.0f + float(Seed(c.speaker) % 120));
        AddFile(name, voice.Ogg());
    }
}
} // namespace mkdemo
