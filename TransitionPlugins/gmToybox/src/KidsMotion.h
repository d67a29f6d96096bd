// The kids theme's built-in motion: the movie ball's path, one entry a frame, entries numbered from 1.
#pragma once

namespace Velmora::Kids {

struct PathEntry {
    int x; // the left-top corner on the stage
    int y;
    int side; // width and height
};

constexpr int kMovieEntries = 305;

// Entry `n` (1 to kMovieEntries) of the movie ball's path: it rises from below the stage with a bounce
// (entry 1 at 89, 541 side 87; entry 8 the top of the bounce at 61, 240 side 142) to its resting place
// (72, 278 side 120, reached again at entries 60, 90, 120, 150, 180, 240 and 305); from entry 30 it
// breathes between sides 115 and 126 about its centre (132, 338) in cycles of 60 entries (the top page
// plays 181 to 240); over 241-260 it shrinks to 99, 305 side 65 and over 261-305 grows back.
const PathEntry& MoviePath(int n);

} // namespace Velmora::Kids
