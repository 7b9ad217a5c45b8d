#pragma once
// A control that shows a 3D object in its rectangle: its own viewport, a camera that fits the
// object's box and a light along the view in the control's colour.

#include "engine/ecore/cmatrix4.h"
#include "engine/gui/cctrl.h"

#include <cstdint>

class CRenderableObject;

class C3DCtrl : public virtual CCtrl
{
public:
    explicit C3DCtrl(const char* name);

    virtual void SetColor(uint32_t color) { m_uColor = color; }
    uint32_t GetColor() const { return m_uColor; }
    // Not owned. The object is placed by the control's matrix from now on.
    void SetObject(CRenderableObject* object);
    CRenderableObject* GetObject() const { return m_pObject; }
    const CMatrix4& GetMatrix() const { return m_Matrix; }

    // Draws nothing without an object.
    void Render() override;
    // The object's update; never reports activation.
    bool Update(float dt) override;

protected:
    CRenderableObject* m_pObject;
    uint32_t m_uColor;
    CMatrix4 m_Matrix;
};
