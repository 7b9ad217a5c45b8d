#pragma once
// The program: WinMain brings the platform services up in a fixed order, runs the message loop
// with one game frame per pass and takes everything down again. Its steps are also callable one
// by one, so a test can run the same start-up and then the loop pass by pass.

#include "platform/win32.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// One pass of the loop's game work: measures the time step and runs the frame.
void RunFrame();

enum GameStartResult
{
    GAME_STARTED = 0,
    GAME_ALREADY_RUNNING = 1, // another instance holds the mutex: nothing was started
    GAME_DEVICE_FAILED = 2,   // the device could not be made: everything is down again
};

// Start-up up to the game's Init and the first frame time.
GameStartResult GameStartup();
// True while the game window exists and runs.
bool GameIsRunning();
// Takes and dispatches every pending message of the thread.
void GamePumpMessages();
// Shutdown after the loop: frees everything the start-up made and saves the settings.
void GameShutdown();

// The name of the single-instance mutex and the zone's size.
extern const char* const GAME_MUTEX_NAME;
extern const uint32_t GAME_ZONE_SIZE;
