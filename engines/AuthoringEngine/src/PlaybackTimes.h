// PlaybackTimes: the playing times of a built DVD-Video folder's program chains and cells, made what a
// player shows. dvdauthor writes an NTSC time as a count of frames split thirty to the second, so a
// 30-minute title reads 29:58.2 in every player; this pass rewrites each such time as the hours,
// minutes and seconds the frames last at 29.97 frames a second, with the frames of the part second.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Velmora::AsEngine {

// A DVD playing time: hours, minutes, seconds in BCD, then the frames in BCD below the frame-rate
// flag (bits 7 and 6: 3 for 29.97, 1 for 25).
struct DvdTime {
    uint8_t hour = 0, minute = 0, second = 0, frames = 0;
};

// The time that `frameCount` NTSC frames (29.97 a second) last, as a player reads it: whole hours,
// minutes and seconds of that length, and the frames of the rest rounded to the nearest (a rest
// that rounds to a whole second carries into the seconds).
DvdTime NtscTimeOfFrames(uint64_t frameCount);

// Rewrites, in the information file `ifo` (a video manager's or a title set's, in memory), every
// NTSC playing time of its program chains (first play, menus, titles) and of their cells from the
// frame count dvdauthor wrote into NtscTimeOfFrames's time; times of other rates are left as they
// are. A chain named twice is rewritten once. False when the file is not one it can read (nothing
// is then changed).
bool FixPlaybackTimes(std::vector<uint8_t>& ifo);

// FixPlaybackTimes over every information file of `videoTs` and its backup copy. Throws
// BuildFailure (AS_ERR_WRITE_FAILED) naming a file that cannot be read, understood or written.
void FixFolderPlaybackTimes(const std::filesystem::path& videoTs);

} // namespace Velmora::AsEngine
