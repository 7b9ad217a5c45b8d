#pragma once
// A small skinned figure built by code, for the actors of tests and of the demo data: a mesh of
// three boxes (legs, body, head) on a three-bone skeleton (root, body, head) and an optional
// chain of further bones, its mesh instance, a few .mea animations with frame tags, and the actor file that
// lists them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vp3tools
{
struct FigureTag
{
    float at = 0.5f; // fraction of the track's length; kept off the first and the last frame
    int32_t value = 0;
};

struct FigureAnimation
{
    enum Motion
    {
        SWAY, // the body rocks sideways, the head follows: back to the start pose at the end
        NOD,  // the head nods twice
        LEAN, // the body bows forward and straightens again
    };
    std::string suffix; // the file is NAME_SUFFIX.mea
    std::string file;   // the file's whole name instead, when the game asks for a fixed one
    float seconds = 1.0f;
    Motion motion = SWAY;
    std::string type; // "idle", "talk" or empty: in no set
    float weight = 1.0f;
    std::vector<FigureTag> tags;
};

// idle (2 s, sway, idle set), talk (1 s, nod, talk set), action (1 s, lean, tag 1 at its middle).
std::vector<FigureAnimation> DefaultFigureAnimations();

// A bone beyond the three, fixed to its parent (a hand to hold things by): its name, its
// parent's index and its bind-pose offset from the parent, in fractions of the height.
struct FigureExtraBone
{
    std::string name;
    uint32_t parent = 1;
    std::array<float, 3> offset{};
};

struct FigureDesc
{
    std::string name;             // files NAME.msh, NAME.mei, NAME.act, NAME_SUFFIX.mea
    float height = 0.8f;          // world units
    std::array<float, 3> feet{};  // bind-pose position of the feet, in world units
    uint32_t color = 0xFF808080u; // material colour without a texture
    std::string texture;          // diffuse map of the body's front and back, or empty
    std::vector<FigureAnimation> animations = DefaultFigureAnimations();
    std::vector<FigureExtraBone> extraBones; // after the chain, in order; no vertex follows them
    float fps = 10.0f;
    uint32_t chain = 0; // bones after the head, each a child of the one before, reaching sideways
};

struct KitFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

// The bone indices of the figure; the actor file names FIGURE_HEAD as its head bone.
enum FigureBone : uint32_t
{
    FIGURE_ROOT = 0,
    FIGURE_BODY = 1,
    FIGURE_HEAD = 2,
};

// Every file of the figure, the actor file last.
std::vector<KitFile> BuildFigure(const FigureDesc& desc);
} // namespace vp3tools
