/*
 * Implements the controllers that change an emitter's particles step by step, and the binary and
 * XML forms of their settings. CParticle::Update calls them in the emitter's order, and one works
 * on what those before it left. Some add a little per step, such as gravity and rotation; others
 * compute their value afresh from the particle's age and its stored base. Save_Bin writes the type
 * and then the fields, while Load_Bin reads the fields alone, so the type must be consumed
 * beforehand and both must keep the same field order.
 */
#include "engine/graphics/cparticlectrl.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cnewfile.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cparticle.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cfilereader.h"
#include "engine/graphics/xmlattr.h"

#include <cstdio>
#include <cstring>

namespace
{
// Writes the low byte first whatever the processor's own order: 0x11223344 goes out as 44 33 22
// 11.
bool WriteU32(CNewFile* file, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return file->Write(b, 4);
}

bool WriteF32(CNewFile* file, float f)
{
    uint32_t v;
    // Copies the bits of the float; a pointer cast would break the language's aliasing rules.
    std::memcpy(&v, &f, 4);
    return WriteU32(file, v);
}

// The particle's age as a fraction of its emitter's lifetime.
float LifeFraction(const CParticle* p)
{
    // CParticle::Update removes a particle at maxlifetime before calling controllers, so there the
    // result stays below 1: age 1.5 of 6 gives 0.25.
    return p->m_fAge / p->m_pEmitter->GetParams()->maxlifetime;
}

void SetFloat(pugi::xml_node node, const char* name, float v)
{
    node.append_attribute(name).set_value(v);
}

void SetUInt(pugi::xml_node node, const char* name, uint32_t v)
{
    node.append_attribute(name).set_value(v);
}
} // namespace

// Base

bool CParticleCtrl::Load_Bin(CFile*)
{
    return true;
}

void CParticleCtrl::Load_Xml(pugi::xml_node)
{
}

// Overrides call this first, so that the type leads the record.
bool CParticleCtrl::Save_Bin(CNewFile* file)
{
    return file->Write(&m_uType, 1);
}

void CParticleCtrl::Save_Xml(pugi::xml_node node)
{
    SetUInt(node, "type", m_uType);
}

void CParticleCtrl::Update(CParticle*, float)
{
}

// 1 Gravity

bool CParticleCtrlGravity::Load_Bin(CFile* file)
{
    CFileReader r(file);
    return r.ReadF32(m_fGravity);
}

void CParticleCtrlGravity::Load_Xml(pugi::xml_node node)
{
    // In pugixml a missing attribute reads as 0, here and in the other float settings.
    m_fGravity = node.attribute("gravity").as_float();
}

bool CParticleCtrlGravity::Save_Bin(CNewFile* file)
{
    return CParticleCtrl::Save_Bin(file) && WriteF32(file, m_fGravity);
}

void CParticleCtrlGravity::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetFloat(node, "gravity", m_fGravity);
}

void CParticleCtrlGravity::Update(CParticle* p, float dt)
{
    // Changes the direction, not the speed, so the pull on the particle's path is also multiplied
    // by m_fSpeed. A gravity of 2 over a dt of 0.5 lowers y by 1.
    p->m_Direction.y -= m_fGravity * dt;
}

// 2 Chaotic

bool CParticleCtrlChaotic::Load_Bin(CFile* file)
{
    CFileReader r(file);
    return r.ReadF32(m_fForce);
}

void CParticleCtrlChaotic::Load_Xml(pugi::xml_node node)
{
    m_fForce = node.attribute("force").as_float();
}

bool CParticleCtrlChaotic::Save_Bin(CNewFile* file)
{
    return CParticleCtrl::Save_Bin(file) && WriteF32(file, m_fForce);
}

void CParticleCtrlChaotic::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetFloat(node, "force", m_fForce);
}

void CParticleCtrlChaotic::Update(CParticle* p, float dt)
{
    // Separate statements fix the order of the draws; as constructor arguments their order would
    // be left to the compiler. The first draw goes to z and the last to x.
    const float r1 = CRandom::GetFloat();
    const float r2 = CRandom::GetFloat();
    const float r3 = CRandom::GetFloat();
    const float f = m_fForce * dt;
    // Taking off 0.5 lets the push go either way: a draw of 0.75 with f at 2 adds 0.5, a draw of
    // 0.25 takes 0.5 away.
    p->m_Direction += CVec3((r3 - 0.5f) * f, (r2 - 0.5f) * f, (r1 - 0.5f) * f);
}

