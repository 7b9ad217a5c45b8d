/*
 * Gives particle controllers a common base with one subclass per effect, so an emitter can load,
 * keep, save and run them without knowing which is which. The emitter turns a type number into an
 * object with CreateController, has that object read its own record through Load_Bin or Load_Xml,
 * then stores it with AddController and owns it from then on. Update receives the particle as an
 * argument, so one controller object serves a whole emitter and its fields hold settings for the
 * effect, not the state of a single particle.
 */
#pragma once
// Particle controllers: each changes one property of every particle of its emitter on each
// update (direction, position, speed, size, angle, colour, alpha or frame over the particle's
// life). The emitter reads the type number itself and the controller reads only its own record.

#include "engine/graphics/sheetfile.h"

#include <pugixml.hpp>

#include <cstdint>

class CFile;
class CNewFile;
class CParticle;

class CParticleCtrl
{
public:
    // These numbers are what emitter files store, so changing one changes the meaning of existing
    // files. They must also stay without gaps: IsControllerType tests only the range from
    // TYPE_GRAVITY to TYPE_BOUNCER. A new type needs its own case in CreateController and, if
    // added at the end, a new upper bound in that test.
    enum
    {
        TYPE_GRAVITY = 1,
        TYPE_CHAOTIC = 2,
        TYPE_WHIRL = 3,
        TYPE_SPEEDER = 4,
        TYPE_SIZER = 5,
        TYPE_ROTATOR = 6,
        TYPE_COLORER = 7,
        TYPE_ALPHA = 8,
        TYPE_ANIMATOR = 9,
        TYPE_BOUNCER = 10,
    };

    // The number must match the class being built, because the emitter relies on it to cast a base
    // pointer down to the animator class.
    explicit CParticleCtrl(uint8_t type) : m_uType(type) {}
    // Has to be virtual: the emitter deletes its controllers through CParticleCtrl pointers.
    virtual ~CParticleCtrl() = default;

    // False when the file ends inside the record.
    virtual bool Load_Bin(CFile* file);
    // Has no way to report failure, unlike Load_Bin, so the emitter keeps the controller whatever
    // the node holds. Fields therefore need usable values from the constructor.
    virtual void Load_Xml(pugi::xml_node node);
    // False when a write fails.
    virtual bool Save_Bin(CNewFile* file);
    virtual void Save_Xml(pugi::xml_node node);
    virtual void Update(CParticle* particle, float dt);

    uint8_t GetType() const { return m_uType; }

protected:
    // Set once by the constructor; there is no setter, so the number cannot drift from the class.
    uint8_t m_uType;
};

class CParticleCtrlGravity : public CParticleCtrl
{
public:
    CParticleCtrlGravity() : CParticleCtrl(TYPE_GRAVITY), m_fGravity(1.0f) {}
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    float m_fGravity;
};

class CParticleCtrlChaotic : public CParticleCtrl
{
public:
    CParticleCtrlChaotic() : CParticleCtrl(TYPE_CHAOTIC), m_fForce(1.0f) {}
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    float m_fForce;
};

class CParticleCtrlWhirl : public CParticleCtrl
{
public:
    CParticleCtrlWhirl() : CParticleCtrl(TYPE_WHIRL), m_fRadius(1.0f), m_fPeriod(1.0f) {}
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    float m_fRadius;
    float m_fPeriod; // radians per second
};

class CParticleCtrlSpeeder : public CParticleCtrl
{
public:
    CParticleCtrlSpeeder() : CParticleCtrl(TYPE_SPEEDER), m_fBirth(1.0f), m_fDeath(1.0f) {}
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    float m_fBirth;
    float m_fDeath;
};

class CParticleCtrlSizer : public CParticleCtrl
{
public:
    CParticleCtrlSizer()
        : CParticleCtrl(TYPE_SIZER), m_fBirth(0.0f), m_fPeak(1.0f), m_fDeath(0.0f), m_fPeakTime(0.5f),
          m_bBlink(false)
    {
    }
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    float m_fBirth;
    float m_fPeak;
    float m_fDeath;
    float m_fPeakTime;
    bool m_bBlink;
};

class CParticleCtrlRotator : public CParticleCtrl
{
public:
    CParticleCtrlRotator() : CParticleCtrl(TYPE_ROTATOR), m_fPeriod(1.0f) {}
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    float m_fPeriod;
};

class CParticleCtrlColorer : public CParticleCtrl
{
public:
    // Birth, peak and death start as the same value with all four bytes full, so a fresh
    // controller favours no stage of life.
    CParticleCtrlColorer()
        : CParticleCtrl(TYPE_COLORER), m_uBirth(0xFFFFFFFFu), m_uPeak(0xFFFFFFFFu), m_uDeath(0xFFFFFFFFu),
          m_fPeakTime(0.5f)
    {
    }
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    uint32_t m_uBirth;
    uint32_t m_uPeak;
    uint32_t m_uDeath;
    float m_fPeakTime;
};

class CParticleCtrlAlpha : public CParticleCtrl
{
public:
    // The three levels are 32-bit fields, yet the starting values use the 0 to 255 scale of a
    // colour byte.
    CParticleCtrlAlpha()
        : CParticleCtrl(TYPE_ALPHA), m_uBirth(0), m_uPeak(255), m_uDeath(0), m_fPeakTime(0.5f),
          m_fPeakDuration(0.5f)
    {
    }
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    uint32_t m_uBirth;
    uint32_t m_uPeak;
    uint32_t m_uDeath;
    float m_fPeakTime;
    float m_fPeakDuration;
};

class CParticleCtrlAnimator : public CParticleCtrl
{
public:
    // Counts the terminator, so a name has at most 31 characters.
    static const uint32_t NAME_SIZE = 32;

    // The empty initialiser of m_szName zeroes the whole array, which makes it a valid empty
    // string before any load.
    CParticleCtrlAnimator() : CParticleCtrl(TYPE_ANIMATOR), m_uFps(20), m_szName(), m_pAnimation(nullptr) {}
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    uint32_t m_uFps;
    char m_szName[NAME_SIZE]; // always terminated
    // Points into the sheet held by the emitter and is not owned here. SetFramesHolder deletes
    // that sheet and nulls this pointer in each animator of the emitter; other code that replaces
    // the sheet must do the same, or the pointer dangles.
    const AnimationRecord* m_pAnimation;
};

class CParticleCtrlBouncer : public CParticleCtrl
{
public:
    CParticleCtrlBouncer() : CParticleCtrl(TYPE_BOUNCER), m_fAltitude(0.0f), m_fForce(1.0f) {}
    bool Load_Bin(CFile* file) override;
    void Load_Xml(pugi::xml_node node) override;
    bool Save_Bin(CNewFile* file) override;
    void Save_Xml(pugi::xml_node node) override;
    void Update(CParticle* particle, float dt) override;
    float m_fAltitude;
    float m_fForce;
};
