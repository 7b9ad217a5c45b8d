// The game's CSV readers on any text: the inventory item table and the dialog lines, then every
// record read back, and nothing left in the zone once they are freed.
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "fuzzsupport.h"
#include "game/dialogcue.h"
#include "game/inventoryitemrecord.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    uint32_t count = 0;
    InventoryItemRecord* records = ReadInventoryItemTable(text, uint32_t(size), count);
    for (uint32_t i = 0; i < count; ++i)
        if (StrLenN(records[i].name, InventoryItemRecord::NAME_SIZE) >= InventoryItemRecord::NAME_SIZE ||
            WStrLen(records[i].title) >= InventoryItemRecord::TITLE_SIZE)
            std::abort();
    if (records)
        ZONE_FREE(records);

    DialogCueTable cues;
    const int stored = ReadDialogCues(text, uint32_t(size), "fuzz.csv", cues);
    int found = 0;
    for (DialogCueTable::Node* node = cues.First(); node; node = cues.Next(node))
    {
        const DialogCue& cue = node->value;
        if (!cue.id[0] || cue.id[0] == '#' || cues.Find(cue.id) != &node->value ||
            StrLenN(cue.speaker, DialogCue::NAME_SIZE) >= DialogCue::NAME_SIZE ||
            StrLenN(cue.next, DialogCue::NAME_SIZE) >= DialogCue::NAME_SIZE)
            std::abort();
        WStrLen(cue.text);
        ++found;
    }
    if (found != (stored < 0 ? 0 : stored))
        std::abort();
    FreeDialogCues(cues);
    FuzzCheckZoneEmpty();
    return 0;
}
