// SubtitleBuild: the real back end's subtitles: each text of a movie's subtitle tracks drawn into a
// picture of its rectangle and multiplexed with spumux as a subpicture stream of the movie's title.
#pragma once

#include "EngineModel.h"
#include "IBuildBackend.h"

#include <cstdint>
#include <filesystem>

namespace Velmora::AsEngine {

// One subpicture stream of a title: its texts with their times, its language (0xFFFF: none) and
// the picture it is shown over (AS_Track_SetSubtitleDisplayMode's modes).
struct SubtitleStream {
    std::vector<Subtitle> texts;
    uint16_t languageCode = 0xFFFF;
    int32_t displayMode = 1;
};

// Whether any of `subtitle` lies inside the picture of the project's TV system.
bool SubtitleShown(const ProjectModel& project, const Subtitle& subtitle);

// The subtitle tracks of `program` that hold at least one text shown inside the picture, in track
// order: each becomes one subpicture stream of the title (stream 0 first).
std::vector<SubtitleStream> SubtitleStreamsOf(const ProjectModel& project, const Program& program);

// Draws every text of `streams` with Pango into a picture of its rectangle (the layout's body,
// outline and background colour indexes into `program`'s colour table, their contrasts as opacity,
// no blending, so at most four colours), and multiplexes them with spumux into the program stream
// `title` (replaced when all went well; a partial stream is removed). Texts reach spumux only as
// pictures. Throws BuildFailure (AS_ERR_CANCELLED when a report answered true).
void MuxSubtitles(const ProjectModel& project, const Program& program,
                  const std::vector<SubtitleStream>& streams, const std::filesystem::path& title,
                  const BuildTarget& target, IBuildProgress& progress, double at);

} // namespace Velmora::AsEngine
