#pragma once
// What every mini-game and its helper objects share: the one way to raise their script events,
// the cursor point, and the control's rectangle in screen pixels.

#include "engine/ecore/cvec2.h"

#include <cstdint>

class CCtrl;
class ScriptValue;
struct LocationCamera;

// Calls the event named by the format ("%s_MiniGameRatShock") under the current location's name.
// False when the handler switched the scene or the game is tearing down (the host unloaded and
// stopped the mini-game): the caller returns at once then, touching nothing of the mini-game.
// Without a current location nothing is called and the caller goes on.
bool RaiseMiniGameEvent(const char* format, const ScriptValue* values = nullptr, uint32_t count = 0);

// The game cursor's point in render-target pixels (the mouse's without a game cursor).
CVec2 MiniGameCursorPoint();

// The window's client size, by which mini-games turn control fractions into screen pixels.
const CVec2 MINI_GAME_SCREEN(1024.0f, 768.0f);

// A control's top-left corner and size in screen pixels.
CVec2 ControlOrigin(const CCtrl& control);
CVec2 ControlSize(const CCtrl& control);

// Narrows the device viewport to the control's rectangle; RestoreViewport gives back the whole target.
void SetControlViewport(const CCtrl& control);
void RestoreViewport();

// Places the shared scene camera: eye, target, field of view, no controller, near and far planes.
void PlaceCamera(const LocationCamera& camera);
