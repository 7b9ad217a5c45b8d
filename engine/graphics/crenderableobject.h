#pragma once
// The base of what the render queue draws: a world matrix owned by the caller, a world-space box
// and the kind that tells mesh instances from particle emitters.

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

    explicit CRenderableObject(uint32_t kind) : m_pTransform(nullptr), m_kind(kind) {}
    virtual ~CRenderableObject() = default;
    CRenderableObject(const CRenderableObject&) = delete;
    CRenderableObject& operator=(const CRenderableObject&) = delete;

    const CMatrix4* GetTransform() const { return m_pTransform; }
    // The matrix stays the caller's and must outlive the object's use of it.
    void SetTransform(const CMatrix4* transform) { m_pTransform = transform; }
    const CBBox& GetBBox() const { return m_bbox; }
    uint32_t GetKind() const { return m_kind; }

protected:
    const CMatrix4* m_pTransform;
    CBBox m_bbox;
    uint32_t m_kind;
};
