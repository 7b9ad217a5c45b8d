/*
 * Collects what a frame shows and draws it in one go. AddSprite and AddRenderItem fill three
 * file-level lists, then RenderObjects sorts the sprites, walks the lists in fixed passes and
 * empties them, so entries have to be queued before that call. The lists, the camera and the
 * ambient colour are static state shared by all callers, with no locking here. One flag per list
 * keeps the message about a full list to the first drop of a frame.
 */
#include "engine/graphics/crenderqueue.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cprofiler.h"
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/crenderitemlist.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/cspritelist.h"

namespace
{
CSpriteList g_spriteList;
CRenderItemList g_opaqueList;
CRenderItemList g_blendedList;
CPerspectiveCamera g_camera;

bool IsBlended(const CMaterial* material)
{
    // Both bits under the mask must match FLAG_ALPHA, so another combination of the two goes to
    // the opaque list, as does a null material.
    return material && (material->GetFlags() & 0x60) == CMaterial::FLAG_ALPHA;
}
} // namespace

CColor CRenderQueue::s_ambient(CRenderQueue::DEFAULT_AMBIENT);
// Holds the out-of-range value MAX_SECTIONS until Initialize registers the section.
uint32_t CRenderQueue::s_profilerId = CProfiler::MAX_SECTIONS;
bool CRenderQueue::s_spritesFull = false;
bool CRenderQueue::s_opaqueFull = false;
bool CRenderQueue::s_blendedFull = false;

void CRenderQueue::Initialize()
{
    s_profilerId = CProfiler::Register("RenderObjects");
    // The emitters get a pointer to the file-level camera, which has static storage and so
    // outlives them.
    CParticleEmitter::SetSceneCamera(&g_camera);
}

void CRenderQueue::Shutdown()
{
}

CPerspectiveCamera* CRenderQueue::GetCamera()
{
    // Callers change the very object whose matrices RenderObjects reads at draw time, so a camera
    // change after queueing still affects the whole frame.
    return &g_camera;
}

void CRenderQueue::AdvanceTime(float dt)
{
    CMaterial::AdvanceTime(dt);
}

const CSpriteList& CRenderQueue::GetSpriteList()
{
    return g_spriteList;
}

const CRenderItemList& CRenderQueue::GetOpaqueList()
{
    return g_opaqueList;
}

const CRenderItemList& CRenderQueue::GetBlendedList()
{
    return g_blendedList;
}

void CRenderQueue::AddSprite(CSprite* sprite, float depth)
{
    // Add runs first in the condition, so the flag silences only the message and never the attempt
    // to store.
    if (g_spriteList.Add(sprite, depth) != CSpriteList::INVALID_INDEX || s_spritesFull)
        return;
    s_spritesFull = true;
    CLog::Print("%s: the sprite list is full (%u sprites), further sprites of this frame are dropped",
                "CRenderQueue::AddSprite", uint32_t(CSpriteList::CAPACITY));
}

void CRenderQueue::AddRenderItem(const RenderItem& item)
{
    if (!item.object)
        return;
    switch (item.object->GetKind())
    {
    case CRenderableObject::KIND_MESH_INSTANCE:
    {
        const CMeshInstance* instance = static_cast<const CMeshInstance*>(item.object);
        const CMesh* mesh = instance->GetMesh();
        // An instance without a mesh has zero subsets and queues nothing.
        const uint32_t subsets = mesh ? mesh->GetSubsetCount() : 0;
        for (uint32_t s = 0; s < subsets; s++)
        {
            const bool blended = IsBlended(instance->GetMaterial(s));
            CRenderItemList& list = blended ? g_blendedList : g_opaqueList;
            const uint32_t index = list.Add(item);
            if (index != CRenderItemList::INVALID_INDEX)
            {
                // The caller's item is const and serves every subset, so the subset number is
                // written into the stored entry.
                list.Get(index).subset = s;
                continue;
            }
            // The loop goes on after a drop, because a later subset may belong to the other list,
            // which can still have room.
            bool& full = blended ? s_blendedFull : s_opaqueFull;
            if (!full)
            {
                full = true;
                CLog::Print("%s: the %s list is full (%u items), further items of this frame are dropped",
                            "CRenderQueue::AddRenderItem", blended ? "blended" : "opaque",
                            uint32_t(CRenderItemList::CAPACITY));
            }
        }
        break;
    }
    case CRenderableObject::KIND_PARTICLE_EMITTER:
        if (g_blendedList.Add(item) == CRenderItemList::INVALID_INDEX && !s_blendedFull)
        {
            s_blendedFull = true;
            CLog::Print("%s: the %s list is full (%u items), further items of this frame are dropped",
                        "CRenderQueue::AddRenderItem", "blended", uint32_t(CRenderItemList::CAPACITY));
        }
        break;
    default:
        break;
    }
}

