#pragma once
// A skinned character or object of a scene, loaded from an actor file: its mesh instance, the
// motion player that plays its animations, the weighted idle and talk sets, and its name.

#include "engine/ecore/cmatrix4.h"
#include "engine/graphics/animationevent.h"
#include "engine/graphics/cmotioncombine.h"
#include "game/canimationset.h"

#include <cstdint>

class CAnimationTrack;
class CHeadController;
class CMeshInstance;

class CActor
{
public:
    enum
    {
        STATE_IDLE = 0,
        STATE_TALKING = 2,
    };
    enum
    {
        SLOT_IDLE = 0,
        SLOT_TALK = 1,
    };
    static const int MAX_ANIMATIONS = 32;
    static const int NAME_SIZE = 32;
    static constexpr float BLEND_TIME = 0.5f;

    // A new actor, or null (logged) when the file is missing or unreadable or its mesh instance
    // does not load.
    static CActor* LoadFromFile(const char* fileName, const char* actorName);
    ~CActor();
    CActor(const CActor&) = delete;
    CActor& operator=(const CActor&) = delete;

    // A random animation of the idle (0) or talk (1) set.
    bool PlaySlot(uint32_t slot, bool loop, bool blend);
    bool PlayAnimation(const char* name, bool loop, bool blend);
    // The animation of that file name (".mea" may be left out); null (logged) when none.
    CAnimationTrack* GetAnim(const char* name) const;
    // The events of this step; the array stays valid until the next update.
    const AnimationEvent* Update(float dt, uint32_t* eventCount);

    void SetTransform(const CMatrix4& world) { m_World = world; }
    const CMatrix4& GetTransform() const { return m_World; }
    CMeshInstance* GetMeshInstance() const { return m_pMeshInstance; }
    CMotionCombine* GetMotionCombine() const { return m_pMotion; }
    CHeadController* GetHeadController() const { return m_pHead; }
    const char* GetName() const { return m_szName; }
    uint32_t GetState() const { return m_uState; }
    // The name of the track now playing, null when none.
    const char* GetCurrentAnimationName() const;
    bool IsVisible() const { return m_uVisible != 0; }
    void SetVisible(bool visible) { m_uVisible = visible ? 1 : 0; }

    uint32_t GetAnimationCount() const { return m_uAnimationCount; }
    CAnimationTrack* GetAnimation(uint32_t i) const
    {
        return i < m_uAnimationCount ? m_pAnimations[i] : nullptr;
    }
    const CAnimationSet& GetIdleSet() const { return m_IdleSet; }
    const CAnimationSet& GetTalkSet() const { return m_TalkSet; }

private:
    CActor();
    void Start(CAnimationTrack* track, bool loop, bool blend);

    CMatrix4 m_World;
    CMeshInstance* m_pMeshInstance;
    CMotionCombine* m_pMotion;
    CHeadController* m_pHead;
    CAnimationTrack* m_pAnimations[MAX_ANIMATIONS];
    uint32_t m_uAnimationCount;
    CAnimationTrack* m_pCurrent;
    CAnimationSet m_IdleSet;
    CAnimationSet m_TalkSet;
    uint32_t m_uState;
    uint8_t m_uVisible;
    char m_szName[NAME_SIZE];
    AnimationEvent m_Events[CMotionCombine::MAX_EVENTS];
};
