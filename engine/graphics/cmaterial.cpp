/*
 * Holds a surface's colours, opacity, flags and diffuse map, and moves them between a binary
 * record, an XML node and the device. Load_Bin and Save_Bin have to agree on the order and width
 * of the fields, as the record carries no tags. Apply sets what a draw needs: material colours,
 * render states, lights and world transform. The device keeps its states between draws, so
 * SetupRenderStates also switches off what this material does not use.
 */
#include "engine/graphics/cmaterial.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cnewfile.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cfilereader.h"
#include "engine/graphics/crenderableobject.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/ctexturesmanager.h"
#include "engine/graphics/renderitem.h"
#include "engine/graphics/xmlattr.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

// Shared by the materials; SetupRenderStates multiplies the scroll speed by it, so the speed is in
// texture widths per unit of this clock.
float CMaterial::s_time = 0.0f;

namespace
{
// Low byte first, the order CFileReader expects: 0x11223344 is stored as 44 33 22 11. The caller's
// pointer moves on by 4.
void PutU32(uint8_t*& p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        *p++ = uint8_t(v >> (8 * i));
}

void PutF32(uint8_t*& p, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(p, v);
}

// "%f" without regard to the locale.
char* FormatFixed(char* p, char* end, float v)
{
    // When the text does not fit, p comes back unchanged, so the caller carries on as if nothing
    // had been written.
    std::to_chars_result r = std::to_chars(p, end, double(v), std::chars_format::fixed, 6);
    return r.ec == std::errc() ? r.ptr : p;
}
} // namespace

CMaterial::CMaterial()
    : m_flags(0), m_opacity(255), m_diffuse(0u), m_specular(0u), m_specularPower(0.0f),
      m_pDiffuseMap(nullptr), m_scrollSpeed(0.0f, 0.0f)
{
}

CMaterial::~CMaterial()
{
    CTexturesManager::ReleaseTexture(m_pDiffuseMap);
}

void CMaterial::SetDiffuseMap(const char* name)
{
    // The new texture is loaded before the old one is released, so setting the same name again
    // does not give up its reference in between. A null or empty name clears the map.
    CTexture* texture = (name && *name) ? CTexturesManager::LoadTexture(name) : nullptr;
    if (texture && !texture->IsCreated())
        texture->Create();
    CTexturesManager::ReleaseTexture(m_pDiffuseMap);
    m_pDiffuseMap = texture;
}

CMaterial* CMaterial::Clone() const
{
    CMaterial* m = NEW CMaterial;
    if (!m)
        return nullptr;
    m->m_flags = m_flags;
    m->m_opacity = m_opacity;
    m->m_diffuse = m_diffuse;
    m->m_specular = m_specular;
    m->m_specularPower = m_specularPower;
    m->m_scrollSpeed = m_scrollSpeed;
    // Set by name, so that the clone holds a texture reference of its own to release.
    if (m_pDiffuseMap)
        m->SetDiffuseMap(m_pDiffuseMap->GetName());
    return m;
}

CMaterial* CMaterial::Load_Bin(CFile* file)
{
    CFileReader r(file);
    uint32_t diffuse = 0, specular = 0, flags = 0;
    float power = 0.0f, u = 0.0f, v = 0.0f;
    uint8_t opacity = 0;
    char map[MAP_NAME_SIZE];
    // The reads go unchecked up to IsOk below, since a failure sticks in the reader; a null file
    // fails in the same way.
    r.Skip(8); // type and ambient colour
    r.ReadU32(diffuse);
    r.ReadU32(specular);
    r.ReadF32(power);
    r.Skip(4); // emissive colour
    r.ReadU8(opacity);
    r.ReadU32(flags);
    r.ReadName(map, MAP_NAME_SIZE);
    r.Skip(2 * MAP_NAME_SIZE); // second and third maps
    r.ReadF32(u);
    r.ReadF32(v);
    if (!r.IsOk())
    {
        CLog::Print("%s: file '%s' ends inside a material record", "CMaterial::Load_Bin",
                    file ? file->GetName() : "");
        return nullptr;
    }
    // Allocated only after the whole record has been read, so a short file leaves nothing to free.
    CMaterial* m = NEW CMaterial;
    if (!m)
        return nullptr;
    m->m_diffuse = diffuse;
    m->m_specular = specular;
    m->m_specularPower = power;
    m->m_opacity = opacity;
    m->m_flags = flags;
    m->m_scrollSpeed = CVec2(u, v);
    m->SetDiffuseMap(map);
    return m;
}

