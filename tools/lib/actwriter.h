#pragma once
// Writes actor files (.act, XML): the "actor" element with its mesh instance and optional head
// bone, and one "animation" element per track. Values are text, so a test can write any.

#include <optional>
#include <string>
#include <vector>

namespace vp3tools
{
struct ActAnimation
{
    std::string file;
    std::optional<std::string> type; // "idle", "talk" or anything else
    std::optional<std::string> weight;
};

struct ActDesc
{
    std::string rootName = "actor";
    std::optional<std::string> meshInstance;
    std::optional<std::string> headBone;
    std::optional<std::string> maxAngV;
    std::optional<std::string> maxAngH;
    std::vector<ActAnimation> animations;
};

std::string WriteAct(const ActDesc& desc);
} // namespace vp3tools
