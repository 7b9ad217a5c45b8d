#pragma once
// A particle emitter: spawns textured quads at a rate, moves them, lets its controllers change
// them over their life and builds each update a vertex buffer of two triangles per live particle.
// Read from .emt files in a binary or an XML form.

#include "engine/ecore/cvec3.h"
#include "engine/graphics/cparticle.h"
#include "engine/graphics/crenderableobject.h"

#include <pugixml.hpp>

#include <cstdint>

class CCamera;
class CFile;
class CFramesHolder;
class CParticleCtrl;
class CVertexBuffer;

// The emitter's parameters, also its 40-byte file record.
struct EmitterParams
{
    uint32_t flags;
    float maxlifetime;
    float maxspeed;
    float widthscale;
    float heightscale;
    float startspeedfrom;
    float startspeedto;
    float startradiusfrom;
    float startradiusto;
    float startdirangle;
};
static_assert(sizeof(EmitterParams) == 40, "the file record is 40 bytes");

class CParticleEmitter : public CRenderableObject
{
public:
    enum
    {
        FLAG_BURST = 0x001,
        FLAG_FLAT = 0x002,
        FLAG_UPRIGHT = 0x004,
        FLAG_LOCAL = 0x008,
        FLAG_RANDOM_ANGLE = 0x010,
        FLAG_ADDITIVE = 0x020,
        FLAG_PRERUN = 0x040,
        FLAG_MOTION_ALIGNED = 0x080,
        FLAG_AUTO_STOP = 0x100,
        FLAG_RANDOM_FRAME = 0x200,
    };
    static const uint32_t MAX_PARTICLES = 512;
    static const uint32_t MAX_CONTROLLERS = 16;
    static const uint32_t SIGNATURE = 0x746D6500; // 00 'e' 'm' 't'
    static const uint32_t HEADER_SIZE = 128;
    static const uint32_t NAME_SIZE = 64;
    static const uint32_t BOUNDS_COLOR = 0xFFFF00FF;

    CParticleEmitter();
    ~CParticleEmitter() override;
    CParticleEmitter(const CParticleEmitter&) = delete;
    CParticleEmitter& operator=(const CParticleEmitter&) = delete;

    // Adds the box to the debug geometry (world lines 1) unless it is empty.
    virtual void DrawBounds();
    virtual bool LoadCtrls_Bin(uint8_t count);
    virtual bool LoadCtrls_Xml(pugi::xml_node first);

    // Clears the emitter, then reads the file of that bare name in whichever form it has.
    bool Load(const char* name);
    void Start(bool on);
    bool IsActive() const { return m_bActive; }
    void Update(float dt, const CCamera* camera);
    void Render(bool depthTest, const CCamera* camera);

    void SetPosition(const CVec3& position) { m_Position = position; }
    const CVec3& GetPosition() const { return m_Position; }
    const CVec3& GetSize() const { return m_Size; }
    void SetParams(const EmitterParams& params) { m_Params = params; }
    EmitterParams* GetParams() { return &m_Params; }
    CParticle* const* GetParticles(uint32_t& count) const
    {
        count = m_uLiveCount;
        return m_pLive;
    }
    const char* GetFileName() const;
    uint32_t GetMaxParticles() const { return m_uMaxParticles; }
    float GetEmissionInterval() const { return m_fEmissionInterval; }
    float GetEmissionTimer() const { return m_fEmissionTimer; }
    uint32_t GetFrame() const { return m_uFrame; }
    CFramesHolder* GetFramesHolder() const { return m_pFramesHolder; }
    CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }

    void SetFramesHolder(const char* name, uint32_t frame);
    static CParticleCtrl* CreateController(uint32_t type);
    // Types 1 to 10, the ones CreateController knows.
    static bool IsControllerType(uint32_t type);
    bool AddController(CParticleCtrl* controller);
    CParticleCtrl* GetController(uint32_t index) const
    {
        return index < m_uControllerCount ? m_pControllers[index] : nullptr;
    }
    uint32_t GetControllerCount() const { return m_uControllerCount; }

    // The scene camera that upright quads turn to and that the pre-run draws with; the render
    // queue's camera once it exists.
    static void SetSceneCamera(const CCamera* camera) { s_pSceneCamera = camera; }
    static const CCamera* GetSceneCamera() { return s_pSceneCamera; }

private:
    void Clear();
    bool Load_Bin();
    bool Load_Xml();
    void Emit();

    float m_fEmissionTimer;
    float m_fEmissionInterval;
    float m_fStopTimer;
    bool m_bActive;
    CFile* m_pFile;
    CParticle* m_pPool;
    uint32_t m_uRingIndex;
    CParticle* m_pLive[MAX_PARTICLES];
    uint32_t m_uLiveCount;
    uint32_t m_uMaxParticles;
    CVec3 m_Position;
    CVec3 m_Size;
    EmitterParams m_Params;
    CParticleCtrl* m_pControllers[MAX_CONTROLLERS];
    uint32_t m_uControllerCount;
    uint32_t m_uFrame;
    CFramesHolder* m_pFramesHolder;
    CVertexBuffer* m_pVertexBuffer;

    static const CCamera* s_pSceneCamera;
};