CMaterial* CMaterial::Load_Xml(const pugi::xml_node& node)
{
    // A node of another type, or without one, gives null.
    if (StrCompare(node.attribute("type").value(), "guro") != 0)
        return nullptr;
    CMaterial* m = NEW CMaterial;
    if (!m)
        return nullptr;
    m->m_diffuse = XmlAttrAsUint(node.attribute("diffuse_color"));
    m->m_specular = XmlAttrAsUint(node.attribute("specular_color"));
    m->m_specularPower = node.attribute("specular_power").as_float();
    // Only the low 8 bits are kept, here and for the flags, so values belong in 0 to 255; 257
    // would become 1.
    m->m_opacity = uint8_t(XmlAttrAsUint(node.attribute("opacity")));
    m->m_flags = uint8_t(XmlAttrAsUint(node.attribute("flags")));

    const char* scroll = node.attribute("scroll_uv_speed").value();
    m->m_scrollSpeed.x = CIniConfig::ParseFloat(scroll);
    // The speed is written as "x, y"; without a comma y is 0.
    const char* comma = std::strchr(scroll, ',');
    m->m_scrollSpeed.y = comma ? CIniConfig::ParseFloat(comma + 1) : 0.0f;

    // Maps of other types are passed over, and of several diffuse maps the last one stays.
    for (pugi::xml_node map = node.child("map"); map; map = map.next_sibling("map"))
        if (StrCompare(map.attribute("type").value(), "diffuse") == 0)
            m->SetDiffuseMap(map.attribute("filename").value());
    return m;
}

bool CMaterial::Save_Bin(CNewFile* file) const
{
    // Zeroed at the start, so the unused map names and the rest of a short name are written as
    // zeros.
    uint8_t record[BIN_RECORD_SIZE] = {};
    uint8_t* p = record;
    PutU32(p, 0);               // type
    // No ambient colour is kept, so the diffuse one stands in for it, as it does in
    // FillD3DMaterial; Load_Bin skips this field.
    PutU32(p, m_diffuse.value); // ambient
    PutU32(p, m_diffuse.value);
    PutU32(p, m_specular.value);
    PutF32(p, m_specularPower);
    PutU32(p, 0); // emissive
    *p++ = m_opacity;
    PutU32(p, m_flags);
    if (m_pDiffuseMap && m_pDiffuseMap->GetName())
        StrCopyN(reinterpret_cast<char*>(p), m_pDiffuseMap->GetName(), MAP_NAME_SIZE);
    // Steps over the three name fields at once, however long the name was; p has not moved during
    // the copy.
    p += 3 * MAP_NAME_SIZE;
    PutF32(p, m_scrollSpeed.x);
    PutF32(p, m_scrollSpeed.y);
    return file && file->Write(record, BIN_RECORD_SIZE);
}

void CMaterial::Save_Xml(pugi::xml_node& node) const
{
    // Load_Xml accepts only this type, so the two must stay the same.
    node.append_attribute("type").set_value("guro");
    node.append_attribute("ambient_color").set_value(m_diffuse.value);
    node.append_attribute("diffuse_color").set_value(m_diffuse.value);
    node.append_attribute("specular_color").set_value(m_specular.value);
    node.append_attribute("specular_power").set_value(m_specularPower);
    node.append_attribute("opacity").set_value(unsigned(m_opacity));
    node.append_attribute("flags").set_value(m_flags);
    if (m_pDiffuseMap && m_pDiffuseMap->GetName())
    {
        pugi::xml_node map = node.append_child("map");
        map.append_attribute("type").set_value("diffuse");
        map.append_attribute("filename").set_value(m_pDiffuseMap->GetName());
    }
    char text[128];
    // Keeps a byte back for the NUL. The longest float in this form takes 47 characters (sign, 39
    // digits, point, 6 decimals), so two with the separator and the NUL need 97 of the 128.
    char* end = text + sizeof(text) - 1;
    char* p = FormatFixed(text, end, m_scrollSpeed.x);
    *p++ = ',';
    *p++ = ' ';
    p = FormatFixed(p, end, m_scrollSpeed.y);
    *p = 0;
    node.append_attribute("scroll_uv_speed").set_value(text);
}

