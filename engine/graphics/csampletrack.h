#pragma once
// An animation of per-frame samples: bone rotations and positions, a root path and frame events,
// read from a .mea file.

#include "engine/graphics/canimationtrack.h"

class CFile;

class CSampleTrack : public CAnimationTrack
{
public:
    static const uint8_t FILE_VERSION = 1;

    // Duration (sample count - 1) / fps; the events start as -1 (none).
    CSampleTrack(uint32_t sampleCount, uint32_t boneCount, float fps);
    ~CSampleTrack() override;

    // The source file's name, null without one.
    const char* GetName() const override;
    void Sample(BoneTransform& out, float time, uint32_t bone) const override;
    void GetRootMotion(CVec3& out, float from, float to) const override;
    uint32_t GetEvents(float from, float to, int32_t* values, uint32_t max) const override;

    // False when the constructor could not allocate its arrays.
    bool IsValid() const { return m_pRotations != nullptr; }
    CQuat* GetRotations() const { return m_pRotations; }
    CVec3* GetRootPositions() const { return m_pRootPositions; }
    CVec3* GetPositions() const { return m_pPositions; }
    uint32_t GetSampleCount() const { return m_uSampleCount; }
    float GetFps() const { return m_fFps; }
    int32_t GetEvent(uint32_t frame) const { return frame < m_uSampleCount ? m_pEvents[frame] : -1; }
    void SetEvent(uint32_t frame, int32_t value)
    {
        if (frame < m_uSampleCount)
            m_pEvents[frame] = value;
    }
    CFile* GetSourceFile() const { return m_pFile; }
    void SetSourceFile(CFile* file) { m_pFile = file; }

private:
    // Samples i and j around the time and the fraction between them; i and j stay inside the
    // track even for times outside [0, duration].
    void FindFrame(float time, uint32_t& i, uint32_t& j, float& frac) const;
    void RootAt(CVec3& out, float time) const;
    void FreeArrays();

    CQuat* m_pRotations; // bone-major
    CVec3* m_pRootPositions;
    CVec3* m_pPositions; // bone-major
    uint32_t m_uSampleCount;
    float m_fFps;
    CFile* m_pFile;
    int32_t* m_pEvents;
};

// Reads a .mea file (opened and closed here) into a new track, null when it is not one: a
// version other than 1, no samples, a rate that is not positive, or fewer bytes than announced.
CSampleTrack* LoadSampleTrack(CFile* file);
