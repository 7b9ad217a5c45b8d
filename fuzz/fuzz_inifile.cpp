// The settings file as the game reads it: game.ini loaded from a file of any bytes and length
// (small ones through the local buffer, larger ones through the zone), saved and loaded again.
#include "engine/ecore/ciniconfig.h"
#include "fuzzdata.h"

#include <string>

namespace
{
FuzzDataFolder* g_Data = nullptr;
std::string g_In, g_Out;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("inifile");
    g_In = (g_Data->GetRoot() / "game.ini").string();
    g_Out = (g_Data->GetRoot() / "saved.ini").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(g_In, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CIniConfig::SetValue("snd_volume", 0.75f);
    CIniConfig::Load(g_In.c_str());
    for (const char* name : {"game_cursor", "snd_volume", "scr_windowed", "mus_volume", "data_path"})
    {
        CIniConfig::GetBool(name);
        CIniConfig::GetFloat(name);
        CIniConfig::GetString(name);
    }
    if (CIniConfig::Save(g_Out.c_str()))
    {
        CIniConfig::Clear();
        CIniConfig::Load(g_Out.c_str());
    }
    CIniConfig::Clear();
    FuzzCheckZoneEmpty();
    return 0;
}
