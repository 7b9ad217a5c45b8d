#pragma once
// The interface and common base of every scene of the game's sequence: the locations and,
// through the comics-page base, the comics pages. Holds the scene's objects in fixed tables,
// finds them by name for the scripts and turns clicks and animation events into script events.

#include "engine/ecore/cvec2.h"

#include <cstdint>

class ScriptValue;
class CActor;
class CVP3MiniGame;
class CHidenObject;
class COverlaySprite;
class CActiveObject;
class CParticleEmitter;
class CGuiWindow;
class CCtrl;
class CCamera;
struct RenderItem;

class CVP3Location
{
public:
    enum
    {
        MODE_SCENE = 0,
        MODE_FADE_IN = 1,
        MODE_MINI_GAME = 2,
        MODE_FADE_OUT = 3,
    };
    static const int MAX_ACTORS = 8;
    static const int MAX_HIDDEN_OBJECTS = 30;
    static const int MAX_OVERLAY_SPRITES = 48;
    static const int MAX_ACTIVE_OBJECTS = 20;
    static const int MAX_EMITTERS = 10;
    static const int NAME_SIZE = 32;

    explicit CVP3Location(const char* name);
    virtual ~CVP3Location();

    virtual bool Load() = 0;
    // Implementations end in the base body, the common unload: it empties the inventory, stops
    // a running dialog, deletes the windows and every object and frees the item table.
    virtual void Unload() = 0;
    virtual void Start();
    virtual void Render() = 0;
    virtual void Update(float dt) = 0;
    virtual void LockInput(bool locked);
    virtual void StartMiniGame();
    virtual void TutorialShow(const char* textKey, const CVec2* point, const CVec2* arrowStart,
                              const CVec2* arrowDir, const CVec2* arrow2Start, const CVec2* arrow2Dir);
    virtual void TutorialHide();
    virtual bool IsInventoryEnabled();
    virtual void SetMode(uint32_t mode);

    const char* GetName() const { return m_szName; }
    uint32_t GetMode() const { return m_uMode; }
    bool IsInputLocked() const { return m_uInputLocked != 0; }

    CActor* FindActor(const char* name) const;
    CHidenObject* FindHiddenObject(const char* name) const;
    COverlaySprite* FindOverlaySprite(const char* name) const;
    CActiveObject* FindActiveObject(const char* name) const;
    CParticleEmitter* FindEmitter(const char* name) const;
    CCtrl* FindControl(const char* name) const;

    // The tables by slot (null for an empty slot or one outside the table) and the windows.
    CActor* GetActor(int i) const { return i >= 0 && i < MAX_ACTORS ? m_pActors[i] : nullptr; }
    CHidenObject* GetHiddenObject(int i) const
    {
        return i >= 0 && i < MAX_HIDDEN_OBJECTS ? m_pHiddenObjects[i] : nullptr;
    }
    COverlaySprite* GetOverlaySprite(int i) const
    {
        return i >= 0 && i < MAX_OVERLAY_SPRITES ? m_pOverlaySprites[i] : nullptr;
    }
    CActiveObject* GetActiveObject(int i) const
    {
        return i >= 0 && i < MAX_ACTIVE_OBJECTS ? m_pActiveObjects[i] : nullptr;
    }
    CParticleEmitter* GetEmitter(int i) const
    {
        return i >= 0 && i < MAX_EMITTERS ? m_pEmitters[i] : nullptr;
    }
    CGuiWindow* GetSceneWindow() const { return m_pSceneWnd; }
    CGuiWindow* GetFadeWindow() const { return m_pFadeWnd; }
    CGuiWindow* GetMiniGameWindow() const { return m_pMiniGameWnd; }
    float GetFade() const { return m_fFade; }

protected:
    // Raises the script event of this scene ("%s_Start" and its kin). False when the handler
    // switched the scene or the game is tearing down: the caller returns at once then, touching
    // nothing of this location.
    bool RaiseEvent(const char* format, const ScriptValue* values, uint32_t count);
    // The game cursor's point (render-target pixels), the mouse's without a game cursor.
    static CVec2 GetCursorPoint();

    // The building blocks of the locations' updates. Those that raise script events return false
    // when the caller must end its update at once (the scene was switched).
    bool UpdateActors(float dt);
    void UpdateHiddenObjects(float dt);
    void UpdateActiveObjects(float dt);
    void UpdateEmitters(float dt, CCamera* camera);
    bool ProcessHiddenObjectClick();
    bool ProcessClick();
    void UpdateCursor(float dt);
    void QueueOverlaySprites();
    void QueueHiddenObjects();
    void QueueActors(RenderItem& item);
    void QueueActiveObjects(RenderItem& item);
    void QueueEmitters(RenderItem& item);
    void RenderMiniGameWindows();
    // The scene's lights for its 3D items (into the item's slots, with the ambient colour); by
    // default the item's own.
    virtual void SetupLights(RenderItem& item);
    // The scene part of a render: queued sprites, the scene window, the lit 3D items, all drawn.
    // False (nothing drawn) while the scene window is off.
    bool RenderScenePart();

    // A host's fade into its mini-game and back, after the scene part of its update: the fade
    // and the "background" of the fade window, the windows' updates and at most one change of
    // mode (the mini-game starts at full fade; its finish raises "%s_OnMiniGameFinish"; it
    // stops when the fade is gone). False when an event of the mini-game or the finish event
    // switched the scene: the caller returns at once; else the cursor update follows.
    bool UpdateMiniGameCycle(float dt, CVP3MiniGame& miniGame);
    // Stops the hosted mini-game; with input locked the cursor then shows the wait.
    void StopMiniGame(CVP3MiniGame& miniGame);

    uint32_t m_uMode;
    CActor* m_pActors[MAX_ACTORS];
    CHidenObject* m_pHiddenObjects[MAX_HIDDEN_OBJECTS];
    COverlaySprite* m_pOverlaySprites[MAX_OVERLAY_SPRITES];
    CActiveObject* m_pActiveObjects[MAX_ACTIVE_OBJECTS];
    CParticleEmitter* m_pEmitters[MAX_EMITTERS];
    CGuiWindow* m_pSceneWnd;
    CGuiWindow* m_pFadeWnd;
    float m_fFade;
    CGuiWindow* m_pMiniGameWnd;
    char m_szName[NAME_SIZE];
    uint8_t m_uInputLocked;
};