// 3 Whirl

bool CParticleCtrlWhirl::Load_Bin(CFile* file)
{
    CFileReader r(file);
    return r.ReadF32(m_fRadius) && r.ReadF32(m_fPeriod);
}

void CParticleCtrlWhirl::Load_Xml(pugi::xml_node node)
{
    m_fRadius = node.attribute("radius").as_float();
    m_fPeriod = node.attribute("period").as_float();
}

bool CParticleCtrlWhirl::Save_Bin(CNewFile* file)
{
    return CParticleCtrl::Save_Bin(file) && WriteF32(file, m_fRadius) && WriteF32(file, m_fPeriod);
}

void CParticleCtrlWhirl::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetFloat(node, "radius", m_fRadius);
    SetFloat(node, "period", m_fPeriod);
}

// Puts the particle on a horizontal circle around its birth position and leaves its height alone.
// The angle is read back from the present position, so sideways movement since the last step can
// shift the angle but not the radius.
void CParticleCtrlWhirl::Update(CParticle* p, float dt)
{
    CVec3 rel = p->m_Position - p->m_BirthPosition;
    // A particle straight above, below or at its birth position has no angle yet; the small x
    // offset starts it at angle 0.
    if (rel.x == 0.0f && rel.z == 0.0f)
        rel.x = 0.1f;
    // m_fPeriod acts as an angular speed: 2 with a dt of 0.25 advances the angle by 0.5.
    const float angle = ATan2(rel.z, rel.x) + m_fPeriod * dt;
    float s, c;
    SinCos(angle, s, c);
    rel.x = m_fRadius * c;
    rel.z = m_fRadius * s;
    p->m_Position = p->m_BirthPosition + rel;
}

// 4 Speeder

bool CParticleCtrlSpeeder::Load_Bin(CFile* file)
{
    CFileReader r(file);
    return r.ReadF32(m_fBirth) && r.ReadF32(m_fDeath);
}

void CParticleCtrlSpeeder::Load_Xml(pugi::xml_node node)
{
    m_fBirth = node.attribute("birth").as_float();
    m_fDeath = node.attribute("death").as_float();
}

bool CParticleCtrlSpeeder::Save_Bin(CNewFile* file)
{
    return CParticleCtrl::Save_Bin(file) && WriteF32(file, m_fBirth) && WriteF32(file, m_fDeath);
}

void CParticleCtrlSpeeder::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetFloat(node, "birth", m_fBirth);
    SetFloat(node, "death", m_fDeath);
}

void CParticleCtrlSpeeder::Update(CParticle* p, float)
{
    const float t = LifeFraction(p);
    // Linear from birth to death factor, applied to the base speed: birth 1 and death 3 at t 0.25
    // give 0.75 + 0.75, so 1.5 times the base.
    p->m_fSpeed = p->m_fBaseSpeed * (m_fDeath * t + (1.0f - t) * m_fBirth);
}

// 5 Sizer

bool CParticleCtrlSizer::Load_Bin(CFile* file)
{
    CFileReader r(file);
    uint8_t blink;
    // Fields are read straight into the members, so a failed read can leave some of them already
    // changed.
    if (!r.ReadF32(m_fBirth) || !r.ReadF32(m_fPeak) || !r.ReadF32(m_fDeath) || !r.ReadF32(m_fPeakTime) ||
        !r.ReadU8(blink))
        return false;
    m_bBlink = blink != 0;
    return true;
}

void CParticleCtrlSizer::Load_Xml(pugi::xml_node node)
{
    m_fBirth = node.attribute("birth").as_float();
    m_fPeak = node.attribute("peak").as_float();
    m_fDeath = node.attribute("death").as_float();
    m_fPeakTime = node.attribute("peaktime").as_float();
    m_bBlink = node.attribute("blink").as_bool();
}

