// The animation reader on a whole file, loose and in a pak, then samples, root motion and events
// over the whole track.
#include "engine/ecore/cfile.h"
#include "engine/graphics/csampletrack.h"
#include "fuzzdata.h"

#include <cstdlib>

namespace
{
// Set once at start-up and reused by every input: each run loads a track by name, exercises it at
// ordinary and out-of-range arguments, and deletes it before the file's state is checked.
FuzzDataFolder* g_Data = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    g_Data = new FuzzDataFolder("mea");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Data->Run("fuzz.mea", data, size,
                []
                {
                    CFile* file = CFileSystem::FindFile("fuzz.mea");
                    if (CSampleTrack* track = LoadSampleTrack(file))
                    {
                        const float d = track->GetDuration();
                        BoneTransform pose;
                        CVec3 root;
                        int32_t events[4];
                        volatile float sum = 0.0f;
                        // With d = 2 the times are -1, 0, 0.6, 2 and 4, so both ends are overrun;
                        // b also reaches the bone count itself, one past the last index.
                        for (float t : {-1.0f, 0.0f, d * 0.3f, d, d * 2.0f})
                            for (uint32_t b = 0; b <= track->GetBoneCount(); b++)
                            {
                                // Keeps the sum below from reading an unset position should Sample
                                // leave the pose untouched.
                                pose.position = CVec3(0, 0, 0);
                                track->Sample(pose, t, b);
                                sum = sum + pose.position.x;
                            }
                        track->GetRootMotion(root, d * 0.9f, d * 0.1f);
                        if (track->GetEvents(-1.0f, d * 2.0f, events, 4) > 4)
                            std::abort();
                        delete track;
                    }
                    // Stands outside the branch above so that a failed load must close the file
                    // too.
                    if (file && file->IsOpen())
                        std::abort();
                });
    return 0;
}
