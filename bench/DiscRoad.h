// DiscRoad: the two roads to a disc of a clip that bench_disc_tour and bench_disc_memory compare, each
// a run of whole programs - the disc tour (examples/disc_tour), and the plain pipeline a Linux user's
// front end runs (the FFmpeg program, spumux, dvdauthor, genisoimage).
#pragma once

#include "BenchSupport.h"

#include <filesystem>
#include <string>

namespace Bench {

// The 60-second DV clip in `folder`, with the temporary folder of the programs started from now on
// below it (not Isolate: the tours find their work folders, and what they keep, in their home).
std::string DiscRoadClip(const std::filesystem::path& folder, const char* program);

// What a road took: its programs' wall and CPU times added, the largest peak memory.
Times Add(const Times& a, const Times& b);

// One disc tour (the program `tour`) of `clip` into `out` with `home` as its home folder and the
// settings kept there (written on first use: the installed themes are the pack in `themes`, the
// engine's style set empty); its log goes to `folder`/tour.log. Abandons when it made no title or
// no disc image.
Times DiscTour(const std::filesystem::path& tour, const std::filesystem::path& themes,
               const std::filesystem::path& folder, const std::string& clip, const std::filesystem::path& home,
               const std::filesystem::path& out, const char* program);

// How the plain pipeline's FFmpeg program encodes the title: as the tour encodes (MPEG-2 at 8000 kb/s,
// groups of 15 with two B pictures, interlaced bottom field first, AC-3 at 192 kb/s), or at the DVD
// target's own settings.
enum class Encode { AsTheTour, TargetDefaults };

// The plain pipeline on `clip` in `out`: the title by the FFmpeg program; a one-button still menu as
// a front end makes it (its picture and its button's highlight drawn by the FFmpeg program, the
// picture made a second of MPEG-2 with silent sound, the highlight multiplexed in by spumux); the
// title set with the menu and the title and the table of contents by dvdauthor; the disc image by
// genisoimage. Its logs go to `folder`/reference.log. Abandons when it made no title, no menu or no
// disc image.
Times DiscPipeline(const std::filesystem::path& folder, const std::string& clip, const std::filesystem::path& out,
                   Encode encode, const char* program);

} // namespace Bench
