// StillRender: titles made of still pictures (slide shows, still menu backgrounds), each picture
// scaled into the DVD picture and crossfaded into the next, encoded by the media engine.
#pragma once

#include "EngineModel.h"
#include "IBuildBackend.h"

#include <string>
#include <vector>

namespace Velmora::AsEngine {

// One picture of a still title: its file, the time from which it is shown whole, and how long
// before that it fades in over the picture before it (0 for a cut).
struct StillSpan {
    std::u16string path;
    double start = 0.0;
    double blend = 0.0;
    // The parameter set of `effects` that draws the passage into this still; none: a crossfade.
    int effect = -1;
};

class SlidePlugins;

// Renders `length` seconds of `stills` (ascending starts, the first at 0) into the DVD program
// stream `output`: each picture fitted into the 4:3 (16:9 when `wide`) picture of the project's TV
// system on `background`, MPEG-2 with silent AC-3 sound. Progress and failures as RenderMovieTitle; a
// picture that cannot be read is named (AS_ERR_IMPORT_FAILED).
void RenderStills(const ProjectModel& project, const std::vector<StillSpan>& stills,
                  const AS_Color& background, bool wide, double length, const std::u16string& output,
                  IBuildProgress& progress, double progressFrom, double progressTo,
                  const SlidePlugins* effects = nullptr);

} // namespace Velmora::AsEngine
