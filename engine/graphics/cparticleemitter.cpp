/*
 * Loads an emitter from a file, spawns and ages its particles, and draws them as one triangle
 * list. Load must come first, since it sets the particle limit, the pool, the vertex buffer and
 * the emission interval that the rest depends on; Start then switches emission on. Each Update
 * emits what is due, advances the live particles, drops the finished ones and writes the survivors
 * into the vertex buffer, which Render draws later. Particles sit in a pool used as a ring, while
 * m_pLive lists those still alive in its first m_uLiveCount entries.
 */
#include "engine/graphics/cparticleemitter.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cauxgeom.h"
#include "engine/graphics/ccamera.h"
#include "engine/graphics/cfilereader.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cparticlectrl.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/cvertexbuffer.h"
#include "engine/graphics/xmlattr.h"
#include "platform/d3d8.h"

#include <cstring>
#include <new>

// Shared by all emitters and not owned. It stays null until SetSceneCamera is called, so the
// pre-run in Start can pass a null camera to Update.
const CCamera* CParticleEmitter::s_pSceneCamera = nullptr;

namespace
{
// Must cover what Update writes for each vertex: position, diffuse colour and one set of texture
// coordinates.
const uint32_t VERTEX_FLAGS =
    CVertexBuffer::VF_POSITION | CVertexBuffer::VF_DIFFUSE | (1u << CVertexBuffer::VF_TEXCOUNT_SHIFT);

void ResetParams(EmitterParams& p)
{
    // Zero suits the other parameters, but a scale of 0 would mean no size, so both scales go back
    // to 1.
    std::memset(&p, 0, sizeof p);
    p.widthscale = 1.0f;
    p.heightscale = 1.0f;
}

} // namespace

CParticleEmitter::CParticleEmitter()
    : CRenderableObject(KIND_PARTICLE_EMITTER), m_fEmissionTimer(0.0f), m_fEmissionInterval(0.0f),
      m_fStopTimer(0.0f), m_bActive(false), m_pFile(nullptr), m_pPool(nullptr), m_uRingIndex(0), m_pLive(),
      m_uLiveCount(0), m_uMaxParticles(0), m_Position(0.0f, 0.0f, 0.0f), m_Size(0.0f, 0.0f, 0.0f), m_Params(),
      m_pControllers(), m_uControllerCount(0), m_uFrame(0), m_pFramesHolder(nullptr), m_pVertexBuffer(nullptr)
{
    ResetParams(m_Params);
}

CParticleEmitter::~CParticleEmitter()
{
    Start(false);
    Clear();
}

void CParticleEmitter::Clear()
{
    // The live entries point into the pool freed further down, so the list is emptied first. The
    // position, the size and the active flag are not touched here and survive a reload.
    m_uLiveCount = 0;
    for (uint32_t i = 0; i < m_uControllerCount; i++)
        delete m_pControllers[i];
    m_uControllerCount = 0;
    ResetParams(m_Params);
    if (m_pVertexBuffer)
    {
        // The buffer is released before its object is deleted, and the pointer is nulled because
        // Update and Render test it.
        m_pVertexBuffer->Release();
        delete m_pVertexBuffer;
        m_pVertexBuffer = nullptr;
    }
    delete m_pFramesHolder;
    m_pFramesHolder = nullptr;
    // The pool came from ZONE_ALLOC as raw memory, so it goes back through ZONE_FREE and not
    // through delete.
    if (m_pPool)
        ZONE_FREE(m_pPool);
    m_pPool = nullptr;
    m_uRingIndex = 0;
    // Without a pool nothing may be emitted.
    m_uMaxParticles = 0;
    m_fEmissionInterval = 0.0f;
    m_uFrame = 0;
}

const char* CParticleEmitter::GetFileName() const
{
    // Null until a file has been opened by Load, and null again after one that could not be read.
    return m_pFile ? m_pFile->GetName() : nullptr;
}

void CParticleEmitter::DrawBounds()
{
    if (!m_bbox.IsEmpty())
        CAuxGeom::AddBox(CColor(BOUNDS_COLOR), m_bbox.min, m_bbox.max, false);
}

