/*
 * Keeps cursors in a fixed table searched from the start, so of two entries with the same id the
 * earlier one is used. LoadResourceCursors empties the table and AddSystemCursors appends to it,
 * so the resource cursors have to be loaded first if both sets are wanted.
 */
#include "engine/ecore/cursors.h"

#include "engine/ecore/clog.h"
#include "platform/win32.h"

namespace
{
struct CursorEntry
{
    uint32_t id;
    HCURSOR cursor;
    bool owned; // loaded from the program's resources, so ours to destroy
};

const int MAX_CURSORS = 128;
CursorEntry g_Cursors[MAX_CURSORS];
int g_CursorCount = 0;

bool AddCursor(uint32_t id, HCURSOR cursor, bool owned, const char* function)
{
    if (g_CursorCount >= MAX_CURSORS)
    {
        CLog::Print("%s: cursor table full, cursor %u ignored", function, id);
        // The table owns a cursor only once it is stored, so an owned one that finds no room is
        // destroyed here.
        if (cursor && owned)
            DestroyCursor(cursor);
        return false;
    }
    // Stored even when the load failed: the null entry keeps its id, and SelectCursor stops there
    // with false instead of finding a later duplicate.
    g_Cursors[g_CursorCount++] = {id, cursor, owned};
    if (!cursor)
    {
        CLog::Print("%s: failed to load cursor %u", function, id);
        return false;
    }
    return true;
}
} // namespace

bool LoadResourceCursors(const uint32_t* ids, int count)
{
    DestroyCursors();
    HINSTANCE module = GetModuleHandleW(nullptr);
    bool ok = true;
    for (int i = 0; i < count; ++i)
    {
        HCURSOR cursor = LoadCursorW(module, MAKEINTRESOURCEW(ids[i]));
        // A failure is remembered but does not stop the loop, so the remaining ids are still
        // tried.
        if (!AddCursor(ids[i], cursor, true, "LoadResourceCursors"))
            ok = false;
    }
    return ok;
}

bool AddSystemCursors(const uint32_t* ids, int count)
{
    bool ok = true;
    for (int i = count - 1; i >= 0; --i)
    {
        HCURSOR cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(ids[i]));
        if (!AddCursor(ids[i], cursor, false, "AddSystemCursors"))
            ok = false;
    }
    return ok;
}

bool SelectCursor(uint32_t id)
{
    for (int i = 0; i < g_CursorCount; ++i)
    {
        if (g_Cursors[i].id != id)
            continue;
        if (!g_Cursors[i].cursor)
            return false;
        SetCursor(g_Cursors[i].cursor);
        return true;
    }
    return false;
}

void DestroyCursors()
{
    for (int i = 0; i < g_CursorCount; ++i)
        if (g_Cursors[i].owned && g_Cursors[i].cursor)
            DestroyCursor(g_Cursors[i].cursor);
    g_CursorCount = 0;
}
