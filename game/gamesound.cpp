/*
 * Fetches a sound by file name from the game's sound manager and starts it; the click goes the
 * same way and drops its voice.
 */
#include "game/gamesound.h"

#include "engine/sound/csound.h"
#include "engine/sound/csoundmanager.h"
#include "game/cgameapp.h"

CSoundInstance* PlayGameSound(const char* fileName, float volume, bool loop)
{
    CSoundManager* manager = CGameApp::GetSoundManager();
    if (!manager)
        return nullptr;
    CSound* sound = manager->GetSound(fileName);
    return sound ? sound->Play(volume, loop, 0.0f, 0.0f) : nullptr;
}

void PlayClickSound()
{
    PlayGameSound("button.ogg", 1.0f, false);
}