void CParticleEmitter::SetFramesHolder(const char* name, uint32_t frame)
{
    // Live particles keep the frame number they were born with; the new one reaches only particles
    // emitted later. Update copes with numbers too large for the new sheet.
    delete m_pFramesHolder;
    m_pFramesHolder = CFramesHolder::Create(name);
    m_uFrame = frame;
    // Animators found their animation in the old sheet: they look it up again in the new one.
    for (uint32_t i = 0; i < m_uControllerCount; i++)
        if (m_pControllers[i]->GetType() == CParticleCtrl::TYPE_ANIMATOR)
            static_cast<CParticleCtrlAnimator*>(m_pControllers[i])->m_pAnimation = nullptr;
}

bool CParticleEmitter::IsControllerType(uint32_t type)
{
    // Lets the loaders tell two causes of a null from CreateController apart: an unknown number,
    // or a known type for which there was no memory.
    return type >= CParticleCtrl::TYPE_GRAVITY && type <= CParticleCtrl::TYPE_BOUNCER;
}

CParticleCtrl* CParticleEmitter::CreateController(uint32_t type)
{
    // The caller owns the result until AddController accepts it.
    switch (type)
    {
    case CParticleCtrl::TYPE_GRAVITY:
        return NEW CParticleCtrlGravity;
    case CParticleCtrl::TYPE_CHAOTIC:
        return NEW CParticleCtrlChaotic;
    case CParticleCtrl::TYPE_WHIRL:
        return NEW CParticleCtrlWhirl;
    case CParticleCtrl::TYPE_SPEEDER:
        return NEW CParticleCtrlSpeeder;
    case CParticleCtrl::TYPE_SIZER:
        return NEW CParticleCtrlSizer;
    case CParticleCtrl::TYPE_ROTATOR:
        return NEW CParticleCtrlRotator;
    case CParticleCtrl::TYPE_COLORER:
        return NEW CParticleCtrlColorer;
    case CParticleCtrl::TYPE_ALPHA:
        return NEW CParticleCtrlAlpha;
    case CParticleCtrl::TYPE_ANIMATOR:
        return NEW CParticleCtrlAnimator;
    case CParticleCtrl::TYPE_BOUNCER:
        return NEW CParticleCtrlBouncer;
    default:
        return nullptr;
    }
}

bool CParticleEmitter::AddController(CParticleCtrl* controller)
{
    // A refused controller stays with the caller, who must delete it, as both loaders do. An
    // accepted one is deleted by Clear.
    if (!controller || m_uControllerCount >= MAX_CONTROLLERS)
        return false;
    m_pControllers[m_uControllerCount++] = controller;
    return true;
}

bool CParticleEmitter::LoadCtrls_Bin(uint8_t count)
{
    for (uint32_t i = 0; i < count; i++)
    {
        // The type byte is read here, so the controller's Load_Bin starts right after it.
        uint8_t type;
        if (!CFileReader(m_pFile).ReadU8(type))
            return false;
        CParticleCtrl* ctrl = CreateController(type);
        if (!ctrl)
        {
            if (IsControllerType(type))
                CLog::Print("%s: no room for a controller of type %i", "CParticleEmitter::LoadCtrls_Bin",
                            int(type));
            else
                CLog::Print("%s: unknown controller type: %i", "CParticleEmitter::LoadCtrls_Bin", int(type));
            // Reading has to stop: nothing read here tells how long a record is, so the start of
            // the next one is unknown. Controllers added before this point stay.
            return false;
        }
        if (!ctrl->Load_Bin(m_pFile))
        {
            delete ctrl;
            return false;
        }
        // Past 16 controllers the record is still read and then thrown away, which keeps the file
        // position right for the next one.
        if (!AddController(ctrl))
            delete ctrl;
    }
    return true;
}

bool CParticleEmitter::LoadCtrls_Xml(pugi::xml_node first)
{
    // An empty first node ends the loop at once, so an emitter without controllers counts as
    // success. Siblings with other names are skipped.
    for (pugi::xml_node node = first; node; node = node.next_sibling("controller"))
    {
        // Keeps the low byte, the same width as in the binary form: 257 becomes 1.
        const uint32_t type = XmlAttrAsUint(node.attribute("type")) & 0xFF;
        CParticleCtrl* ctrl = CreateController(type);
        if (!ctrl)
        {
            if (IsControllerType(type))
                CLog::Print("%s: no room for a controller of type %i", "CParticleEmitter::LoadCtrls_Xml",
                            int(type));
            else
                CLog::Print("%s: unknown controller type: %i", "CParticleEmitter::LoadCtrls_Xml", int(type));
            return false;
        }
        ctrl->Load_Xml(node);
        if (!AddController(ctrl))
            delete ctrl;
    }
    return true;
}

