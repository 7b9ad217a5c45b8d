// The localizer on a strings table of any bytes, loose and in a pak: every key of the table is
// looked up, and one that may not be there; a text is never null.
#include "engine/ecore/ccsvtable.h"
#include "fuzzdata.h"
#include "game/cvp3localizer.h"

#include <cstdlib>

namespace
{
FuzzDataFolder* g_Data = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("localizer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("strings.csv", data, size,
                [&]
                {
                    CVP3Localizer::Initialize("strings.csv");
                    // The keys as the table holds them: the first cell of each row.
                    CCsvTable table(';', false);
                    table.Parse(reinterpret_cast<const char*>(data), uint32_t(size));
                    char key[64];
                    for (uint32_t r = 0; r < table.GetRowCount(); r++)
                        if (table.GetCell(0, r, key, sizeof(key)) && !CVP3Localizer::Get(key))
                            std::abort();
                    if (!CVP3Localizer::Get("") || !CVP3Localizer::Get("MENU_WELCOME"))
                        std::abort();
                    table.Clear();
                    CVP3Localizer::Clear();
                });
    return 0;
}
