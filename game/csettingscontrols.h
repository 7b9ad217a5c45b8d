#pragma once
// The sound, music, full-screen and game-cursor controls that the in-game menu and the options
// page share: filled from the settings when shown, and applied to the settings and the game when
// the player changes one.

class CGuiWindow;

class CSettingsControls
{
public:
    // The labels from the strings, the sliders and check boxes from the settings; a control
    // that is missing or of another class is left alone.
    static void Fill(CGuiWindow* window);
    // Applies the control of that name: the sliders silently, the check boxes with the click.
    // False when the name is none of the four.
    static bool Apply(CGuiWindow* window, const char* name);
};
