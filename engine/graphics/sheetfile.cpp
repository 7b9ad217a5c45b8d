/*
 * Reads a sheet file from memory into a SheetFile: frame rectangles, and on request frame names
 * and animations. ParseSheetFile checks sizes before it reads and builds each animation with
 * CreateAnimationRecord. The blocks belong to the SheetFile, and FreeSheetFile gives them back,
 * also when parsing stops halfway.
 */
#include "engine/graphics/sheetfile.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"

namespace
{
// Built byte by byte, so neither the alignment of the data nor the byte order of the machine
// matters. In U32At the bytes 34 12 78 56 (hex) give 0x56781234.
uint32_t U16At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32At(const uint8_t* p)
{
    return U16At(p) | U16At(p + 2) << 16;
}
} // namespace

AnimationRecord* CreateAnimationRecord(const char* name, uint32_t frameCount, const uint16_t* frames)
{
    // Frame counts come from files: the block size must not wrap.
    if (frameCount > (0xFFFFFFFFu - sizeof(AnimationRecord)) / sizeof(uint16_t))
        return nullptr;
    AnimationRecord* record = static_cast<AnimationRecord*>(
        ZONE_ALLOC(sizeof(AnimationRecord) + size_t(frameCount) * sizeof(uint16_t)));
    if (!record)
        return nullptr;
    MemSet(record->name, 0, sizeof(record->name));
    // The length is capped, so a name that fills its field in the file needs no terminator.
    MemCopy(record->name, name, uint32_t(StrLenN(name, SHEET_ANIMATION_NAME_SIZE)));
    record->frameCount = frameCount;
    // The frame numbers follow the record in the same block, so one free returns both. A plain
    // struct copy would still point into the old block, which is why CopyAnimationRecord builds a
    // new record.
    record->frames = reinterpret_cast<uint16_t*>(record + 1);
    if (frames)
        MemCopy(record->frames, frames, frameCount * uint32_t(sizeof(uint16_t)));
    else
        MemSet(record->frames, 0, frameCount * uint32_t(sizeof(uint16_t)));
    return record;
}

AnimationRecord* CopyAnimationRecord(const AnimationRecord* record)
{
    return record ? CreateAnimationRecord(record->name, record->frameCount, record->frames) : nullptr;
}

void FreeAnimationRecord(AnimationRecord* record)
{
    if (record)
        ZONE_FREE(record);
}

// Frees what the sheet holds, not the sheet itself. Zeroing it at the end makes a second call do
// nothing.
void FreeSheetFile(SheetFile* sheet)
{
    if (!sheet)
        return;
    if (sheet->frames)
        ZONE_FREE(sheet->frames);
    if (sheet->frameNames)
        ZONE_FREE(sheet->frameNames);
    for (uint32_t i = 0; i < sheet->animationCount && i < SHEET_MAX_ANIMATIONS; i++)
        FreeAnimationRecord(sheet->animations[i]);
    MemSet(sheet, 0, sizeof(*sheet));
}

bool ParseSheetFile(const uint8_t* data, uint32_t size, uint32_t flags, const char* funcName,
                    const char* fileName, SheetFile* out)
{
    // Zeroed first so that FreeSheetFile can run after any failure. A sheet that still holds
    // blocks must be freed before it is passed in, or they are lost.
    MemSet(out, 0, sizeof(*out));
    if (!data || size < SHEET_MIN_FILE_SIZE)
        return false;
    if (U16At(data) != SHEET_VERSION)
    {
        CLog::Print("%s: unsupported version of framesholder '%s'", funcName, fileName);
        return false;
    }
    uint32_t animationCount = U16At(data + 2);
    uint32_t frameCount = U16At(data + 4);
    // Each frame takes 72 bytes, 8 for the rectangle and 64 for the name. Ten frames need 722
    // bytes here, though their data ends at 726. A 16-bit count keeps the product far from
    // overflow.
    if (frameCount == 0 || size < 72 * frameCount + 2)
        return false;
    if ((flags & SHEET_READ_ANIMATIONS) && animationCount > SHEET_MAX_ANIMATIONS)
    {
        CLog::Print("%s: too many animations in framesholder '%s' - truncated", funcName, fileName);
        animationCount = SHEET_MAX_ANIMATIONS;
    }

    out->frames = static_cast<FrameRect*>(ZONE_ALLOC(frameCount * sizeof(FrameRect)));
    if (!out->frames)
        return false;
    out->frameCount = frameCount;
    // The header is three 16-bit values: version, animation count, frame count.
    const uint8_t* p = data + 6;
    for (uint32_t i = 0; i < frameCount; i++, p += 8)
    {
        out->frames[i].x = uint16_t(U16At(p));
        out->frames[i].y = uint16_t(U16At(p + 2));
        out->frames[i].width = uint16_t(U16At(p + 4));
        out->frames[i].height = uint16_t(U16At(p + 6));
    }

    // The size check above leaves the last name up to 4 bytes short: the rest stays zero.
    const uint32_t namesAt = 6 + 8 * frameCount;
    // With 10 frames the rectangles start at 6, the names at 86 and the animations at 726.
    const uint32_t animationsAt = 6 + 72 * frameCount;
    if (flags & SHEET_READ_NAMES)
    {
        out->frameNames = static_cast<char(*)[SHEET_FRAME_NAME_SIZE]>(
            ZONE_ALLOC(size_t(frameCount) * SHEET_FRAME_NAME_SIZE));
        if (!out->frameNames)
        {
            FreeSheetFile(out);
            return false;
        }
        MemSet(out->frameNames, 0, frameCount * SHEET_FRAME_NAME_SIZE);
        // Cannot wrap: one frame already requires 74 bytes, and its names start at 14.
        uint32_t avail = size - namesAt;
        uint32_t want = frameCount * SHEET_FRAME_NAME_SIZE;
        MemCopy(out->frameNames, data + namesAt, avail < want ? avail : want);
    }

    if (!(flags & SHEET_READ_ANIMATIONS))
        return true;
    uint32_t at = animationsAt;
    for (uint32_t i = 0; i < animationCount; i++)
    {
        // The start may lie up to 4 bytes past the end of a short file, so it is compared before
        // subtracting.
        uint32_t left = at <= size ? size - at : 0;
        uint32_t n = left >= 20 ? U32At(data + at + 16) : 0;
        // Dividing the space left avoids an overflow in 2 * n. With 30 bytes left, n may be at
        // most 5.
        if (left < 20 || n > (left - 20) / 2)
        {
            CLog::Print("%s: failed to read animation %u of framesholder '%s'", funcName, i, fileName);
            // A damaged animation ends the list but not the parse: those before it are kept and
            // the result is still true. A failed allocation, in contrast, frees everything.
            break;
        }
        // The frame numbers are little-endian in the file; copy them one by one.
        AnimationRecord* record = CreateAnimationRecord(reinterpret_cast<const char*>(data + at), n, nullptr);
        if (!record)
        {
            FreeSheetFile(out);
            return false;
        }
        for (uint32_t k = 0; k < n; k++)
            record->frames[k] = uint16_t(U16At(data + at + 20 + 2 * k));
        out->animations[out->animationCount++] = record;
        // A record is 16 bytes of name, 4 of count and 2 per frame number: 5 frames take 30 bytes.
        at += 20 + 2 * n;
    }
    return true;
}
