/*
 * Builds a mini-game's figure from its tracks and adds the resulting files to the demo set, and
 * turns a pixel of the mini-game's control into a scene point where something can be placed.
 */
#include "tools/mkdemo/minigamefigure.h"

#include "tools/mkdemo/pictures.h"

#include <cmath>

namespace mkdemo
{
vp3tools::FigureAnimation FigureTrack(const std::string& suffix, float seconds,
                                      vp3tools::FigureAnimation::Motion motion,
                                      std::vector<vp3tools::FigureTag> tags)
{
    vp3tools::FigureAnimation a;
    a.suffix = suffix;
    a.seconds = seconds;
    a.motion = motion;
    a.tags = std::move(tags);
    return a;
}

void AddMiniGameFigure(DemoSet& set, const std::string& actFile, const std::string& prefix,
                       const std::string& label, std::vector<vp3tools::FigureAnimation> tracks,
                       const std::array<float, 3>& feet, float height)
{
    vp3tools::FigureDesc figure;
    figure.name = prefix;
    figure.height = height;
    figure.feet = feet;
    figure.color = NameColor(prefix);
    figure.texture = prefix + "_chest";
    figure.animations = std::move(tracks);
    set.AddFile(figure.texture + ".tga", LabelledObject(set, label, 128, 64).Tga32());
    // Only the actor file is renamed: with prefix "bull_loc24" and actFile "bull24",
    // "bull_loc24.act" is added as "bull24.act", while the other files keep their names.
    for (const vp3tools::KitFile& f : vp3tools::BuildFigure(figure))
        set.AddFile(f.name == prefix + ".act" ? actFile + ".act" : f.name, f.bytes);
}

std::array<float, 3> ControlRayPoint(const SceneCamera& camera, float cx, float cy, float distance)
{
    float d[3];
    // Each axis is scaled on its own: the control's centre (320.5, 229) becomes the screen's
    // centre (512, 384).
    ViewRay(camera, cx / 641.0f * SCREEN_WIDTH, cy / 458.0f * SCREEN_HEIGHT, d);
    // Dividing by the length makes distance count in scene units, whatever the ray's own length.
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    std::array<float, 3> p;
    for (int i = 0; i < 3; i++)
        p[i] = camera.eye[i] + d[i] / length * distance;
    return p;
}
} // namespace mkdemo
