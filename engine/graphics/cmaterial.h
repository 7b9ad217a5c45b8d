#pragma once
// How one subset of a mesh is drawn: colours, opacity, diffuse map, blending, depth behaviour
// and a scrolling of texture coordinates by the class-wide render clock. The only kind is "guro".

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cvec2.h"
#include "platform/d3d8.h"

#include <cstdint>

class CFile;
class CNewFile;
class CTexture;
struct RenderItem;

namespace pugi
{
class xml_node;
}

class CMaterial
{
public:
    enum
    {
        FLAG_MIP_LINEAR = 0x04,
        FLAG_CULL = 0x08,       // back faces culled; a blended subset is drawn twice
        FLAG_DEPTH_TEST = 0x10, // less-or-equal, else always
        FLAG_ALPHA = 0x20,      // blending and alpha test
        FLAG_ALPHA_HIGH_REF = 0x40,
        FLAG_ADDITIVE = 0x80,
    };
    enum
    {
        BIN_RECORD_SIZE = 229,
        MAP_NAME_SIZE = 64,
        ALPHA_REF_LOW = 7,
        ALPHA_REF_HIGH = 192,
    };

    CMaterial();
    virtual ~CMaterial();
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    // Same values; the diffuse map is taken again from the texture cache, so the clone holds
    // its own reference.
    virtual CMaterial* Clone() const;
    virtual bool Save_Bin(CNewFile* file) const;
    // Writes the attributes and the map element into the caller's material element.
    virtual void Save_Xml(pugi::xml_node& node) const;
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual bool Reserved6() { return true; }
    // Prepares the device to draw the item's subset: states, material, lights, world transform.
    virtual void Apply(const RenderItem& item);

    // One 229-byte record at the file's position; null (logged) when the file ends inside it.
    static CMaterial* Load_Bin(CFile* file);
    // Null when the element's type is not "guro".
    static CMaterial* Load_Xml(const pugi::xml_node& node);

    static void AdvanceTime(float dt) { s_time += dt; }
    static float GetTime() { return s_time; }

    // The Direct3D material Apply sets: colours as bytes / 255, every alpha the opacity.
    void FillD3DMaterial(D3DMATERIAL8& out) const;
    // The render and texture-stage states, the diffuse map and the texture scroll.
    void SetupRenderStates() const;

    uint32_t GetFlags() const { return m_flags; }
    uint8_t GetOpacity() const { return m_opacity; }
    const CColor& GetDiffuseColor() const { return m_diffuse; }
    const CColor& GetSpecularColor() const { return m_specular; }
    float GetSpecularPower() const { return m_specularPower; }
    CTexture* GetDiffuseMap() const { return m_pDiffuseMap; }
    const CVec2& GetScrollSpeed() const { return m_scrollSpeed; }

    void SetFlags(uint32_t flags) { m_flags = flags; }
    void SetOpacity(uint8_t opacity) { m_opacity = opacity; }
    void SetDiffuseColor(uint32_t argb) { m_diffuse = argb; }
    void SetSpecularColor(uint32_t argb) { m_specular = argb; }
    void SetSpecularPower(float power) { m_specularPower = power; }
    void SetScrollSpeed(const CVec2& speed) { m_scrollSpeed = speed; }
    // Takes the named texture from the cache (creating it on the device) in place of the current
    // one, whose reference is given back; an empty name or a missing file leaves no map.
    void SetDiffuseMap(const char* name);

private:
    uint32_t m_flags;
    uint8_t m_opacity;
    CColor m_diffuse;
    CColor m_specular;
    float m_specularPower;
    CTexture* m_pDiffuseMap;
    CVec2 m_scrollSpeed;

    static float s_time;
};
