// The settings parser on any text, then every typed read and a rewrite of each value.
#include "engine/ecore/ciniconfig.h"
#include "fuzzsupport.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    CIniConfig::LoadFromData(text.data(), uint32_t(text.size()));
    for (const char* name : {"game_cursor", "snd_volume", "scr_windowed", "mus_volume", "data_path", "a"})
    {
        CIniConfig::GetBool(name);
        CIniConfig::GetFloat(name);
        if (const char* v = CIniConfig::GetString(name))
            CIniConfig::SetValue(name, CIniConfig::ParseFloat(v));
    }
    CIniConfig::Clear();
    FuzzCheckZoneEmpty();
    return 0;
}
