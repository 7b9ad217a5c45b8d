// The sprite-sheet reader, as sheets (names and animations) and as fonts (names only).
#include "engine/ecore/strutils.h"
#include "engine/graphics/sheetfile.h"
#include "fuzzsupport.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy: the address sanitizer sees a read past the file's end.
    std::vector<uint8_t> bytes(data, data + size);
    for (uint32_t flags : {uint32_t(SHEET_READ_NAMES | SHEET_READ_ANIMATIONS), uint32_t(SHEET_READ_NAMES)})
    {
        SheetFile sheet;
        if (ParseSheetFile(bytes.data(), uint32_t(bytes.size()), flags, "CFramesHolder::Create", "fuzz.dat",
                           &sheet))
        {
            if (sheet.frameCount == 0 || !sheet.frames || !sheet.frameNames ||
                sheet.animationCount > SHEET_MAX_ANIMATIONS)
                std::abort();
            for (uint32_t i = 0; i < sheet.animationCount; i++)
            {
                const AnimationRecord* a = sheet.animations[i];
                if (StrLenN(a->name, sizeof(a->name)) > int(SHEET_ANIMATION_NAME_SIZE))
                    std::abort();
                for (uint32_t k = 0; k < a->frameCount; k++)
                    if (a->frames[k] == 0xFFFF && k > 0xFFFFFFF)
                        std::abort(); // touches every frame number
            }
            AnimationRecord* copy = CopyAnimationRecord(sheet.animationCount ? sheet.animations[0] : nullptr);
            FreeAnimationRecord(copy);
        }
        FreeSheetFile(&sheet);
    }
    FuzzCheckZoneEmpty();
    return 0;
}
