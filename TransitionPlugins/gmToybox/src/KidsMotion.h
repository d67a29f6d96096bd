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

// The chapter balls' paths: six places a set, the first set (places 0-5, the odd pages' layout) of
// kFirstSetEntries entries, the second (places 6-11, the even pages') of kSecondSetEntries.
constexpr int kBallPlaces = 12;
constexpr int kFirstSetEntries = 570;
constexpr int kSecondSetEntries = 480;
// The number of entries of place `place`'s path.
int BallPathEntries(int place);
// Entry `n` (1 to BallPathEntries) of place `place`'s path (n is held to the path). The first set: 1-90
// grows from a small ball about the place's centre into the place with a spring (8 percent over at
// entry 9, at rest from 35), 90 the resting place, 91-120 back
// to the small ball (swelling by 6 percent first), 121-165 out of the stage to the left, 166-255 in from beyond the left edge, 256-375
// the chosen ball squashes and then swells about its centre to about 1.7 times its side, 376-435 the
// others hop, shrink and fall below the stage, 436-480 out to the right, 481-570 in from beyond the right edge. The second: 1 the resting
// place, 1-30 to a small ball (swelling first), 31-120 in from beyond the right edge, 121-165 out to the right, 166-285
// the chosen ball swells, 286-345 the others fall, 346-435 in from beyond
// the left edge, 436-480 out to the left.
const PathEntry& BallPath(int place, int n);

} // namespace Velmora::Kids
