#pragma once
// Plays a sound of the data folder through the game's sound manager; nothing happens while the
// game has no sound manager or the file is missing (the manager logs that).

class CSoundInstance;

// A 2D voice at the given volume, from the start, centred; null when nothing plays.
CSoundInstance* PlayGameSound(const char* fileName, float volume = 1.0f, bool loop = false);
// "button.ogg" at volume 1: the click of every button of the game's own windows.
void PlayClickSound();