bool CParticleCtrlSizer::Save_Bin(CNewFile* file)
{
    const uint8_t blink = m_bBlink ? 1 : 0;
    return CParticleCtrl::Save_Bin(file) && WriteF32(file, m_fBirth) && WriteF32(file, m_fPeak) &&
           WriteF32(file, m_fDeath) && WriteF32(file, m_fPeakTime) && file->Write(&blink, 1);
}

void CParticleCtrlSizer::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetFloat(node, "birth", m_fBirth);
    SetFloat(node, "peak", m_fPeak);
    SetFloat(node, "death", m_fDeath);
    SetFloat(node, "peaktime", m_fPeakTime);
    node.append_attribute("blink").set_value(m_bBlink);
}

void CParticleCtrlSizer::Update(CParticle* p, float)
{
    const float t = LifeFraction(p);
    const bool rising = t < m_fPeakTime;
    // k is the distance from the peak, 1 at birth or death and 0 at the peak. A peak time of 0
    // never counts as rising and one of 1 always does, as t stays below 1, so neither divides by
    // zero.
    float k = rising ? (m_fPeakTime - t) / m_fPeakTime : (t - m_fPeakTime) / (1.0f - m_fPeakTime);
    // Blinking holds the birth or death size until k falls to about a quarter, then moves quickly
    // to the peak: k 0.5 gives 4.04, capped to 1, while k 0.2 gives about 0.65.
    if (m_bBlink)
    {
        if (k > 0.75f)
            k = 1.0f;
        else
        {
            const float q = 4.0f * k;
            k = 1.01f * q * q;
            if (k > 1.0f)
                k = 1.0f;
        }
    }
    // Birth 2, peak 4 and peak time 0.5 at t 0.25 give k 0.5 and, without blinking, a factor of 3.
    const float factor = rising ? k * m_fBirth + (1.0f - k) * m_fPeak : k * m_fDeath + (1.0f - k) * m_fPeak;
    p->m_fSize = p->m_fBaseSize * factor;
}

// 6 Rotator

bool CParticleCtrlRotator::Load_Bin(CFile* file)
{
    CFileReader r(file);
    return r.ReadF32(m_fPeriod);
}

void CParticleCtrlRotator::Load_Xml(pugi::xml_node node)
{
    m_fPeriod = node.attribute("period").as_float();
}

bool CParticleCtrlRotator::Save_Bin(CNewFile* file)
{
    return CParticleCtrl::Save_Bin(file) && WriteF32(file, m_fPeriod);
}

void CParticleCtrlRotator::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    char text[64];
    // The XML form keeps three decimals, so 0.12345 is stored as 0.123; the binary form keeps the
    // whole float.
    std::snprintf(text, sizeof text, "%.3f", double(m_fPeriod));
    node.append_attribute("period").set_value(text);
}

void CParticleCtrlRotator::Update(CParticle* p, float dt)
{
    // Adds up over the particle's life, with m_fPeriod as angle per unit of time; GetQuad turns
    // the corners by the sum.
    p->m_fAngle += m_fPeriod * dt;
}

// 7 Colorer

bool CParticleCtrlColorer::Load_Bin(CFile* file)
{
    CFileReader r(file);
    return r.ReadU32(m_uBirth) && r.ReadU32(m_uPeak) && r.ReadU32(m_uDeath) && r.ReadF32(m_fPeakTime);
}

void CParticleCtrlColorer::Load_Xml(pugi::xml_node node)
{
    m_uBirth = XmlAttrAsUint(node.attribute("birth"));
    m_uPeak = XmlAttrAsUint(node.attribute("peak"));
    m_uDeath = XmlAttrAsUint(node.attribute("death"));
    m_fPeakTime = node.attribute("peaktime").as_float();
}

bool CParticleCtrlColorer::Save_Bin(CNewFile* file)
{
    return CParticleCtrl::Save_Bin(file) && WriteU32(file, m_uBirth) && WriteU32(file, m_uPeak) &&
           WriteU32(file, m_uDeath) && WriteF32(file, m_fPeakTime);
}

void CParticleCtrlColorer::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetUInt(node, "birth", m_uBirth);
    SetUInt(node, "peak", m_uPeak);
    SetUInt(node, "death", m_uDeath);
    SetFloat(node, "peaktime", m_fPeakTime);
}