bool CParticleEmitter::Load_Bin()
{
    // Layout by offset: signature 0, controller count 4, frame 5, name 8, size 72, parameters 84,
    // particle limit 124. The parts join up: 8 + 64 = 72, 84 + 40 = 124, and 124 + 4 fills the 128
    // bytes.
    uint8_t header[HEADER_SIZE];
    // A file shorter than its header is no emitter.
    if (!CFileReader(m_pFile).Read(header, HEADER_SIZE))
        return false;
    uint32_t signature;
    std::memcpy(&signature, header, 4);
    if (signature != SIGNATURE)
        return false;
    const uint8_t controllerCount = header[4];
    const uint8_t frame = header[5];
    char name[NAME_SIZE];
    std::memcpy(name, header + 8, NAME_SIZE);
    // A name that fills its 64 bytes has no terminator in the file, so the last byte is given up
    // for one.
    name[NAME_SIZE - 1] = 0;
    std::memcpy(&m_Size.x, header + 72, 4);
    std::memcpy(&m_Size.y, header + 76, 4);
    std::memcpy(&m_Size.z, header + 80, 4);
    std::memcpy(&m_Params, header + 84, sizeof m_Params);
    std::memcpy(&m_uMaxParticles, header + 124, 4);
    // Set here as well because SetFramesHolder, which also stores the frame, is skipped when the
    // name is empty.
    m_uFrame = frame;
    if (name[0])
        SetFramesHolder(name, frame);
    // The result is ignored on purpose of keeping the emitter: a bad controller record costs that
    // controller and those after it, not the whole load.
    LoadCtrls_Bin(controllerCount);
    return true;
}

bool CParticleEmitter::Load_Xml()
{
    const int32_t size = m_pFile->GetSize();
    if (size < 0)
        return false;
    // One byte more than the file, for the terminator that load_string needs.
    char* text = static_cast<char*>(ZONE_ALLOC(uint32_t(size) + 1));
    if (!text)
        return false;
    if (size > 0 && !CFileReader(m_pFile).Read(text, uint32_t(size)))
    {
        ZONE_FREE(text);
        return false;
    }
    text[size] = 0;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(text);
    // The text can go already, since load_string makes the document keep its own copy.
    ZONE_FREE(text);
    if (!parsed)
    {
        CLog::Print("%s: failed to parse file '%s'", "CParticleEmitter::Load_Xml", m_pFile->GetName());
        return false;
    }
    const pugi::xml_node emitter = doc.child("emitter");
    if (!emitter)
    {
        CLog::Print("%s: no <emitter> node in file '%s'", "CParticleEmitter::Load_Xml", m_pFile->GetName());
        return false;
    }
    char name[NAME_SIZE];
    StrCopyN(name, emitter.attribute("framesholder").value(), int(NAME_SIZE));
    const uint32_t frame = XmlAttrAsUint(emitter.attribute("frame")) & 0xFFFF;
    // A missing attribute reads as 0 here, so the scales of 1 set by ResetParams do not show
    // through; the file has to give them.
    m_Size.x = emitter.attribute("width").as_float();
    m_Size.y = emitter.attribute("height").as_float();
    m_Size.z = emitter.attribute("depth").as_float();
    m_uMaxParticles = XmlAttrAsUint(emitter.attribute("maxparticles"));
    m_Params.maxlifetime = emitter.attribute("maxlifetime").as_float();
    m_Params.maxspeed = emitter.attribute("maxspeed").as_float();
    m_Params.startdirangle = emitter.attribute("startdirangle").as_float();
    m_Params.startradiusfrom = emitter.attribute("startradiusfrom").as_float();
    m_Params.startradiusto = emitter.attribute("startradiusto").as_float();
    m_Params.startspeedfrom = emitter.attribute("startspeedfrom").as_float();
    m_Params.startspeedto = emitter.attribute("startspeedto").as_float();
    m_Params.widthscale = emitter.attribute("widthscale").as_float();
    m_Params.heightscale = emitter.attribute("heightscale").as_float();
    m_Params.flags = XmlAttrAsUint(emitter.attribute("flags"));
    m_uFrame = frame;
    if (name[0])
        SetFramesHolder(name, frame);
    LoadCtrls_Xml(emitter.child("controller"));
    return true;
}

