#pragma once
// Reading the game's CSV tables: the whole file into one zone block, and the parse that skips a
// UTF-8 byte order mark.

#include <cstdint>

class CCsvTable;

// The file's bytes in a zone block two bytes longer than the file, the two spare bytes zero;
// null when the file is missing, does not open or cannot be read.
char* ReadCsvText(const char* fileName, uint32_t& size);
// Parses text (skipping "EF BB BF" at the start of a text longer than 3 bytes).
bool ParseCsvText(CCsvTable& table, const char* text, uint32_t size);
