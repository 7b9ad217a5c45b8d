#pragma once
// The table of loaded cursors, selected by numeric id.

#include <cstdint>

// Replaces the table with the program's own cursor resources of these ids, in order.
bool LoadResourceCursors(const uint32_t* ids, int count);
// Appends the system cursors of these ids, taken from the last to the first.
bool AddSystemCursors(const uint32_t* ids, int count);
// Makes the cursor of that id the current one; false for an unknown id or a failed load.
bool SelectCursor(uint32_t id);
// Destroys the cursors the table loaded (the system ones are shared) and empties it.
void DestroyCursors();