bool CParticleEmitter::Load(const char* name)
{
    Clear();
    CFile* file = CFileSystem::FindFile(name);
    if (!file || !file->Open())
        return false;
    m_pFile = file;
    // The first byte picks the form: the binary signature starts with a 0 byte, which XML text
    // does not. The seek puts that byte back in front of the loader, and an empty file fails at
    // this read.
    uint8_t first = 0;
    bool ok = CFileReader(file).ReadU8(first) && file->Seek(0);
    if (ok)
        ok = first == 0 ? Load_Bin() : Load_Xml();
    file->Close();
    if (!ok)
    {
        m_pFile = nullptr;
        CLog::Print("%s: failed to load file '%s'", "CParticleEmitter::Load", name);
        Clear();
        return false;
    }
    // The live table holds 512 particles.
    if (m_uMaxParticles > MAX_PARTICLES)
    {
        CLog::Print("%s: file '%s' asks for %u particles, %u kept", "CParticleEmitter::Load", name,
                    m_uMaxParticles, MAX_PARTICLES);
        m_uMaxParticles = MAX_PARTICLES;
    }
    if (m_uMaxParticles)
    {
        // Twice as many slots as particles that may live at once, so a slot comes round again only
        // after 2 * m_uMaxParticles emissions. With a limit of 100, slot 0 is used again by the
        // 201st.
        m_pPool = static_cast<CParticle*>(ZONE_ALLOC(2 * m_uMaxParticles * uint32_t(sizeof(CParticle))));
        m_pVertexBuffer = m_pPool ? NEW CVertexBuffer(VERTEX_FLAGS, 6 * m_uMaxParticles, true) : nullptr;
        // A constructor cannot return an error, so a vertex count other than the one asked for is
        // taken as failure.
        if (!m_pVertexBuffer || m_pVertexBuffer->GetVertexCount() != 6 * m_uMaxParticles)
        {
            // Without its pool and buffer the emitter loads but emits nothing.
            CLog::Print("%s: no room for %u particles of '%s'", "CParticleEmitter::Load", m_uMaxParticles,
                        name);
            delete m_pVertexBuffer;
            m_pVertexBuffer = nullptr;
            if (m_pPool)
                ZONE_FREE(m_pPool);
            m_pPool = nullptr;
            m_uMaxParticles = 0;
        }
        else
            m_pVertexBuffer->Create();
    }
    m_fEmissionTimer = 0.0f;
    // Spreads the limit over one maximum lifetime: 99 particles and 2 seconds give one every 0.02
    // seconds. The + 1 also avoids a division by zero when the limit is 0.
    m_fEmissionInterval = m_Params.maxlifetime / float(m_uMaxParticles + 1);
    return true;
}

void CParticleEmitter::Start(bool on)
{
    // Stopping only ends emission; particles already alive go on until their own Update ends them.
    m_bActive = on;
    m_fEmissionTimer = 0.0f;
    m_fStopTimer = 0.0f;
    if (on && (m_Params.flags & FLAG_PRERUN))
    {
        // Runs two full lifetimes in 256 steps before the first real update, so the emitter
        // appears already in flow. A lifetime of 4 gives steps of 0.03125 and 8 seconds in total.
        const float dt = 2.0f * m_Params.maxlifetime / 256.0f;
        for (int i = 0; i < 256; i++)
            Update(dt, s_pSceneCamera);
    }
}

