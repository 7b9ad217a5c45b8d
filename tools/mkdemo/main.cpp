// mkdemo OUT FONT: writes the demo data set into OUT (see mkdemo.h), with text rasterised from
// the font file FONT.
#include "tools/lib/pakwriter.h"
#include "tools/mkdemo/mkdemo.h"
#include "tools/mkdemo/sha256.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace mkdemo;

namespace
{
// Only a folder mkdemo made before (it holds the mark) or an empty one is emptied.
const char* const MARK = ".mkdemo";

bool PrepareFolder(const fs::path& out)
{
    // Either an existing mark or an empty folder lets the run go on; a folder with other content
    // is refused before anything is deleted.
    std::error_code ec;
    if (fs::exists(out, ec))
    {
        bool ours = fs::exists(out / MARK, ec) || fs::is_empty(out, ec);
        if (!ours)
        {
            std::fprintf(stderr, "mkdemo: '%s' is neither empty nor an earlier output; not touched\n",
                         out.c_str());
            return false;
        }
        // This removes OUT itself, mark included, so the loop below has to create it again as the
        // parent of its sub folders.
        fs::remove_all(out, ec);
    }
    for (const char* sub : {"data", "loose", "logo"})
        fs::create_directories(out / sub, ec);
    // The mark is an empty file, as only its existence is tested. Written before any data, it lets
    // the next run clear a folder whose run stopped halfway.
    if (!ec && !vp3tools::WriteBytes((out / MARK).string(), {}))
        ec = std::make_error_code(std::errc::io_error);
    if (ec)
    {
        std::fprintf(stderr, "mkdemo: cannot create '%s': %s\n", out.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

// Sounds and pictures that are streamed or decoded whole stay uncompressed; all is scrambled.
uint32_t PakFlags(const std::string& name)
{
    // The size test keeps size() - 4 from wrapping round on short names, and a bare ".ogg" does
    // not count as a match.
    auto ends = [&](const char* e) { return name.size() > 4 && name.compare(name.size() - 4, 4, e) == 0; };
    if (ends(".ogg") || ends(".wav") || ends(".jpg"))
        return vp3tools::PakEntry::SCRAMBLED;
    return vp3tools::PakEntry::COMPRESSED | vp3tools::PakEntry::SCRAMBLED;
}

struct ManifestLine
{
    std::string path;
    size_t size;
    std::string sha;
};

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes, std::vector<ManifestLine>& manifest,
           const std::string& shown)
{
    if (!vp3tools::WriteBytes(path.string(), bytes))
    {
        std::fprintf(stderr, "mkdemo: cannot write '%s'\n", path.c_str());
        return false;
    }
    // The manifest gets the shown path, relative to OUT with forward slashes, so its lines do not
    // depend on where OUT lies.
    manifest.push_back({shown, bytes.size(), Sha256Hex(bytes.data(), bytes.size())});
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: mkdemo OUT FONT\n");
        return 2;
    }
    fs::path out = argv[1];
    FontLibrary fonts;
    // The font is opened first, so a bad font path ends the run before an earlier output is
    // emptied.
    if (!fonts.Open(argv[2]) || !PrepareFolder(out))
        return 1;

    std::vector<Generator> generators = Generators();
    // Registration order across source files is not fixed by the language; sorting fixes the run
    // order and puts equal area names side by side, so comparing neighbours finds every duplicate.
    std::sort(generators.begin(), generators.end(),
              [](const Generator& a, const Generator& b) { return a.area < b.area; });
    DemoSet set(&fonts);
    for (size_t i = 0; i < generators.size(); i++)
    {
        if (i > 0 && generators[i].area == generators[i - 1].area)
            set.Fail("the area '" + generators[i].area + "' is registered twice");
        set.SetArea(generators[i].area);
        generators[i].fn(set);
    }
    set.Finish();
    // Failures are collected rather than ending the loop, and tested only after Finish, before any
    // demo file is written.
    if (set.Failed())
        return 1;

    std::vector<ManifestLine> manifest;
    std::map<std::string, vp3tools::PakWriter> paks;
    for (const DemoFile& f : set.Files())
    {
        if (!Write(out / "loose" / f.name, f.data, manifest, "loose/" + f.name))
            return 1;
        // The first file of a pak creates its writer. Build must wait until this loop has added
        // every file.
        paks[f.pak].Add(f.name, f.data, PakFlags(f.name));
        if (set.LogoFiles().count(f.name) &&
            !Write(out / "logo" / f.name, f.data, manifest, "logo/" + f.name))
            return 1;
    }
    for (const auto& [name, writer] : paks)
        if (!Write(out / "data" / name, writer.Build(), manifest, "data/" + name))
            return 1;

    // Files were written loose and logo first, then paks; sorted, "data/" comes before "logo/" and
    // "logo/" before "loose/".
    std::sort(manifest.begin(), manifest.end(),
              [](const ManifestLine& a, const ManifestLine& b) { return a.path < b.path; });
    // The rasterised text depends on the FreeType version and the font's bytes, so both head the
    // manifest.
    std::string text = "freetype " + fonts.FreeTypeVersion() + "\n";
    text += "font " + fs::path(argv[2]).filename().string() + " " +
            Sha256Hex(fonts.FileBytes().data(), fonts.FileBytes().size()) + "\n";
    for (const ManifestLine& m : manifest)
        text += m.path + " " + std::to_string(m.size) + " " + m.sha + "\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (!vp3tools::WriteBytes((out / "manifest.txt").string(), bytes))
    {
        std::fprintf(stderr, "mkdemo: cannot write the manifest\n");
        return 1;
    }
    std::printf("mkdemo: %zu files in %zu paks written to %s\n", set.Files().size(), paks.size(),
                out.c_str());
    return 0;
}