void CMaterial::FillD3DMaterial(D3DMATERIAL8& out) const
{
    std::memset(&out, 0, sizeof(out));
    // Alpha comes from the opacity, not from the colours: 255 gives 1.0 and 51 gives 0.2.
    const float alpha = float(m_opacity) / 255.0f;
    float c[4];
    m_diffuse.GetFloats(c);
    out.Diffuse = {c[0], c[1], c[2], alpha};
    out.Ambient = out.Diffuse;
    m_specular.GetFloats(c);
    out.Specular = {c[0], c[1], c[2], alpha};
    out.Power = m_specularPower;
}

void CMaterial::SetupRenderStates() const
{
    CRenderDevice::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    CRenderDevice::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    CRenderDevice::SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);

    CRenderDevice::SetRenderState(D3DRS_CULLMODE, (m_flags & FLAG_CULL) ? D3DCULL_CCW : D3DCULL_NONE);
    CRenderDevice::SetRenderState(D3DRS_ZENABLE, TRUE);
    // Without the depth test the comparison passes everything instead of ZENABLE being turned off,
    // because Direct3D writes no depth while ZENABLE is off.
    CRenderDevice::SetRenderState(D3DRS_ZFUNC,
                                  (m_flags & FLAG_DEPTH_TEST) ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
    CRenderDevice::SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    CRenderDevice::SetRenderState(D3DRS_LIGHTING, TRUE);

    if (m_flags & FLAG_ALPHA)
    {
        CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        CRenderDevice::SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        CRenderDevice::SetRenderState(D3DRS_ALPHAREF,
                                      (m_flags & FLAG_ALPHA_HIGH_REF) ? ALPHA_REF_HIGH : ALPHA_REF_LOW);
        // Pixels whose alpha is not above the reference are dropped before blending and leave no
        // depth behind.
        CRenderDevice::SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        CRenderDevice::SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        CRenderDevice::SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        CRenderDevice::SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        CRenderDevice::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        // Additive adds the source, scaled by its alpha, to the full background; otherwise the
        // background is scaled by one minus that alpha.
        CRenderDevice::SetRenderState(D3DRS_DESTBLEND,
                                      (m_flags & FLAG_ADDITIVE) ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    }
    else
    {
        // The blend factors and the alpha reference keep their old values, which have no effect
        // while both switches are off.
        CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        CRenderDevice::SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }

    if (m_pDiffuseMap)
    {
        CRenderDevice::SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        CRenderDevice::SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        CRenderDevice::SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        CRenderDevice::SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        // With NONE only the largest level is sampled.
        CRenderDevice::SetTextureStageState(0, D3DTSS_MIPFILTER,
                                            (m_flags & FLAG_MIP_LINEAR) ? D3DTEXF_LINEAR : D3DTEXF_NONE);
        m_pDiffuseMap->SetupToRender(0);
    }
    else
        CTexture::UnbindStage(0);

    if (m_scrollSpeed.x != 0.0f || m_scrollSpeed.y != 0.0f)
    {
        CMatrix4 scroll;
        scroll.SetIdentity();
        // Direct3D extends a two-part coordinate to (u, v, 1), so the shift belongs in the third
        // row, elements 8 and 9, not in the fourth. Speed 0.5 at time 3 shifts u by 1.5, which
        // looks like 0.5 with wrapping.
        scroll.m[8] = m_scrollSpeed.x * s_time;
        scroll.m[9] = m_scrollSpeed.y * s_time;
        CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_TEXTURE0, scroll);
        CRenderDevice::SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    }
    else
    {
        // Reset explicitly, or the scroll of the material drawn before would carry over.
        CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_TEXTURE0);
        CRenderDevice::SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
}

void CMaterial::Apply(const RenderItem& item)
{
    D3DMATERIAL8 material;
    FillD3DMaterial(material);
    SetupRenderStates();
    if (IDirect3DDevice8* dev = CRenderDevice::GetDevice())
        dev->SetMaterial(&material);
    // Every light slot is set for each item, so none keeps the light of an earlier one.
    for (uint32_t i = 0; i < RenderItem::LIGHT_COUNT; i++)
        CRenderDevice::SetLight(i, item.light[i]);
    // An item without an object or transform is drawn with its vertices taken as world positions.
    const CMatrix4* world = item.object ? item.object->GetTransform() : nullptr;
    if (world)
        CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_WORLD, *world);
    else
        CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_WORLD);
}
