// The game's CSV tables as whole files, loose and in a pak: "dialogs.csv" read by the dialog
// system and an item table read by the inventory, each beside the same reader's records walked
// one by one; what the window kept must be what the reader gives, and the zone is empty again
// once both are freed.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cfontsmanager.h"
#include "fuzzdata.h"
#include "game/csvtext.h"
#include "game/cvp3dialogsystem.h"
#include "game/cvp3ininventory.h"

#include <cstdlib>
#include <cstring>

namespace
{
const char* const DIALOGS = "dialogs.csv";
const char* const ITEMS = "loc01_inv_items";
const char* const ITEMS_FILE = "loc01_inv_items.csv";

FuzzDataFolder* g_Data = nullptr;

bool SameText(const WCHAR* a, const WCHAR* b)
{
    const int n = WStrLen(a);
    return n == WStrLen(b) && std::memcmp(a, b, sizeof(WCHAR) * size_t(n)) == 0;
}

void CheckClosed(const char* name)
{
    CFile* file = CFileSystem::FindFile(name);
    if (file && file->IsOpen())
        std::abort(); // every path closes the file
}

void ReadDialogs()
{
    CVP3DialogSystem* dialogs = NEW CVP3DialogSystem();
    if (!dialogs)
        std::abort();
    CheckClosed(DIALOGS);

    uint32_t size = 0;
    char* text = ReadCsvText(DIALOGS, size);
    DialogCueTable cues;
    const int stored = text ? ReadDialogCues(text, size, DIALOGS, cues) : -1;
    if (text)
        ZONE_FREE(text);
    uint32_t found = 0;
    for (DialogCueTable::Node* node = cues.First(); node; node = cues.Next(node))
    {
        const DialogCue& cue = node->value;
        if (!cue.id[0] || cue.id[0] == '#' || cues.Find(cue.id) != &node->value ||
            StrLenN(cue.speaker, DialogCue::NAME_SIZE) >= DialogCue::NAME_SIZE ||
            StrLenN(cue.next, DialogCue::NAME_SIZE) >= DialogCue::NAME_SIZE)
            std::abort();
        const DialogCue* kept = dialogs->FindCue(cue.id);
        if (!kept || std::strcmp(kept->speaker, cue.speaker) != 0 || std::strcmp(kept->next, cue.next) != 0 ||
            !SameText(kept->text, cue.text))
            std::abort();
        ++found;
    }
    if (found != (stored < 0 ? 0u : uint32_t(stored)) || dialogs->GetCueCount() != found)
        std::abort();
    FreeDialogCues(cues);
    delete dialogs;
}

void ReadItems()
{
    CVP3Inventory* inventory = NEW CVP3Inventory();
    if (!inventory)
        std::abort();
    inventory->LoadItemTable(ITEMS);
    CheckClosed(ITEMS_FILE);

    uint32_t size = 0;
    char* text = ReadCsvText(ITEMS_FILE, size);
    uint32_t count = 0;
    InventoryItemRecord* records = text ? ReadInventoryItemTable(text, size, count) : nullptr;
    if (text)
        ZONE_FREE(text);
    for (uint32_t i = 0; i < count; ++i)
        if (StrLenN(records[i].name, InventoryItemRecord::NAME_SIZE) >= InventoryItemRecord::NAME_SIZE ||
            WStrLen(records[i].title) >= InventoryItemRecord::TITLE_SIZE)
            std::abort();
    if (inventory->GetRecordCount() != count)
        std::abort();
    if (records)
        ZONE_FREE(records);
    inventory->ReleaseItems();
    inventory->Release(nullptr);
    CFontsManager::Shutdown(); // the tooltip's font stays cached until then
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("gametables");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run(DIALOGS, data, size, &ReadDialogs);
    g_Data->Run(ITEMS_FILE, data, size, &ReadItems);
    return 0;
}
