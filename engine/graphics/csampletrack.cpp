/*
 * Stores an animation as evenly spaced samples and answers questions about any time in it.
 * LoadSampleTrack checks the file's counts against its size, builds the track and fills its
 * arrays; afterwards Sample blends a bone's pose, GetRootMotion gives the path covered between two
 * times and GetEvents lists the events passed. The time lookups for poses and root positions go
 * through FindFrame, which needs at least one sample, so the public queries test IsValid first.
 */
#include "engine/graphics/csampletrack.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cfilereader.h"

#include <cmath>
#include <cstring>

CSampleTrack::CSampleTrack(uint32_t sampleCount, uint32_t boneCount, float fps)
    : CAnimationTrack(boneCount), m_pRotations(nullptr), m_pRootPositions(nullptr), m_pPositions(nullptr),
      m_uSampleCount(sampleCount), m_fFps(fps), m_pFile(nullptr), m_pEvents(nullptr)
{
    // The samples are the ends of the intervals, so 31 samples at 30 per second last (31 - 1) / 30
    // = 1 second.
    m_fDuration = (float(sampleCount) - 1.0f) / fps;
    // Returning early leaves the array pointers null, which is what IsValid reports as false. The
    // second test catches a base class that did not take the requested bone count.
    if (sampleCount == 0 || m_uBoneCount != boneCount)
        return;
    const uint64_t cells = uint64_t(boneCount) * sampleCount;
    // Keeps the byte count of the rotations below 2^31, so the narrowing to uint32_t below loses
    // nothing.
    if (cells > 0x7FFFFFFFu / sizeof(CQuat))
        return;
    // The extra byte keeps the request above zero for a track without bones, whose rotation
    // pointer must still be non-null for IsValid.
    m_pRotations = static_cast<CQuat*>(ZONE_ALLOC(uint32_t(cells * sizeof(CQuat)) + 1));
    m_pRootPositions = static_cast<CVec3*>(ZONE_ALLOC(sampleCount * uint32_t(sizeof(CVec3))));
    m_pPositions = static_cast<CVec3*>(ZONE_ALLOC(uint32_t(cells * sizeof(CVec3)) + 1));
    m_pEvents = static_cast<int32_t*>(ZONE_ALLOC(sampleCount * uint32_t(sizeof(int32_t))));
    // All four arrays or none: after a partial failure the rest is released, so a valid track
    // never has a null array.
    if (!m_pRotations || !m_pRootPositions || !m_pPositions || !m_pEvents)
    {
        FreeArrays();
        return;
    }
    // -1 marks a frame without an event, so an event whose value is -1 cannot be told from none.
    for (uint32_t k = 0; k < sampleCount; k++)
        m_pEvents[k] = -1;
}

CSampleTrack::~CSampleTrack()
{
    FreeArrays();
}

void CSampleTrack::FreeArrays()
{
    if (m_pRotations)
        ZONE_FREE(m_pRotations);
    if (m_pRootPositions)
        ZONE_FREE(m_pRootPositions);
    if (m_pPositions)
        ZONE_FREE(m_pPositions);
    if (m_pEvents)
        ZONE_FREE(m_pEvents);
    // Nulling the pointers lets the destructor run after a failed constructor without freeing
    // anything twice.
    m_pRotations = nullptr;
    m_pRootPositions = m_pPositions = nullptr;
    m_pEvents = nullptr;
}

const char* CSampleTrack::GetName() const
{
    // The track does not own the file and asks it for the name on each call, so the file object
    // must outlive this use.
    return m_pFile ? m_pFile->GetName() : nullptr;
}

void CSampleTrack::FindFrame(float time, uint32_t& i, uint32_t& j, float& frac) const
{
    const float f = time * m_fFps;
    const float last = float(m_uSampleCount - 1);
    // Outside the track (or NaN) the nearest end sample is used, so no index leaves the arrays.
    if (!(f > 0.0f))
    {
        i = j = 0;
        frac = 0.0f;
        return;
    }
    if (f >= last)
    {
        i = j = m_uSampleCount - 1;
        frac = 0.0f;
        return;
    }
    // At 30 samples per second, time 0.55 gives f = 16.5: samples 16 and 17 with a fraction of
    // 0.5.
    i = uint32_t(f);
    frac = f - float(i);
    j = i + 1 == m_uSampleCount ? i : i + 1;
}

void CSampleTrack::Sample(BoneTransform& out, float time, uint32_t bone) const
{
    // On an invalid track or bone, out keeps its previous contents.
    if (!IsValid() || bone >= m_uBoneCount)
        return;
    uint32_t i, j;
    float frac;
    FindFrame(time, i, j, frac);
    // Each bone's samples lie together: with 31 samples, bone 2 starts at index 62.
    const uint32_t base = bone * m_uSampleCount;
    out.rotation.Slerp(m_pRotations[base + i], m_pRotations[base + j], frac);
    out.rotation.Normalize();
    out.position.Lerp(m_pPositions[base + i], m_pPositions[base + j], frac);
}

void CSampleTrack::RootAt(CVec3& out, float time) const
{
    uint32_t i, j;
    float frac;
    FindFrame(time, i, j, frac);
    out.Lerp(m_pRootPositions[i], m_pRootPositions[j], frac);
}

void CSampleTrack::GetRootMotion(CVec3& out, float from, float to) const
{
    if (from == to || !IsValid())
    {
        out = CVec3(0.0f, 0.0f, 0.0f);
        return;
    }
    CVec3 a, b;
    RootAt(a, from);
    RootAt(b, to);
    // A time running backwards means the animation looped once: the rest of the path up to the
    // last sample is added to b, which counts in full from the origin. If x runs from 0 to 10 in
    // one second, going from 0.9 to 0.2 gives 2 + (10 - 9) = 3.
    if (to < from)
        out = b + (m_pRootPositions[m_uSampleCount - 1] - a);
    else
        out = b - a;
}