void CParticleEmitter::Emit()
{
    // Needs a pool and a free entry in m_pLive and checks neither; the loops in Update do so
    // before calling.
    const float r1 = CRandom::GetFloat();
    const float r2 = CRandom::GetFloat();
    const float r3 = CRandom::GetFloat();
    // Subtracting 0.5 centres the box on the origin: with a width of 4, a draw of 0.25 gives x =
    // -1.
    CVec3 position((r3 - 0.5f) * m_Size.x, (r2 - 0.5f) * m_Size.y, (r1 - 0.5f) * m_Size.z);
    const bool local = (m_Params.flags & FLAG_LOCAL) != 0;
    CVec3 direction(0.0f, 1.0f, 0.0f);
    // Elements 8 to 10 are the third row of the transform, its z axis. Local particles, and
    // emitters without a transform, start along +Y.
    if (!local && m_pTransform)
        direction = CVec3(m_pTransform->m[8], m_pTransform->m[9], m_pTransform->m[10]);
    if (m_Params.startdirangle != 0.0f)
    {
        const float s1 = CRandom::GetFloat();
        const float s2 = CRandom::GetFloat();
        const float s3 = CRandom::GetFloat();
        // The angle is fixed and only the axis is random. An axis at right angles to the direction
        // tilts it by the full angle, one along it not at all, so directions scatter between the
        // two.
        CVec3 axis((s3 - 0.5f) * 2.0f, (s2 - 0.5f) * 2.0f, (s1 - 0.5f) * 2.0f);
        // A zero axis has no length to normalise by; the direction then stays as it was.
        if (!axis.IsZero())
        {
            axis.Normalize();
            CMatrix4 r;
            r.SetRotationAxis(axis, m_Params.startdirangle);
            direction = r.TransformPoint(direction);
        }
    }
    // Local particles are stored relative to the emitter, so neither the transform's translation
    // nor m_Position is added.
    if (!local)
    {
        if (m_pTransform)
            position += CVec3(m_pTransform->m[12], m_pTransform->m[13], m_pTransform->m[14]);
        position += m_Position;
    }
    CParticle* particle = &m_pPool[m_uRingIndex];
    if (++m_uRingIndex >= 2 * m_uMaxParticles)
        m_uRingIndex = 0;
    // Builds the particle in raw pool memory. Frame and angle are set afterwards, as the
    // constructor would otherwise run over them.
    new (particle) CParticle(this, position, direction);
    m_pLive[m_uLiveCount++] = particle;
    particle->m_uFrame = m_uFrame;
    if (m_Params.flags & FLAG_RANDOM_ANGLE)
        particle->m_fAngle = MATH_2PI * CRandom::GetFloat();
    if ((m_Params.flags & FLAG_RANDOM_FRAME) && m_pFramesHolder)
        particle->m_uFrame = CRandom::GetInt(m_pFramesHolder->GetFrameCount());
}

void CParticleEmitter::Update(float dt, const CCamera* camera)
{
    // Written as a negated comparison so that a NaN interval is turned away along with zero and
    // negative ones.
    if (m_uMaxParticles == 0 || !(m_fEmissionInterval > 0.0f))
        return;
    // With a dt of zero nothing is emitted or aged, but the vertices are still rebuilt, so quads
    // can follow a moving camera while time stands still.
    if (dt > 0.0f)
    {
        if (m_bActive)
        {
            if (m_Params.flags & FLAG_BURST)
            {
                while (m_uLiveCount < m_uMaxParticles)
                    Emit();
                // A burst fills the emitter once; another needs a new Start(true).
                m_bActive = false;
            }
            else
            {
                m_fEmissionTimer += dt;
                // Time left over carries to the next update: an interval of 0.25 and a dt of 0.625
                // emit two particles and leave 0.125.
                while (m_fEmissionTimer > m_fEmissionInterval && m_uLiveCount < m_uMaxParticles)
                {
                    Emit();
                    m_fEmissionTimer -= m_fEmissionInterval;
                }
                // Time spent while full is dropped, otherwise the backlog would come out in a rush
                // once particles die.
                if (m_uLiveCount == m_uMaxParticles)
                    m_fEmissionTimer = 0.0f;
                if (m_Params.flags & FLAG_AUTO_STOP)
                {
                    m_fStopTimer += dt;
                    if (m_fStopTimer > 2.0f * m_Params.maxlifetime)
                        Start(false);
                }
            }
        }
        // Goes from the end so that the last entry, moved into a freed place, has already been
        // updated and gets dt only once. With 5 alive and entry 2 finished, entry 4 moves to 2 and
        // the count becomes 4.
        for (uint32_t i = m_uLiveCount; i-- > 0;)
            if (!m_pLive[i]->Update(dt))
            {
                // Called by hand because the particle was built in place; its memory stays in the
                // pool.
                m_pLive[i]->~CParticle();
                m_pLive[i] = m_pLive[--m_uLiveCount];
            }
    }
    if (!m_pVertexBuffer)
        return;
    // Reset before the early return, so an emitter with no particles has an empty box and
    // DrawBounds adds nothing.
    m_bbox.Reset();
    const uint32_t n = m_uLiveCount;
    if (n == 0 || !m_pVertexBuffer->Lock(0, 6 * n))
        return;
    CTexture* texture = m_pFramesHolder ? m_pFramesHolder->GetTexture() : nullptr;
    const uint32_t frameCount = m_pFramesHolder ? m_pFramesHolder->GetFrameCount() : 0;
    for (uint32_t i = 0; i < n; i++)
    {
        const CParticle* p = m_pLive[i];
        CVec3 corners[4];
        p->GetQuad(corners[0], corners[1], corners[2], corners[3], camera);
        m_bbox.AddPoint(corners[1]);
        m_bbox.AddPoint(corners[2]);
        CVec2 uvMin(0.0f, 0.0f), uvMax(0.0f, 0.0f);
        if (m_pFramesHolder && texture)
        {
            // A frame beyond the sheet shows its first frame.
            const uint32_t frame = p->m_uFrame < frameCount ? p->m_uFrame : 0;
            m_pFramesHolder->GetFrameUVMin(uvMin, frame);
            m_pFramesHolder->GetFrameUVMax(uvMax, frame);
        }
        // Two triangles, 0-1-2 and 2-1-3, share the edge between corners 1 and 2. The uv table
        // below uses the same corner numbers, so one index picks both position and texture
        // coordinate.
        static const int order[6] = {0, 1, 2, 2, 1, 3};
        const CVec2 uv[4] = {CVec2(uvMin.x, uvMin.y), CVec2(uvMin.x, uvMax.y), CVec2(uvMax.x, uvMin.y),
                             CVec2(uvMax.x, uvMax.y)};
        for (int k = 0; k < 6; k++)
        {
            // Particle i owns vertices 6i to 6i + 5, so particle 3 writes 18 to 23.
            const uint32_t v = 6 * i + uint32_t(k);
            *m_pVertexBuffer->GetPosition(v) = corners[order[k]];
            *m_pVertexBuffer->GetDiffuse(v) = p->m_Color;
            *m_pVertexBuffer->GetTexCoord(v, 0) = uv[order[k]];
        }
    }
    m_pVertexBuffer->Unlock();
}

