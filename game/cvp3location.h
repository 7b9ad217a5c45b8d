#pragma once
// The interface and common base of every scene of the game's sequence: the locations and,
// through the comics-page base, the comics pages. Holds the scene's objects in fixed tables,
// finds them by name for the scripts and turns clicks and animation events into script events.

#include <cstdint>

class CActor;
class CHidenObject;
class COverlaySprite;
class CActiveObject;
class CParticleEmitter;
class CGuiWindow;
class CCtrl;
class CVec2;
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
    virtual void Unload() = 0; // implementations end in the base body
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

protected:
    void UpdateActors(float dt);
    void UpdateHiddenObjects(float dt);
    void UpdateActiveObjects(float dt);
    void UpdateEmitters(float dt, CCamera* camera);
    void ProcessHiddenObjectClick();
    void ProcessClick();
    void UpdateCursor(float dt);
    void QueueOverlaySprites();
    void QueueHiddenObjects();
    void QueueActors(RenderItem& item);
    void QueueActiveObjects(RenderItem& item);
    void QueueEmitters(RenderItem& item);
    void RenderMiniGameWindows();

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
