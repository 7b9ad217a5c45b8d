#pragma once
// One spoken line of "dialogs.csv", the table of lines by id, and the reader of the file's text.

#include "engine/ecore/thash.h"
#include "platform/wintypes.h"

#include <cstdint>

struct DialogCue
{
    static const int NAME_SIZE = 32;

    char* id;    // zone block, the table's key; the voice is the id with ".ogg" appended
    WCHAR* text; // zone block
    char speaker[NAME_SIZE];
    char next[NAME_SIZE]; // empty for the last line of a chain
};

typedef TStringHash<DialogCue, 1024> DialogCueTable;

// Adds the rows of the text to the table (the first row of an id wins) and returns how many were
// stored; -1, logged with the file's name, when the text does not parse or has too few columns.
int ReadDialogCues(const char* text, uint32_t size, const char* fileName, DialogCueTable& table);
// Frees every cue's blocks and empties the table.
void FreeDialogCues(DialogCueTable& table);
