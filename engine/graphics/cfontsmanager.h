#pragma once
// The font cache: fonts by name (without regard to ASCII case), loaded on first use and kept
// until Shutdown. Fonts are not reference counted; callers never delete them.

#include "engine/ecore/ccallbacklist.h"
#include "engine/ecore/thash.h"

class CFont;

class CFontsManager
{
public:
    // The cached font, else a new one; null when the font cannot be made (nothing is cached, the
    // next call tries again) or the name has 64 characters or more.
    static CFont* GetFont(const char* name);
    static void Initialize();
    // Deletes every font and unregisters the change handler.
    static void Shutdown();
    // A changed "<font>.sym" drops that font, so that the next GetFont loads it again.
    static void OnFileChanged(const char* fileName);
    static CCallbackList& GetListeners() { return s_Listeners; }
    static uint32_t GetFontCount() { return s_uCount; }

private:
    static TStringHash<CFont*, 16> s_Fonts;
    static CCallbackList s_Listeners;
    static uint32_t s_uCount;
};