// Blends the three low colour bytes in fixed point, with a weight of 256 at birth or death and 0
// at the peak.
void CParticleCtrlColorer::Update(CParticle* p, float)
{
    const float t = LifeFraction(p);
    uint32_t from;
    float nf;
    if (t < m_fPeakTime)
    {
        from = m_uBirth;
        nf = (m_fPeakTime - t) * 256.0f / m_fPeakTime;
    }
    else
    {
        from = m_uDeath;
        nf = (t - m_fPeakTime) * 256.0f / (1.0f - m_fPeakTime);
    }
    // Odd peak times push n out of 0..256; it is only kept from overflowing.
    const int64_t n = nf > -1e9f && nf < 1e9f ? int64_t(nf) : 0;
    // The top byte is carried over, so the alpha set by another controller survives in whichever
    // order the two run.
    uint32_t out = p->m_Color.value & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int64_t a = (from >> shift) & 0xFF, b = (m_uPeak >> shift) & 0xFF;
        // Peak time 0.5 at t 0.25 gives n 128; a byte of 200 at birth and 100 at the peak then
        // becomes 38400 >> 8, which is 150.
        int64_t v = (a * n + (256 - n) * b) >> 8;
        if (v > 255)
            v = 255;
        out |= uint32_t(v & 0xFF) << shift;
    }
    p->m_Color.value = out;
}

// 8 Alpha

bool CParticleCtrlAlpha::Load_Bin(CFile* file)
{
    CFileReader r(file);
    return r.ReadU32(m_uBirth) && r.ReadU32(m_uPeak) && r.ReadU32(m_uDeath) && r.ReadF32(m_fPeakTime) &&
           r.ReadF32(m_fPeakDuration);
}

void CParticleCtrlAlpha::Load_Xml(pugi::xml_node node)
{
    m_uBirth = XmlAttrAsUint(node.attribute("birth"));
    m_uPeak = XmlAttrAsUint(node.attribute("peak"));
    m_uDeath = XmlAttrAsUint(node.attribute("death"));
    m_fPeakTime = node.attribute("peaktime").as_float();
    m_fPeakDuration = node.attribute("peakduration").as_float();
}

bool CParticleCtrlAlpha::Save_Bin(CNewFile* file)
{
    return CParticleCtrl::Save_Bin(file) && WriteU32(file, m_uBirth) && WriteU32(file, m_uPeak) &&
           WriteU32(file, m_uDeath) && WriteF32(file, m_fPeakTime) && WriteF32(file, m_fPeakDuration);
}

void CParticleCtrlAlpha::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetUInt(node, "birth", m_uBirth);
    SetUInt(node, "peak", m_uPeak);
    SetUInt(node, "death", m_uDeath);
    SetFloat(node, "peaktime", m_fPeakTime);
    SetFloat(node, "peakduration", m_fPeakDuration);
}

// Unlike the colorer's packed colours, birth, peak and death are plain alpha levels here, and the
// peak is held for m_fPeakDuration as a fraction of the lifetime.
void CParticleCtrlAlpha::Update(CParticle* p, float)
{
    const float t = LifeFraction(p);
    // The plateau is centred on the peak time: 0.5 with a duration of 0.25 holds from 0.375 to
    // 0.625.
    const float start = m_fPeakTime - m_fPeakDuration * 0.5f;
    const float end = start + m_fPeakDuration;
    float alpha;
    if (t > end)
    {
        // t is below 1, so being past end means end is too, and the divisor is positive.
        const float k = (t - end) / (1.0f - end);
        alpha = float(m_uDeath) * k + float(m_uPeak) * (1.0f - k);
    }
    else if (t < start)
    {
        // With t at 0 or more, start is above 0 here. Birth 0 and peak 200 with start 0.375 give
        // an alpha of 100 at t 0.1875.
        const float k = (start - t) / start;
        alpha = float(m_uBirth) * k + float(m_uPeak) * (1.0f - k);
    }
    else
        alpha = float(m_uPeak);
    // Truncated; values outside the byte (or NaN) are held inside it.
    uint32_t a = alpha >= 255.0f ? 255u : (alpha > 0.0f ? uint32_t(alpha) : 0u);
    p->m_Color.value = (p->m_Color.value & 0x00FFFFFFu) | a << 24;
}

