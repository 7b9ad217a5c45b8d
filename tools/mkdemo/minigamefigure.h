#pragma once
// A mini-game's actor for the demo data: the demo figure whose actor file and animation files
// are named apart, as the game's data names them ("varko24.act" plays "varko_loc24_idle1.mea"),
// standing where the mini-game's camera shows it.
//
//     AddMiniGameFigure(set, "bull24", "bull_loc24", "bull", {Track("idle1", 1.0f), ...}, feet);

#include "tools/lib/actorfigure.h"
#include "tools/mkdemo/locationart.h"
#include "tools/mkdemo/mkdemo.h"
#include "tools/mkdemo/scenecontent.h"

#include <array>
#include <string>
#include <vector>

namespace mkdemo
{
// A track of the figure: "<prefix>_<suffix>.mea", its length, its frame tags (fractions of the
// length, values).
vp3tools::FigureAnimation FigureTrack(const std::string& suffix, float seconds,
                                      vp3tools::FigureAnimation::Motion motion,
                                      std::vector<vp3tools::FigureTag> tags = {});

// Writes "<actFile>.act" and the figure's mesh, mesh instance, chest picture (the label) and
// tracks, all named after prefix.
void AddMiniGameFigure(DemoSet& set, const std::string& actFile, const std::string& prefix,
                       const std::string& label, std::vector<vp3tools::FigureAnimation> tracks,
                       const std::array<float, 3>& feet, float height = 0.8f);

// The point at distance along the camera's ray through a pixel of a mini-game's control (641 x 458):
// its 3D is the full-screen view squeezed into the control.
std::array<float, 3> ControlRayPoint(const SceneCamera& camera, float cx, float cy, float distance);
} // namespace mkdemo
