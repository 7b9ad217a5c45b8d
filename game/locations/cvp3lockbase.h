#pragma once
// The shape every location class shares: its loading in the fixed order, the unload, the scene
// part of the update and the render, and in hosts the cycle scene, fade in, mini-game, fade back.
//
// Adding a location (see cvp3lock07.* for a host, and its tables' source):
// - Give the class its constant tables as arrays of the record types of locationtables.h
//   (public static members, so the demo generator and the tests read the same rows), and one
//   LocationDesc that names them; check each with LOCATION_TABLE_FITS. Values the game's design
//   does not give stay in one table of the location, marked provisional.
// - A host embeds its mini-game as a member and passes it to this base's constructor. The
//   mini-game raises every script event through RaiseMiniGameEvent (minigameutil.h) and
//   returns at once when it says so; its Stop must be safe to run twice.
// - Load, Unload, Update and Render have the usual forms here; a location overrides only what it
//   does otherwise, composing it from the steps below:
//   - Load: LoadScript, LoadWindows, HookMiniGame, LoadActors, LoadSceneObjects, SetInfoText,
//     LoadItems in the order the location's design gives, with AddEmitter where its emitters
//     belong (the usual Load has no emitters and sets the mini-game's window).
//   - Unload: UnloadMiniGame, the class's own objects, CVP3Location::Unload. The destructor of
//     every class calls Unload itself (its mini-game member is gone by the base's destructor).
//   - Update: UpdateScenePart (or its steps where the location adds work between them), then
//     UpdateMiniGameCycle, then UpdateCursor; return at once whenever a step says false (a
//     script switched the scene: nothing of this location may be touched).
//   - Render: RenderScenePart, RenderMiniGameWindows, then RenderMiniGameHud while the mini-game
//     window is shown; a mini-game that draws more than the clock bar overrides the hud.
// - SetupLights fills the item's light slots from function-local static lights (the helpers
//   below), and sets the ambient colour.
// - Enter the class's create function in the scene table (scenetable.cpp).

#include "engine/graphics/comnilight.h"
#include "game/cvp3location.h"
#include "game/locations/locationtables.h"

#include <cstdint>

class CVP3MiniGame;
class CBaseLightSource;
class CFramesHolder;

class CVP3LockBase : public CVP3Location
{
public:
    static const int FILE_NAME_SIZE = 64;

    const LocationDesc& GetDesc() const { return m_Desc; }
    CVP3MiniGame* GetMiniGame() const { return m_pMiniGame; }

    // Places the shared scene camera at the location's view (every scene update).
    void SetupCamera();
    virtual void SetupLights(RenderItem& item) = 0;
    // Stops the mini-game; with input locked the cursor shows its wait animation.
    void StopMiniGame();

    // Locations without a mini-game: nothing to start, and a mode change only shows the scene.
    void StartMiniGame() override;
    void SetMode(uint32_t mode) override;

    // The usual forms (see above).
    bool Load() override;
    void Unload() override;
    void Update(float dt) override;
    void Render() override;
    // While the mini-game window is shown: the clock bar of the skip button.
    virtual void RenderMiniGameHud();

protected:
    // The mini-game member of a host (null for none); it outlives nothing of the location.
    CVP3LockBase(const LocationDesc& desc, CVP3MiniGame* miniGame);

    // Load steps.
    // False when the script's own lines switched the scene: the switch has unloaded this
    // location, so its Load returns at once and loads nothing more.
    bool LoadScript();
    // The scene window; in hosts also the fade window and the mini-game window.
    void LoadWindows();
    // The mini-game over the window's "game" control with its "skip" button, first in the
    // window's list (drawn under its other controls).
    void HookMiniGame(bool setWindow);
    void LoadActors();
    // The sheet, then the hidden objects, overlay sprites and active objects built on copies.
    void LoadSceneObjects();
    void SetInfoText();
    void LoadItems();
    // A new emitter in the next free slot, loaded from the file (a failed load leaves it in its
    // slot, inactive); null when the slots are full.
    CParticleEmitter* AddEmitter(const char* file);
    CParticleEmitter* AddEmitter(const LocationEmitterDesc& desc);

    // Unload, first steps in hosts: the mini-game leaves its window, and is stopped when it runs.
    void UnloadMiniGame();

    // Update blocks; false: the scene was switched, return at once.
    bool IsSceneShown() const;
    bool IsMiniGameShown() const;
    bool UpdateSceneWindow(float dt);
    void UpdateOverlaySprites(float dt);
    // Actors (their events reach the script), hidden objects and active objects.
    bool UpdateSceneObjects(float dt);
    // Unless input is locked: hidden objects take a press before active objects and the scene.
    bool ProcessClicks();
    // The scene part of the usual update: camera, window, overlays, objects, emitters, clicks.
    // Nothing while the scene window is off.
    bool UpdateScenePart(float dt);
    // The fade, the mini-game window and at most one mode change.
    bool UpdateMiniGameCycle(float dt);

    // The scene part of the render: queued sprites, the scene window, the lit 3D items, all
    // drawn. False while the scene window is off.
    bool RenderScenePart();

    // SetupLights helpers: the lights into the item's slots from slot 0 (the others null), and
    // the ambient colour.
    static void PutLights(RenderItem& item, CBaseLightSource* const* lights, uint32_t count,
                          uint32_t ambient);
    static void SetPointLight(COmniLight& light, const PointLightDesc& desc);
    // Point lights only: each set from its row, then put.
    template <size_t N>
    static void PutPointLights(RenderItem& item, COmniLight (&lights)[N], const PointLightDesc (&rows)[N],
                               uint32_t ambient)
    {
        CBaseLightSource* slots[N];
        for (size_t i = 0; i < N; ++i)
        {
            SetPointLight(lights[i], rows[i]);
            slots[i] = &lights[i];
        }
        PutLights(item, slots, uint32_t(N), ambient);
    }

    const LocationDesc& m_Desc;
    CVP3MiniGame* m_pMiniGame;

private:
    void CreateSceneObjects(CFramesHolder* sheet);
    void CreateActiveObjects();
    void FileName(char* out, const char* suffix) const;
};