// 9 Animator

bool CParticleCtrlAnimator::Load_Bin(CFile* file)
{
    CFileReader r(file);
    if (!r.ReadU32(m_uFps) || !r.Read(m_szName, NAME_SIZE))
        return false;
    // The name field may fill all its bytes in the file, so the terminator is forced.
    m_szName[NAME_SIZE - 1] = 0;
    m_pAnimation = nullptr;
    return true;
}

void CParticleCtrlAnimator::Load_Xml(pugi::xml_node node)
{
    m_uFps = XmlAttrAsUint(node.attribute("fps"));
    StrCopyN(m_szName, node.attribute("name").value(), int(NAME_SIZE));
    // Clearing the cached animation makes Update look up the newly loaded name.
    m_pAnimation = nullptr;
}

bool CParticleCtrlAnimator::Save_Bin(CNewFile* file)
{
    // Starts zeroed so that the bytes after a short name are defined; the full NAME_SIZE is
    // written because Load_Bin reads that many.
    char name[NAME_SIZE] = {};
    StrCopyN(name, m_szName, int(NAME_SIZE));
    return CParticleCtrl::Save_Bin(file) && WriteU32(file, m_uFps) && file->Write(name, NAME_SIZE);
}

void CParticleCtrlAnimator::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetUInt(node, "fps", m_uFps);
    node.append_attribute("name").set_value(m_szName);
}

void CParticleCtrlAnimator::Update(CParticle* p, float)
{
    // The first particle updated does the lookup for the others sharing this controller; the found
    // animation is reused until a load clears it.
    if (!m_pAnimation && m_szName[0])
    {
        const CFramesHolder* sheet = p->m_pEmitter->GetFramesHolder();
        m_pAnimation = sheet ? sheet->FindAnimation(m_szName) : nullptr;
        // Looked up once: a name that is not there (or no sheet at all) is forgotten.
        if (!m_pAnimation)
            m_szName[0] = 0;
    }
    // An animation without frames would make the remainder below divide by zero.
    if (!m_pAnimation || m_pAnimation->frameCount == 0)
        return;
    const float f = float(m_uFps) * p->m_fAge;
    // Converting a negative, NaN or too large float to an integer is undefined, so those cases
    // take frame 0.
    const uint64_t k = f > 0.0f && f < 1.8e19f ? uint64_t(f) : 0;
    // Plays in a loop by age: 10 fps at age 1.25 gives k 12, which in an animation of 5 frames
    // picks entry 2.
    p->m_uFrame = m_pAnimation->frames[k % m_pAnimation->frameCount];
}

// 10 Bouncer

bool CParticleCtrlBouncer::Load_Bin(CFile* file)
{
    CFileReader r(file);
    return r.ReadF32(m_fAltitude) && r.ReadF32(m_fForce);
}

void CParticleCtrlBouncer::Load_Xml(pugi::xml_node node)
{
    m_fAltitude = node.attribute("altitude").as_float();
    m_fForce = node.attribute("force").as_float();
}

bool CParticleCtrlBouncer::Save_Bin(CNewFile* file)
{
    return CParticleCtrl::Save_Bin(file) && WriteF32(file, m_fAltitude) && WriteF32(file, m_fForce);
}

void CParticleCtrlBouncer::Save_Xml(pugi::xml_node node)
{
    CParticleCtrl::Save_Xml(node);
    SetFloat(node, "altitude", m_fAltitude);
    SetFloat(node, "force", m_fForce);
}

void CParticleCtrlBouncer::Update(CParticle* p, float)
{
    // The downward test keeps a particle that is still below the altitude but already rising from
    // being turned back down.
    if (p->m_Direction.y < 0.0f && p->m_Position.y < m_fAltitude)
    {
        p->m_Direction.y = -p->m_Direction.y;
        // Scales the whole direction, so sideways motion changes as well: force 0.5 turns (2, -4,
        // 0) into (1, 2, 0). The absolute value stops a negative force from undoing the flip.
        p->m_Direction *= FloatAbs(m_fForce);
    }
}