void CRenderQueue::RenderItemOnce(const RenderItem& item, bool blended)
{
    if (!item.object)
        return;
    // Anything that is not an emitter is cast to a mesh instance below. This relies on
    // AddRenderItem letting only those two kinds into the lists.
    if (item.object->GetKind() == CRenderableObject::KIND_PARTICLE_EMITTER)
    {
        // Depth-tested against the meshes, with the scene's view and projection already set.
        static_cast<CParticleEmitter*>(item.object)->Render(true, nullptr);
        return;
    }
    CMeshInstance* instance = static_cast<CMeshInstance*>(item.object);
    CMaterial* material = instance->GetMaterial(item.subset);
    if (!material)
        return;
    material->Apply(item);
    if (blended && (material->GetFlags() & CMaterial::FLAG_CULL))
    {
        // Back faces first, so the front faces blend over them.
        CRenderDevice::SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        instance->RenderSubsets(item.subset, 1);
        CRenderDevice::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    // This is the front-face pass of a two-pass material and the only draw of any other.
    instance->RenderSubsets(item.subset, 1);
}

void CRenderQueue::RenderObjects()
{
    // Sorting puts the largest depth first and keeps equal depths in queueing order: 0.5, 2, 0
    // becomes 2, 0.5, 0. Each sprite pass below then draws far to near.
    g_spriteList.Sort();
    CProfiler::Begin(s_profilerId);
    const uint32_t sprites = g_spriteList.GetCount();

    // Sprites at depth 1 or more form the background: drawn first and without depth test, so all
    // later passes cover them.
    for (uint32_t i = 0; i < sprites; i++)
    {
        const CSpriteList::Entry& e = g_spriteList.Get(i);
        if (e.depth >= 1.0f && e.sprite)
            e.sprite->Render();
    }

    // Sprite quads are already in screen coordinates and need no camera. The meshes and emitters
    // do, so both matrices are set before the first item is drawn.
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_VIEW, g_camera.GetViewMatrix());
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_PROJECTION, g_camera.GetProjectionMatrix());
    CRenderDevice::SetRenderState(D3DRS_AMBIENT, s_ambient.value);

    for (uint32_t i = 0; i < g_opaqueList.GetCount(); i++)
        RenderItemOnce(g_opaqueList.Get(i), false);

    // Sprites between 0 and 1 come after the opaque meshes, so the depth test can hide them behind
    // nearer geometry, and before the blended items, which then mix with them.
    for (uint32_t i = 0; i < sprites; i++)
    {
        const CSpriteList::Entry& e = g_spriteList.Get(i);
        if (e.depth > 0.0f && e.depth < 1.0f && e.sprite)
            e.sprite->RenderAtDepth(e.depth);
    }

    for (uint32_t i = 0; i < g_blendedList.GetCount(); i++)
        RenderItemOnce(g_blendedList.Get(i), true);

    // Fog is switched off so that it cannot tint the foreground sprites.
    CRenderDevice::SetRenderState(D3DRS_FOGENABLE, FALSE);

    // Depth 0 or less is the foreground, drawn last over everything. A NaN depth fails the
    // comparisons of all three bands, so such a sprite is not drawn.
    for (uint32_t i = 0; i < sprites; i++)
    {
        const CSpriteList::Entry& e = g_spriteList.Get(i);
        if (e.depth <= 0.0f && e.sprite)
            e.sprite->Render();
    }

    CProfiler::End(s_profilerId);
    g_opaqueList.Clear();
    g_blendedList.Clear();
    g_spriteList.Clear();
    // Clearing the flags lets the next frame report a full list again.
    s_spritesFull = s_opaqueFull = s_blendedFull = false;
}