void CParticleEmitter::Render(bool depthTest, const CCamera* camera)
{
    // Draws what the last Update wrote and uses the current live count, so nothing may change that
    // count in between.
    if (!m_pVertexBuffer || m_uLiveCount == 0 || !m_pVertexBuffer->IsCreated())
        return;
    m_pVertexBuffer->SetStream();
    CTexture* texture = m_pFramesHolder ? m_pFramesHolder->GetTexture() : nullptr;
    if (texture)
    {
        // The texture is created on first use, at draw time.
        if (!texture->IsCreated())
            texture->Create();
        texture->SetupToRender(0);
    }
    else
        CTexture::UnbindStage(0);
    CRenderDevice::SetTextureTimesDiffuseStages();
    CRenderDevice::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    CRenderDevice::SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    CRenderDevice::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // Additive particles only brighten what is behind them; the others cover it according to their
    // alpha.
    CRenderDevice::SetRenderState(D3DRS_DESTBLEND,
                                  (m_Params.flags & FLAG_ADDITIVE) ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    if (depthTest)
    {
        CRenderDevice::SetRenderState(D3DRS_ZENABLE, TRUE);
        // Particles are tested against the scene but leave no depth, so one see-through quad does
        // not hide another drawn after it.
        CRenderDevice::SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    else
        CRenderDevice::SetRenderState(D3DRS_ZENABLE, FALSE);
    CRenderDevice::SetRenderState(D3DRS_LIGHTING, FALSE);
    // The corners from GetQuad go to the device as they are, so no world transform may be left
    // over from an earlier draw.
    CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_WORLD);
    CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_TEXTURE0);
    if (camera)
    {
        CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_VIEW, camera->GetViewMatrix());
        CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_PROJECTION, camera->GetProjectionMatrix());
    }
    // Two triangles per live particle, from the start of the buffer.
    CRenderDevice::Draw(CRenderDevice::PRIM_TRIANGLELIST, 0, 2 * m_uLiveCount);
    // Puts the scene camera's matrices back for whatever is drawn next. The render states set
    // above are not restored.
    if (camera && s_pSceneCamera)
    {
        CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_VIEW, s_pSceneCamera->GetViewMatrix());
        CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_PROJECTION,
                                    s_pSceneCamera->GetProjectionMatrix());
    }
}
