// The players file on any bytes, in the save folder of a harness's data folder: what loads is a
// usable table (a current, named player; every name and location terminated), and saving it
// writes the 242 bytes that load back to the same table.
#include "fuzzdata.h"
#include "game/cgameapp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
FuzzDataFolder* g_Data = nullptr;
std::string g_File;

struct Snapshot
{
    uint8_t records[CGameApp::MAX_PLAYERS][CPlayerInfo::RECORD_SIZE];
    uint32_t current;
};

Snapshot Take()
{
    Snapshot s;
    for (uint32_t i = 0; i < CGameApp::MAX_PLAYERS; ++i)
        CGameApp::GetPlayers()[i].Serialize(s.records[i]);
    s.current = CGameApp::GetCurrentPlayerIndex();
    return s;
}

void Check()
{
    const CPlayerInfo* current = CGameApp::GetCurrentPlayer();
    if (!current || current->IsEmpty() || CGameApp::GetCurrentPlayerIndex() >= CGameApp::MAX_PLAYERS)
        std::abort();
    for (uint32_t i = 0; i < CGameApp::MAX_PLAYERS; ++i)
    {
        const CPlayerInfo& p = CGameApp::GetPlayers()[i];
        if (std::char_traits<char16_t>::find(p.GetName(), CPlayerInfo::NAME_LENGTH, 0) == nullptr ||
            std::memchr(p.GetLastLocation(), 0, CPlayerInfo::LOCATION_LENGTH) == nullptr)
            std::abort();
    }
}

bool WriteAll(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(g_File.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    // The folder goes when the run ends, and a killed run's folder at the next start.
    g_Data = new FuzzDataFolder("players");
    const std::string home = g_Data->GetRoot().string();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    if (!CGameApp::GetSaveFolder())
        std::abort();
    g_File = home + "/vp3/vp3.sav";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteAll(data, size))
        std::abort();
    CGameApp::LoadPlayers();
    Check();
    const Snapshot loaded = Take();

    CGameApp::SavePlayers();
    FILE* f = std::fopen(g_File.c_str(), "rb");
    if (!f)
        std::abort();
    uint8_t saved[243];
    size_t n = std::fread(saved, 1, sizeof(saved), f);
    std::fclose(f);
    if (n != 242 || saved[0] != 1 || saved[1] != loaded.current)
        std::abort();

    CGameApp::LoadPlayers();
    Check();
    const Snapshot again = Take();
    if (again.current != loaded.current ||
        std::memcmp(again.records, loaded.records, sizeof(loaded.records)) != 0)
        std::abort();
    FuzzCheckZoneEmpty();
    return 0;
}
