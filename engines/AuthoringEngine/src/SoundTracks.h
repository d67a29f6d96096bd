// SoundTracks: a program's own audio tracks (a movie's separate sound, a slide show's music, a
// menu's background sound) rendered as AC-3 by the media engine and multiplexed into its title.
#pragma once

#include "EngineModel.h"
#include "IBuildBackend.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Velmora::AsEngine {

// The most sound streams a DVD title carries.
constexpr size_t kMaxSoundStreams = 8;
// The rate of each AC-3 stream the build makes.
constexpr uint32_t kSoundTrackBitRate = 192000;

// The audio tracks of `program` that hold segments, in track order, at most eight: each becomes one
// sound stream of the title (stream 0 first).
std::vector<const Track*> SoundTracksOf(const ProjectModel& project, const Program& program);

// Renders each of `tracks` (its segments in order and trimmed, cut at `length` seconds) as a
// 48 kHz stereo AC-3 stream and makes them the sound of the DVD program stream `title`, in place of
// the sound it had (its pictures are copied as they are). Polls `progress` for a stop. Throws
// BuildFailure (AS_ERR_CANCELLED when a report answered true; the title is then left as it was).
void ReplaceSound(const ProjectModel& project, const std::vector<const Track*>& tracks, double length,
                  const std::filesystem::path& title, IBuildProgress& progress, double from, double to);

// Makes the sound of the DVD program stream `title` `count` AC-3 streams (at least as many as
// `tracks`): the tracks rendered as ReplaceSound renders them, then, for a title without tracks, its
// own sound (kept when it is one AC-3 stream already, else rendered as AC-3 from the title itself),
// then silence for the rest. Every title of a title set so carries the sound streams the set
// declares. Throws as ReplaceSound.
void MatchSound(const ProjectModel& project, const std::vector<const Track*>& tracks, size_t count,
                double length, const std::filesystem::path& title, IBuildProgress& progress, double from,
                double to);

} // namespace Velmora::AsEngine
