#pragma once
// The parsed contents of a sprite-sheet file (.dat, version 2): frame rectangles, frame names and
// animation records, read from the file's bytes. Sheets and fonts take them over.

#include <cstdint>

constexpr uint32_t SHEET_VERSION = 2;
constexpr uint32_t SHEET_MAX_ANIMATIONS = 22;
constexpr uint32_t SHEET_FRAME_NAME_SIZE = 64;
constexpr uint32_t SHEET_ANIMATION_NAME_SIZE = 16;
constexpr uint32_t SHEET_MIN_FILE_SIZE = 78;

struct FrameRect
{
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
};

// One animation: the file's 16-byte name, always terminated here, and its frame numbers, which
// may lie at or beyond the sheet's frame count (users check them).
struct AnimationRecord
{
    char name[SHEET_ANIMATION_NAME_SIZE + 1];
    uint32_t frameCount;
    uint16_t* frames; // frameCount entries in the record's own zone block
};

struct SheetFile
{
    uint32_t frameCount;
    FrameRect* frames;                         // zone block of frameCount rectangles
    char (*frameNames)[SHEET_FRAME_NAME_SIZE]; // zone block, only with SHEET_READ_NAMES; zero-padded
    uint32_t animationCount;
    AnimationRecord* animations[SHEET_MAX_ANIMATIONS];
};

enum
{
    SHEET_READ_NAMES = 1,
    SHEET_READ_ANIMATIONS = 2
};

// Parses a whole sheet file into zone blocks that the caller owns afterwards. Refused (false,
// nothing kept): fewer than 78 bytes, a frame count of 0 or more frames than 72 x N + 2 bytes hold
// (silently), a version other than 2 (logged with funcName and fileName), no zone memory.
// More than 22 animations keep the first 22, logged; a record that does not fit in the bytes
// left ends the animations, logged, and the records before it stay.
bool ParseSheetFile(const uint8_t* data, uint32_t size, uint32_t flags, const char* funcName,
                    const char* fileName, SheetFile* out);
void FreeSheetFile(SheetFile* sheet);

// A record and its frames in one zone block; null when the zone has no room.
AnimationRecord* CreateAnimationRecord(const char* name, uint32_t frameCount, const uint16_t* frames);
AnimationRecord* CopyAnimationRecord(const AnimationRecord* record);
void FreeAnimationRecord(AnimationRecord* record);
