// TitleRender: a movie's video track as one DVD program stream, copied or encoded by the media engine.
#pragma once

#include "EngineModel.h"
#include "IBuildBackend.h"

#include "MediaEngine/QivRenderRequest.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace Velmora {
class LXmlFileWriter;
class QivTimeline;
class QivTrack;
} // namespace Velmora

namespace Velmora::AsEngine {

// What an encoded title carries: MPEG-2 video at this average, AC-3 sound at this rate.
constexpr uint32_t kEncodedVideoBitRate = 6000000;
constexpr uint32_t kEncodedVideoPeakBitRate = 8000000;
constexpr uint32_t kEncodedAudioBitRate = 224000;

// How often a build step that waits on a render or a child program asks its progress whether to stop.
constexpr uint32_t kPollMs = 100;

// Removes the file `path` at the end of the scope unless `keep` was set (or it is gone already).
struct RemoveUnlessKept {
    explicit RemoveUnlessKept(std::filesystem::path file) : path(std::move(file)) {}
    RemoveUnlessKept(const RemoveUnlessKept&) = delete;
    RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;
    ~RemoveUnlessKept() {
        std::error_code ignored;
        if (!keep) {
            std::filesystem::remove(path, ignored);
        }
    }
    std::filesystem::path path;
    bool keep = false;
};

// Why a build step failed: the engine code and what the message adds (a file name, a program).
struct BuildFailure {
    AS_Error code;
    std::u16string detail;
};

// Writes the document of `w` (its open elements closed) to `path` and drops it: a working file of a
// build's private folder, which a crash leaves to be removed, so written without a save's wait for
// the disk. Throws BuildFailure AS_ERR_WRITE_FAILED naming the file when it cannot be written.
void WriteWorkingXml(LXmlFileWriter& w, const std::filesystem::path& path);

// Renders the segments of `movie`'s video track, in order and trimmed, into the DVD program stream
// `output` (TV system `tv`: 1 NTSC, 2 PAL). The packets are copied when every segment is a legal
// MPEG-2 program stream or MPEG-2 video stream used whole (its cuts are then the file's own GOP
// bounds); otherwise the
// pictures are encoded as MPEG-2 video of 720 wide with AC-3 sound. Polls `progress` (with no
// state text) while it renders. Throws BuildFailure: AS_ERR_CANCELLED when a report answered true
// (the render is stopped and its output removed), AS_ERR_FILE_NOT_FOUND naming a missing source,
// AS_ERR_WRITE_FAILED for a failed render.
void RenderMovieTitle(const ProjectModel& project, const Movie& movie, const std::u16string& output,
                      IBuildProgress& progress, double progressFrom, double progressTo);

// The file of a movie whose pictures are one legal MPEG-2 program stream used whole, which the
// navigation builder can read as it is; empty otherwise.
std::u16string WholeProgramStreamSource(const ProjectModel& project, const Movie& movie);

// Renders `length` seconds of `background` from `offset` into the DVD program stream `output` as a
// menu's background: always encoded (MPEG-2, the project's TV system, silent AC-3 sound: a menu
// sounds its own audio track only); a movie shorter than the length holds its last picture, a still
// is shown for the whole length. Progress and failures as RenderMovieTitle.
void RenderMenuBackground(const ProjectModel& project, const Stream& background, double offset, double length,
                          const std::u16string& output, IBuildProgress& progress, double progressFrom,
                          double progressTo);

// Whether `program` is a movie whose pictures are 16:9 (those of its first source).
bool IsWideMovie(const ProjectModel& project, const Program& program);

// The request of an encoded DVD program stream at `output`: MPEG-2 video of 720 wide in the
// project's TV system, 16:9 when `wide`, AC-3 sound.
QivRenderRequest EncodeRequest(const ProjectModel& project, bool wide, const std::u16string& output);

// A timeline of one group of `kind` with one track, which `clips` is given.
std::shared_ptr<QivTimeline> OneTrackTimeline(int kind, std::shared_ptr<QivTrack>& clips);

// Renders `timeline` by `request` into `output`, polling `progress` as RenderMovieTitle does; the
// same failures.
void RenderTimeline(QivTimeline& timeline, const QivRenderRequest& request, const std::u16string& output,
                    IBuildProgress& progress, double from, double to);

// The frames per second of the project's TV system.
inline double ProjectFramesPerSecond(const ProjectModel& project) {
    return project.tv == 2 ? 25.0 : 30000.0 / 1001.0;
}

} // namespace Velmora::AsEngine
