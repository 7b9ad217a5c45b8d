#pragma once
// The base of what the render queue draws: a world matrix owned by the caller, a world-space
// box and the kind that decides how the object is queued.

#include "engine/ecore/cbbox.h"
#include "engine/ecore/cmatrix4.h"

#include <cstdint>

class CRenderableObject
{
public:
    enum
    {
        KIND_MESH_INSTANCE = 0,
        KIND_PARTICLE_EMITTER = 1,
    };

    explicit CRenderableObject(uint32_t kind) : m_pTransform(nullptr), m_BBox(), m_uKind(kind) {}
    virtual ~CRenderableObject() = default;

    const CMatrix4* GetTransform() const { return m_pTransform; }
    void SetTransform(const CMatrix4* transform) { m_pTransform = transform; }
    const CBBox& GetBBox() const { return m_BBox; }
    uint32_t GetKind() const { return m_uKind; }

protected:
    const CMatrix4* m_pTransform;
    CBBox m_BBox;
    uint32_t m_uKind;
};
