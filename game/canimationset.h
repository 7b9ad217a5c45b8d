#pragma once
// A weighted set of an actor's animations (its idle or its talk animations), from which the next
// one is drawn at random.

#include <cstdint>

class CAnimationTrack;

class CAnimationSet
{
public:
    static const int MAX_ENTRIES = 8;

    CAnimationSet();

    // Into the first empty entry; false when all are used. A negative weight counts as 0.
    bool Add(CAnimationTrack* track, float weight);
    // The weights of the present tracks scaled to sum 1; all equal when they sum to 0.
    void Normalize();
    // Another track than the current one, by the weights of the others (evenly when those sum
    // to 0); the current one only when it is the only track; null for an empty set.
    CAnimationTrack* Pick(const CAnimationTrack* current) const;

    uint32_t GetCount() const;
    CAnimationTrack* GetTrack(int i) const { return i >= 0 && i < MAX_ENTRIES ? m_pTracks[i] : nullptr; }
    float GetWeight(int i) const { return i >= 0 && i < MAX_ENTRIES ? m_fWeights[i] : 0.0f; }

private:
    CAnimationTrack* m_pTracks[MAX_ENTRIES];
    float m_fWeights[MAX_ENTRIES];
};
