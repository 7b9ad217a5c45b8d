// "strings.csv" rows of the game's own texts: the caption, the default player, the menus, the
// message-box questions, the trophies, the tutorial and the rule of every mini-game. Areas add
// their own keys with DemoSet::AddString; the keys here are taken.
#include "tools/mkdemo/mkdemo.h"

namespace mkdemo
{
// Hands every row to the set in table order. The texts go in exactly as written, commas included,
// and no quoting is done here. $(PLAYER_NAME) also stays in the text as it is; nothing in this
// function replaces it.
MKDEMO_AREA("strings")
{
    // Column 0 is the key and column 1 the text. Both must be given: a row with only a key still
    // compiles, with a null pointer as its text. The comma between them matters as well, because
    // adjacent literals join into one string and would leave the row in that same state. The
    // figures in the mini-game rules, such as 10 catches or 30 seconds, are plain words that
    // nothing here ties to the games, so a changed rule needs its sentence changed by hand.
    static const char* const rows[][2] = {
        {"app_name", "VP3 Demo"},
        {"actor_name", "Player"},
        {"mb_text_exit", "Do you really want to quit the game?"},
        {"mb_text_delete_user", "Delete the player $(PLAYER_NAME)?"},
        {"mb_text_restart_game", "You have finished the game. Play it again from the start?"},
        {"mb_text_new_user", "Type the name of the new player:"},
        {"menu_sound", "Sound"},
        {"menu_music", "Music"},
        {"menu_fullscreen", "Full screen"},
        {"menu_gamecursor", "Game cursor"},
        {"menu_welcome", "Welcome, $(PLAYER_NAME)!"},
        {"menu_players", "Players"},
        {"mb_credits_title", "Credits"},
        {"mb_credits_1", "A demo of the game engine, with pictures, sounds and scripts made by code."},
        {"mb_credits_2", "Text in DejaVu Sans Bold."},
        {"th_watches", "Pocket watch"},
        {"th_wheel", "Wheel"},
        {"th_vacuum", "Golden vacuum cleaner"},
        {"th_bracelet", "Bracelet"},
        {"th_necklace", "Necklace"},
        {"th_wand", "Sceptre"},
        {"th_unicorn", "Unicorn"},
        {"th_amulet", "Amulet"},
        {"th_picture", "Picture"},
        {"th_knife", "Dagger"},
        {"th_skull", "Skull"},
        {"th_crown", "Crown"},
        {"th_star", "Star"},
        {"th_mask", "Mask"},
        {"th_case", "Case"},
        {"th_glaz", "Glass eye"},
        {"th_ruby", "Ruby"},
        {"tutorial_find", "Find the objects shown in the strip below and click them in the picture."},
        {"tutorial_use", "Drag a found tool from the strip onto the place where it is needed."},
        {"loc02_minigame_string", "Drag every piece onto its outline on the board."},
        {"loc04_minigame_string",
         "Hold the button and aim the water at the three fires until all of them are out."},
        {"loc06_minigame_string", "Catch the falling mold in the jar with the paddle: 10 catches win."},
        {"loc08_minigame_string", "Swat the rats when they come out of their holes: 20 hits win."},
        {"loc10_minigame_string",
         "Carry the piece through the maze, press the three buttons and keep clear of every trap."},
        {"loc12_minigame_string", "Slide the sarcophagi until the key can leave on the right."},
        {"loc14_minigame_string", "Turn every part upright and put it into its place."},
        {"loc19_minigame_string", "Press the button shown in time to stay on the bull for 30 seconds."},
        {"loc21_minigame_string", "Shoot the scarecrows while they stand up: 20 hits win."},
        {"loc23_minigame_string",
         "Kick when the marker is in the middle of the scale: seven good kicks win."},
        {"loc27_minigame_string",
         "A click switches a ball and the balls joined to it. Light them all, four times, to win."},
        {"loc31_minigame_string",
         "Swap two neighbouring dice to line up three or more. Stars strike Zelmo: defeat him."},
    };
    // The loop takes the number of rows from the table itself, so a row can be added or removed
    // without updating a count. Keys are not compared here; each one appears once in the table,
    // and a new row has to keep it so.
    for (const auto& row : rows)
        set.AddString(row[0], row[1]);
}
} // namespace mkdemo
