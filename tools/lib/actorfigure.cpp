/*
 * Builds all the files of a simple box figure: mesh, mesh instance, animations and the actor text
 * that ties them together. BuildFigure makes the mesh once and hands it to every animation, so
 * tracks and skeleton share the same bones in the same order. Sizes are fractions of the figure's
 * height, measured up from its feet. The files refer to one another by name, so those names must
 * stay in step.
 */
#include "tools/lib/actorfigure.h"

#include "tools/lib/actwriter.h"
#include "tools/lib/meawriter.h"
#include "tools/lib/meshinstancewriter.h"
#include "tools/lib/meshwriter.h"

#include <cmath>
#include <cstdio>

namespace vp3tools
{
namespace
{
const float kPi = 3.14159265f;

// Two opposite corners in the mesh's own space and the one bone that moves the whole box.
struct Box
{
    std::array<float, 3> min, max;
    uint8_t bone;
};

// Bind-pose boxes in fractions of the height: legs on the root, body, head.
const float kHip = 0.35f, kNeck = 0.75f;

// Appends 24 vertices and 36 indices. Each face has its own four corners, because normals and
// texture coordinates differ between faces that meet at an edge. On a labelled box the horizontal
// texture direction is reversed between the two z faces, so the label reads the same way round
// from either side.
void AddBox(MeshDesc& d, const Box& b, bool labelled)
{
    // Per face: the normal axis and sign; the four corners in the order 0 1 2 / 2 1 3.
    for (int axis = 0; axis < 3; axis++)
        for (int sign = -1; sign <= 1; sign += 2)
        {
            // The two other axes in cyclic order: for the z faces, axis 2, u is x and v is y.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Taken before the face's vertices are added, so the indices stay right when several
            // boxes share one mesh.
            const uint32_t base = uint32_t(d.vertices.size());
            for (int k = 0; k < 4; k++)
            {
                MeshVertex vert;
                vert.position[axis] = sign < 0 ? b.min[axis] : b.max[axis];
                // Bit 0 of k picks the side along u and bit 1 the side along v, so corner 2 is low
                // u, high v.
                vert.position[u] = (k & 1) ? b.max[u] : b.min[u];
                vert.position[v] = (k & 2) ? b.max[v] : b.min[v];
                vert.normal[axis] = float(sign);
                vert.weights = {1.0f, 0.0f, 0.0f};
                vert.bones = {0, 0, 0, b.bone}; // the last byte carries the first weight's bone
                vert.color = 0xFFFFFFFFu;
                // The label covers the body's front and back (z faces); elsewhere a corner texel.
                if (labelled && axis == 2)
                    vert.uv[0] = {(k & 1) ? (sign < 0 ? 1.0f : 0.0f) : (sign < 0 ? 0.0f : 1.0f),
                                  (k & 2) ? 1.0f : 0.0f};
                else
                    vert.uv[0] = {0.02f, 0.02f};
                d.vertices.push_back(vert);
            }
            // Both windings would do: the figure's material does not cull.
            d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
}

// Makes three boxes and their skeleton. Vertices are placed absolutely, while bone positions are
// offsets from the parent bone.
MeshDesc FigureMesh(const FigureDesc& f)
{
    const float h = f.height, x = f.feet[0], y = f.feet[1], z = f.feet[2];
    MeshDesc d;
    d.flags = 0x01 | 0x02 | 0x04 | 0x08 | 0x10;
    AddBox(d, {{x - 0.15f * h, y, z - 0.08f * h}, {x + 0.15f * h, y + kHip * h, z + 0.08f * h}, FIGURE_ROOT},
           false);
    AddBox(d,
           {{x - 0.2f * h, y + kHip * h, z - 0.1f * h},
            {x + 0.2f * h, y + kNeck * h, z + 0.1f * h},
            FIGURE_BODY},
           true);
    AddBox(
        d,
        {{x - 0.12f * h, y + kNeck * h, z - 0.12f * h}, {x + 0.12f * h, y + h, z + 0.12f * h}, FIGURE_HEAD},
        false);
    // One subset covers everything, since the figure has a single material: 72 vertices and 36
    // triangles.
    d.subsets = {{3, 0, uint32_t(d.vertices.size()), 0, uint32_t(d.indices.size() / 3)}};
    // The widest parts set the bounds: the body in x with 0.2 and the head in z with 0.12. They
    // need changing along with the boxes above.
    d.boxMin = {x - 0.2f * h, y, z - 0.12f * h};
    d.boxMax = {x + 0.2f * h, y + h, z + 0.12f * h};
    d.rootBoneCount = 1;
    MeshBoneDesc root, body, head;
    root.name = "root";
    root.position = {x, y, z};
    body.name = "body";
    body.position = {0.0f, kHip * h, 0.0f};
    body.parent = FIGURE_ROOT;
    head.name = "head";
    // Measured from the body bone, not the feet: for a height of 2 the body is 0.7 above the root
    // and the head 0.8 above the body, so 1.5 in all.
    head.position = {0.0f, (kNeck - kHip) * h, 0.0f};
    head.parent = FIGURE_BODY;
    // This order must match FIGURE_ROOT, FIGURE_BODY and FIGURE_HEAD, which serve as indices for
    // the vertices, the parents and the tracks.
    d.bones = {root, body, head};
    for (uint32_t i = 0; i < f.chain; i++)
    {
        MeshBoneDesc link;
        link.name = "link" + std::to_string(i + 1);
        link.position = {0.15f * h, -0.1f * h, 0.0f};
        // Read before the link is added, so each link hangs from the bone before it, and the first
        // from the head.
        link.parent = uint32_t(d.bones.size() - 1);
        d.bones.push_back(link);
    }
    // Extra bones come after the chain, so their indices shift with its length: with two links the
    // first extra bone is number 5.
    for (const FigureExtraBone& b : f.extraBones)
    {
        MeshBoneDesc extra;
        extra.name = b.name;
        extra.position = {b.offset[0] * h, b.offset[1] * h, b.offset[2] * h};
        extra.parent = b.parent;
        d.bones.push_back(extra);
    }
    return d;
}

// Writes a quaternion as x, y, z, w for a turn in radians about one axis. All four values are
// overwritten, and an angle of 0 gives 0, 0, 0, 1.
void Rotation(float out[4], int axis, float angle)
{
    out[0] = out[1] = out[2] = 0.0f;
    out[axis] = std::sin(angle * 0.5f);
    out[3] = std::cos(angle * 0.5f);
}

// Gives every bone of the mesh a track of the same name, then turns only the body and the head.
// Links and extra bones keep their bind offset and follow their parents.
std::vector<uint8_t> FigureTrack(const FigureDesc& f, const MeshDesc& mesh, const FigureAnimation& a)
{
    MeaDesc m;
    m.fps = f.fps;
    const float frames = std::round(a.seconds * f.fps);
    // One sample more than there are frame steps, so that both ends are included: 2 seconds at 25
    // fps give 51. The minimum of one step also keeps the division by sampleCount - 1 below from
    // being by zero.
    m.sampleCount = uint32_t(frames < 1.0f ? 1.0f : frames) + 1;
    m.rootPositions.assign(m.sampleCount, {0.0f, 0.0f, 0.0f});
    for (const MeshBoneDesc& b : mesh.bones)
    {
        MeaBone bone;
        bone.name = b.name;
        bone.samples.resize(m.sampleCount);
        for (MeaSample& s : bone.samples)
            for (int i = 0; i < 3; i++)
                s.position[i] = b.position[i];
        m.bones.push_back(bone);
    }
    for (uint32_t i = 0; i < m.sampleCount; i++)
    {
        // Runs from 0 to a full turn, both included, so the first and last samples have the same
        // pose and the motion can repeat without a jump.
        const float phase = 2.0f * kPi * float(i) / float(m.sampleCount - 1);
        MeaSample& body = m.bones[FIGURE_BODY].samples[i];
        MeaSample& head = m.bones[FIGURE_HEAD].samples[i];
        switch (a.motion)
        {
        case FigureAnimation::SWAY:
            Rotation(body.rotation, 2, 0.06f * std::sin(phase));
            // The head turns back against the body, leaving it tilted by 0.02 at the peak instead
            // of 0.06.
            Rotation(head.rotation, 2, -0.04f * std::sin(phase));
            break;
        case FigureAnimation::NOD:
            // The doubled phase gives two nods in one pass.
            Rotation(head.rotation, 0, 0.2f * std::sin(2.0f * phase));
            break;
        case FigureAnimation::LEAN:
            // Half the phase covers only the positive half of the sine: one bend that peaks at
            // 0.45 in the middle and returns to upright.
            Rotation(body.rotation, 0, 0.45f * std::sin(0.5f * phase));
            break;
        }
    }
    for (const FigureTag& t : a.tags)
    {
        // Never the first frame (never reported) nor the last (it would share the end's update).
        int frame = int(std::lround(t.at * float(m.sampleCount - 1)));
        // With only two samples there is no frame between the first and the last, and the tag is
        // dropped. With 31 samples, a tag at 1.0 is moved from frame 30 to 29.
        const int last = int(m.sampleCount) - 2;
        if (last < 1)
            continue;
        frame = frame < 1 ? 1 : (frame > last ? last : frame);
        m.events.push_back({uint32_t(frame), t.value});
    }
    return WriteMea(m);
}
} // namespace

std::vector<FigureAnimation> DefaultFigureAnimations()
{
    std::vector<FigureAnimation> list(3);
    list[0].suffix = "idle";
    list[0].seconds = 2.0f;
    list[0].motion = FigureAnimation::SWAY;
    list[0].type = "idle";
    list[1].suffix = "talk";
    list[1].seconds = 1.0f;
    list[1].motion = FigureAnimation::NOD;
    list[1].type = "talk";
    list[2].suffix = "action";
    list[2].seconds = 1.0f;
    list[2].motion = FigureAnimation::LEAN;
    // The tag sits halfway through the motion, where the lean is deepest. This entry sets no type,
    // so BuildFigure gives it neither type nor weight.
    list[2].tags = {{0.5f, 1}};
    return list;
}

// Returns the files in the order mesh, mesh instance, animations, actor. The actor names the
// instance and the instance names the mesh.
std::vector<KitFile> BuildFigure(const FigureDesc& f)
{
    std::vector<KitFile> files;
    const MeshDesc mesh = FigureMesh(f);
    files.push_back({f.name + ".msh", WriteMesh(mesh)});

    MeshInstanceDesc inst;
    inst.meshName = f.name + ".msh";
    MaterialDesc material;
    // A textured figure gets white, so that f.color does not tint the picture; the colour is used
    // only without a texture.
    material.diffuse = f.texture.empty() ? f.color : 0xFFFFFFFFu;
    material.flags = 0x10; // depth test, no culling
    material.diffuseMap = f.texture;
    inst.materials = {material};
    files.push_back({f.name + ".mei", WriteMeshInstance(inst)});

    ActDesc act;
    act.meshInstance = f.name + ".mei";
    // The head bone is given by its index written as text, not by its name.
    act.headBone = std::to_string(FIGURE_HEAD);
    act.maxAngV = "0.5";
    act.maxAngH = "0.8";
    for (const FigureAnimation& a : f.animations)
    {
        // A file name set on the animation wins; otherwise figure "bob" with suffix "idle" gives
        // bob_idle.mea. Two animations with the same suffix would get the same name.
        const std::string file = a.file.empty() ? f.name + "_" + a.suffix + ".mea" : a.file;
        files.push_back({file, FigureTrack(f, mesh, a)});
        ActAnimation entry;
        entry.file = file;
        if (!a.type.empty())
        {
            entry.type = a.type;
            char weight[32];
            // The shortest form is written, so 1.0 becomes "1" and 0.5 stays "0.5".
            std::snprintf(weight, sizeof weight, "%g", double(a.weight));
            entry.weight = weight;
        }
        act.animations.push_back(entry);
    }
    // Written last, because the loop above has to collect the animation entries first.
    const std::string text = WriteAct(act);
    files.push_back({f.name + ".act", std::vector<uint8_t>(text.begin(), text.end())});
    return files;
}
} // namespace vp3tools
