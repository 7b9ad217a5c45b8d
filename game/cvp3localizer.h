#pragma once
// Every text the game shows that does not come from a window file, looked up by key in the
// table loaded from the strings file. Static members only.

#include "engine/ecore/thash.h"
#include "platform/wintypes.h"

struct LocalizedEntry
{
    static const int KEY_SIZE = 32;
    static const int TEXT_SIZE = 512;

    char key[KEY_SIZE];
    WCHAR text[TEXT_SIZE];
};

class CVP3Localizer
{
public:
    static bool Initialize(const char* fileName);
    // Never null; the fallback text for a key that is not in the table.
    static const WCHAR* Get(const char* key);
    static void Clear();

    static const WCHAR* const NOT_TRANSLATED;

private:
    static void ResolveEscapes(WCHAR* text);

    // Keyed by each entry's own key array.
    static TStringHash<LocalizedEntry*, 1024> s_Table;
};
