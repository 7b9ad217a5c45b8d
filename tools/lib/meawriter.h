#pragma once
// Writes skeletal animations (.mea, version 1): the header, the root path, each bone's name and
// samples, then the frame events. Override fields write files that lie about their contents.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vp3tools
{
struct MeaSample
{
    float rotation[4] = {0, 0, 0, 1}; // x, y, z, w
    float position[3] = {0, 0, 0};
};

struct MeaBone
{
    std::string name;
    std::vector<MeaSample> samples;          // one per sample of the track
    std::optional<uint32_t> nameLengthField; // written instead of name.size()
};

struct MeaEvent
{
    uint32_t frame = 0;
    int32_t value = 0;
};

struct MeaDesc
{
    uint8_t version = 1;
    float fps = 10.0f;
    uint32_t sampleCount = 0;
    std::vector<std::vector<float>> rootPositions; // sampleCount entries of x, y, z
    std::vector<MeaBone> bones;
    std::vector<MeaEvent> events;
    std::optional<uint32_t> boneCountField;  // written instead of bones.size()
    std::optional<uint32_t> eventCountField; // written instead of events.size()
};

std::vector<uint8_t> WriteMea(const MeaDesc& desc);
} // namespace vp3tools
