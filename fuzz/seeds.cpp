// Writes the seed corpus of the harnesses: OUT/pak, OUT/ini, OUT/inifile, OUT/csv, OUT/localizer,
// OUT/wav, OUT/ogg, OUT/sound, the graphics ones, OUT/wnd and the game's.
#include "seeds_game.h"
#include "seeds_graphics.h"
#include "seeds_gui.h"
#include "tools/lib/oggwriter.h"
#include "tools/lib/pakwriter.h"
#include "tools/lib/wavwriter.h"

#include <filesystem>
#include <fstream>
#include <string>

using vp3tools::PakEntry;
using vp3tools::PakWriter;

namespace
{
void Text(const std::filesystem::path& p, const std::string& s)
{
    // The unnamed stream closes at the end of this statement, so the file is complete on return
    // and can be copied at once, as the ini seeds are.
    std::ofstream(p, std::ios::binary) << s;
}

std::vector<uint8_t> Bytes(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    // Seven bytes in every 35 are the index itself, the rest a multiple of it modulo 256: with
    // seed 3, index 6 gives 6, index 7 gives 24 and index 35 gives 35. Nothing is random, so each
    // run writes the same bytes.
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t((i / 7) % 5 == 0 ? i : i * seed + 3);
    return v;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::filesystem::path out = argv[1];
    // An output stream does not create missing folders, so these must exist before the first
    // write.
    for (const char* d : {"pak", "ini", "inifile", "csv", "localizer", "wav", "ogg", "sound"})
        std::filesystem::create_directories(out / d);

    PakWriter all;
    all.Add("stored.bin", Bytes(40, 3));
    all.Add("scrambled.bin", Bytes(300, 5), PakEntry::SCRAMBLED);
    all.Add("lzo.bin", Bytes(500, 7), PakEntry::COMPRESSED);
    all.Add("lzo-scrambled.bin", Bytes(200, 9), PakEntry::COMPRESSED | PakEntry::SCRAMBLED);
    all.Add("block0.bin", Bytes(30, 11), PakEntry::COMPRESSED, 0);
    all.Add("empty.bin", {}, PakEntry::COMPRESSED);
    all.Write((out / "pak" / "mixed.pak").string());
    PakWriter one;
    // Differs only in case from the loose.txt that the pak harness puts beside the archive.
    one.Add("LOOSE.TXT", Bytes(10, 1));
    one.Write((out / "pak" / "shadow.pak").string());
    PakWriter bad;
    bad.Add("bad.bin", Bytes(10, 2), PakEntry::COMPRESSED, 2);
    bad.Write((out / "pak" / "method2.pak").string());

    Text(out / "ini" / "game.ini",
         "game_cursor\t= true\r\nsnd_volume\t= 0.750000\r\nscr_windowed\t= false\r\n"
         "mus_volume\t= 0.450000\r\ndata_path\t= \"/srv/game data\"\r\n");
    Text(out / "ini" / "odd.ini", "a = b c = d ; comment = x\n\"q\" = \"un closed\n e =\n");
    // Overwriting lets the tool run again on the same OUT; without it copy_file fails on a file
    // that exists.
    for (const char* name : {"game.ini", "odd.ini"})
        std::filesystem::copy_file(out / "ini" / name, out / "inifile" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    std::string large; // more than the reader's local buffer
    // Stops at the first line that takes the text past 8192 bytes: key382 brings it from 8184 to
    // 8206.
    for (int i = 0; large.size() <= 8192; i++)
        large += "key" + std::to_string(i) + " = \"value " + std::to_string(i) + "\"\r\n";
    Text(out / "inifile" / "large.ini", large);

    Text(out / "csv" / "strings.csv",
         "key;en;de\r\nMENU_WELCOME;\"Hello; you\";Hallo\r\n\r\nMB_TEXT;\"two\r\nlines\";x\r\n");
    // Includes an empty field, a number too large for 32 bits and a decimal comma.
    Text(out / "csv" / "numbers.csv", "1;2.5;-3e2;abc\n\"7\";;9999999999;1,5\n");
    Text(out / "localizer" / "strings.csv",
         "\xEF\xBB\xBFkey;text\r\nMENU_WELCOME;\"Hello; ^255you\\n\";\r\nMB_TEXT;caf\xC3\xA9 \\\"x\\\"\r\n"
         "LONG;" +
             std::string(600, 'l') + "\r\n");
    const std::vector<int16_t> pcm = {0, 900, 1800, 900, 0, -900, -1800, -900, 0, 450, -450, 0};
    // The last argument is in bytes: 12 samples of 16 bits make 24, or six stereo frames.
    const std::vector<uint8_t> wav = WriteWav(2, 22050, 16, pcm.data(), pcm.size() * 2);
    for (const char* dir : {"wav", "sound"})
        std::ofstream(out / dir / "short.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    std::vector<int16_t> tone(2 * 3000);
    // A sawtooth within -2000 to 1999: index 108 gives 1996, and index 109 wraps to -1967.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(int((i * 37) % 4000) - 2000);
    for (int channels : {1, 2})
    {
        // Dividing by the channel count keeps the total at 3000 samples: 3000 mono frames or 1500
        // stereo ones, both within the 6000 values of tone.
        const std::vector<uint8_t> ogg =
            EncodeOggVorbis(channels, 22050, tone.data(), 3000 / size_t(channels), 0.1f);
        for (const char* dir : {"ogg", "sound"})
            std::ofstream(out / dir / ("tone" + std::to_string(channels) + ".ogg"), std::ios::binary)
                .write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
    }
    WriteGraphicsSeeds(out);
    WriteGuiSeeds(out);
    WriteGameSeeds(out);
    return 0;
}