uint32_t CSampleTrack::GetEvents(float from, float to, int32_t* values, uint32_t max) const
{
    if (!IsValid())
        return 0;
    const float f0 = from * m_fFps;
    const float f1 = to * m_fFps;
    // The range excludes from and includes to, so consecutive calls do not report a frame twice.
    // At 10 samples per second, 0.25 to 0.5 covers frames 3, 4 and 5, and a call starting at 0.5
    // begins with frame 6. Frame 0 is reached only when from lies at least one frame before the
    // start.
    int64_t first = int64_t(f0 > -1.0f ? int64_t(f0) : -1) + 1;
    // The float is limited to the sample count before the conversion, since converting a value too
    // large for int64_t is undefined.
    int64_t last = f1 > 0.0f ? int64_t(f1 < float(m_uSampleCount) ? f1 : float(m_uSampleCount)) : -1;
    if (first < 0)
        first = 0;
    if (last > int64_t(m_uSampleCount) - 1)
        last = int64_t(m_uSampleCount) - 1;
    uint32_t count = 0;
    // Events come out in frame order, and those past max are dropped. When to is before from the
    // loop does not run, so a looping caller has to ask for the two parts separately.
    for (int64_t k = first; k <= last && count < max; k++)
        if (m_pEvents[k] != -1)
            values[count++] = m_pEvents[k];
    return count;
}

namespace
{
bool ReadVec3(CFileReader& r, CVec3& v)
{
    return r.ReadF32(v.x) && r.ReadF32(v.y) && r.ReadF32(v.z);
}

CSampleTrack* ReadTrack(CFile* file)
{
    CFileReader r(file);
    uint8_t version = 0;
    if (!r.ReadU8(version) || version != CSampleTrack::FILE_VERSION)
        return nullptr;
    uint32_t boneCount, sampleCount;
    float fps;
    if (!r.ReadU32(boneCount) || !r.ReadF32(fps) || !r.ReadU32(sampleCount))
        return nullptr;
    // Each bone needs at least its length field and its samples; the root path and the event
    // count follow. Counts that the bytes cannot hold are refused before anything is allocated.
    const uint64_t need =
        uint64_t(sampleCount) * 12 + uint64_t(boneCount) * (4 + 28 * uint64_t(sampleCount)) + 4;
    // For 2 bones and 10 samples, need is 120 + 2 * 284 + 4 = 692 bytes. The negated comparison
    // also refuses a NaN rate.
    if (sampleCount == 0 || !(fps > 0.0f) || !std::isfinite(fps) || need > r.GetRemaining())
    {
        CLog::Print("%s: invalid header in file '%s'", "LoadSampleTrack", file->GetName());
        return nullptr;
    }
    CSampleTrack* track = NEW CSampleTrack(sampleCount, boneCount, fps);
    // The constructor reports failure only through IsValid, so this test must come before any
    // array is written.
    if (!track->IsValid())
    {
        delete track;
        return nullptr;
    }
    for (uint32_t k = 0; k < sampleCount; k++)
        if (!ReadVec3(r, track->GetRootPositions()[k]))
            goto fail;
    for (uint32_t b = 0; b < boneCount; b++)
    {
        uint32_t length;
        // The header check counted no name bytes, so each bone is checked again with its real name
        // length, in 64 bits so that a huge length cannot wrap.
        if (!r.ReadU32(length) || uint64_t(length) + 28 * uint64_t(sampleCount) > r.GetRemaining())
            goto fail;
        // Names past 31 bytes are cut; the rest of the name is skipped.
        char name[CAnimationTrack::BONE_NAME_SIZE] = {};
        // A length of 40 keeps 31 bytes and skips 9. The zero-filled buffer then always ends in a
        // terminator.
        const uint32_t keep =
            length < CAnimationTrack::BONE_NAME_SIZE ? length : CAnimationTrack::BONE_NAME_SIZE - 1;
        if (keep && !r.Read(name, keep))
            goto fail;
        if (length > keep && !r.Skip(length - keep))
            goto fail;
        track->SetBoneName(b, name);
        CQuat* rotations = track->GetRotations() + b * sampleCount;
        CVec3* positions = track->GetPositions() + b * sampleCount;
        for (uint32_t k = 0; k < sampleCount; k++)
            if (!r.ReadF32(rotations[k].x) || !r.ReadF32(rotations[k].y) || !r.ReadF32(rotations[k].z) ||
                !r.ReadF32(rotations[k].w) || !ReadVec3(r, positions[k]))
                goto fail;
    }
    {
        uint32_t eventCount;
        // Each event takes 8 bytes, a frame and a value.
        if (!r.ReadU32(eventCount) || uint64_t(eventCount) * 8 > r.GetRemaining())
            goto fail;
        // Two events on the same frame leave only the later one, as a frame has a single slot.
        for (uint32_t e = 0; e < eventCount; e++)
        {
            uint32_t frame, value;
            if (!r.ReadU32(frame) || !r.ReadU32(value))
                goto fail;
            // Frames beyond the track are outside the format: ignored.
            track->SetEvent(frame, int32_t(value));
        }
    }
    return track;
fail:
    CLog::Print("%s: file '%s' is shorter than its header says", "LoadSampleTrack", file->GetName());
    delete track;
    return nullptr;
}
} // namespace

CSampleTrack* LoadSampleTrack(CFile* file)
{
    if (!file || !file->Open())
        return nullptr;
    CSampleTrack* track = ReadTrack(file);
    // The file is closed whether or not reading worked; a successful track keeps the pointer only
    // for its name.
    file->Close();
    if (track)
        track->SetSourceFile(file);
    return track;
}
