// The movie ball's path, computed once from its telling places: the corner of a square of side s about
// a centre (cx, cy) is (cx - s / 2, cy - s / 2) rounded half up.
#include "KidsMotion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Velmora::Kids {

namespace {

constexpr double kCentreX = 132.0;
constexpr double kCentreY = 338.0;
constexpr double kRestSide = 120.0;
constexpr double kPi = 3.14159265358979323846;

struct Shape {
    double cx;
    double cy;
    double side;
};

// The breath of entry n from 30 on: 60-entry cycles, swelling to 126 over the first half (entries
// 193-197 of the top page's cycle) and sinking to 115 over the second (221-229), 120 between halves.
double Breath(int n) {
    const int p = ((n - 181) % 60 + 60) % 60;
    if (p < 30) {
        return kRestSide + 6.0 * std::sin(kPi * (p + 1) / 30.0);
    }
    return kRestSide - 5.0 * std::sin(kPi * (p - 29) / 30.0);
}

double EaseOut(double t) {
    return std::sin(t * kPi / 2);
}

Shape ShapeAt(int n) {
    if (n <= 8) {
        // Up from below the stage to the top of the bounce.
        const double t = EaseOut((n - 1) / 7.0);
        return {kCentreX, 584.0 + (311.0 - 584.0) * t, 87.0 + (142.0 - 87.0) * t};
    }
    if (n <= 30) {
        // A damped bounce into the resting place.
        const double u = (n - 8) / 22.0;
        const double swing = std::cos(kPi * u * 2.5) * (1 - u) * (1 - u);
        return {kCentreX, kCentreY - 27.0 * swing, kRestSide + 22.0 * swing};
    }
    if (n <= 240) {
        return {kCentreX, kCentreY, Breath(n)};
    }
    if (n <= 260) {
        // Shrinking to side 65 about the centre (half a pixel up and left at the smallest).
        const double t = EaseOut((n - 240) / 20.0);
        return {kCentreX - 0.5 * t, kCentreY - 0.5 * t, kRestSide + (65.0 - kRestSide) * t};
    }
    // Growing back with a small overshoot that has died out by entry 305.
    const double u = (n - 260) / 45.0;
    const double grow = 1 - std::cos(kPi * u * 1.5) * (1 - u) * (1 - u);
    return {kCentreX - 0.5 * (1 - grow), kCentreY - 0.5 * (1 - grow), 65.0 + (kRestSide - 65.0) * grow};
}

std::array<PathEntry, kMovieEntries> MakePath() {
    std::array<PathEntry, kMovieEntries> path{};
    for (int n = 1; n <= kMovieEntries; ++n) {
        const Shape shape = ShapeAt(n);
        const int side = static_cast<int>(std::floor(shape.side + 0.5));
        path[static_cast<size_t>(n - 1)] = PathEntry{static_cast<int>(std::floor(shape.cx - side / 2.0 + 0.5)),
                                                     static_cast<int>(std::floor(shape.cy - side / 2.0 + 0.5)), side};
    }
    return path;
}

// --- The chapter balls ------------------------------------------------------------------------------

struct Key {
    double x;
    double y;
    double side;
};

// The resting places: entry 90 of the first set, entry 1 of the second.
constexpr PathEntry kRest[kBallPlaces] = {{67, 128, 152}, {231, 116, 129}, {432, 127, 134}, {83, 262, 134},
                                          {210, 252, 170}, {409, 245, 155}, {60, 138, 134},  {227, 124, 161},
                                          {433, 126, 136}, {96, 282, 156},  {258, 256, 123}, {408, 240, 151}};

// The rows the tables are known by, kept as they are whatever the curves give.
struct TellingRow {
    int place;
    int entry;
    PathEntry value;
};
constexpr TellingRow kTelling[] = {
    {1, 1, {273, 157, 46}},    {2, 1, {472, 166, 56}},     {3, 1, {122, 301, 56}},    {4, 1, {253, 294, 85}},
    {5, 1, {451, 287, 71}},
    {0, 1, {108, 169, 70}},    {0, 165, {-638, 245, 152}}, {0, 166, {-744, 89, 152}}, {0, 375, {14, 75, 258}},
    {0, 435, {-25, 1315, 72}}, {0, 480, {773, 245, 152}},  {0, 481, {667, 89, 152}},  {6, 30, {100, 178, 56}},
    {6, 31, {701, 101, 134}},  {6, 165, {737, 251, 134}},  {6, 285, {10, 88, 236}},   {6, 345, {-34, 1245, 56}},
    {6, 346, {-809, 101, 134}}, {6, 480, {-615, 251, 134}},
    // The swell before a ball leaves its page (first set entry 95, second set entry 5) and the small
    // balls it shrinks to (entries 120 and 30).
    {0, 95, {62, 124, 161}},    {1, 95, {227, 112, 137}},  {2, 95, {428, 123, 143}},  {3, 95, {79, 258, 143}},
    {4, 95, {206, 247, 179}},   {5, 95, {405, 241, 164}},  {6, 5, {56, 134, 143}},    {7, 5, {223, 120, 170}},
    {8, 5, {429, 122, 144}},    {9, 5, {92, 277, 165}},    {10, 5, {253, 252, 132}},  {11, 5, {403, 235, 160}},
    {0, 120, {108, 169, 70}},   {1, 120, {273, 157, 46}},  {2, 120, {472, 166, 56}},  {3, 120, {122, 301, 56}},
    {4, 120, {253, 294, 85}},   {5, 120, {451, 287, 71}},  {6, 30, {100, 178, 56}},   {7, 30, {268, 165, 80}},
    {8, 30, {473, 166, 56}},    {9, 30, {138, 324, 72}},   {10, 30, {297, 296, 44}},  {11, 30, {452, 284, 63}},
};

enum class Ease { inOut, in, arrive };

double Eased(Ease ease, double t) {
    switch (ease) {
    case Ease::in:
        return t * t;
    case Ease::arrive: {
        // Out with a small overshoot that settles on the place.
        constexpr double back = 1.2;
        const double u = t - 1;
        return 1 + u * u * ((back + 1) * u + back);
    }
    case Ease::inOut:
    default:
        return 0.5 - 0.5 * std::cos(kPi * t);
    }
}

PathEntry Rounded(const Key& key) {
    return PathEntry{static_cast<int>(std::floor(key.x + 0.5)), static_cast<int>(std::floor(key.y + 0.5)),
                     static_cast<int>(std::floor(key.side + 0.5))};
}

// Fills entries first to last (1-based) of `path` from `from` (the entry before first, or first itself
// when `fromFirst`) to `to` on entry last.
void Segment(std::vector<PathEntry>& path, int first, int last, const Key& from, const Key& to, Ease ease,
             bool fromFirst = false) {
    const int start = fromFirst ? first : first - 1;
    for (int n = first; n <= last; ++n) {
        const double t = Eased(ease, static_cast<double>(n - start) / (last - start));
        path[static_cast<size_t>(n - 1)] = Rounded(
            {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.side + (to.side - from.side) * t});
    }
}

// Playing a chapter: the chosen ball squashes to its smallest (value 5) and swells about its centre to
// its last place; every other ball hops to its highest (value 6), then falls below the stage to its
// last place. Per place, first set then second.
constexpr PathEntry kChosenSmall[kBallPlaces] = {{81, 143, 123}, {246, 131, 99}, {447, 141, 106}, {97, 276, 106},
                                                 {225, 267, 139}, {424, 260, 125}, {74, 152, 106}, {242, 139, 132},
                                                 {448, 140, 107}, {111, 297, 126}, {272, 270, 95}, {424, 255, 119}};
constexpr PathEntry kChosenLast[kBallPlaces] = {{14, 75, 258},  {179, 63, 234},  {382, 76, 236}, {32, 211, 236},
                                                {155, 197, 279}, {356, 192, 262}, {10, 88, 236},  {175, 72, 265},
                                                {382, 75, 238},  {42, 227, 264},  {207, 206, 224}, {351, 183, 264}};
constexpr PathEntry kOtherHigh[kBallPlaces] = {{73, 92, 158},   {230, 81, 134},  {421, 93, 140}, {88, 221, 140},
                                               {209, 207, 175}, {398, 203, 160}, {67, 103, 140}, {225, 89, 167},
                                               {421, 92, 141},  {101, 236, 162}, {255, 216, 129}, {396, 195, 156}};
constexpr PathEntry kOtherLast[kBallPlaces] = {{-25, 1315, 72}, {254, 1286, 48}, {598, 1226, 56}, {4, 1456, 56},
                                               {231, 1619, 90}, {580, 1561, 74}, {-34, 1245, 56}, {258, 1278, 82},
                                               {602, 1240, 57}, {22, 1646, 76}, {297, 1442, 44}, {590, 1680, 68}};

Key KeyOf(const PathEntry& entry) {
    return Key{static_cast<double>(entry.x), static_cast<double>(entry.y), static_cast<double>(entry.side)};
}

// The chosen ball over entries first to first + 119 and the others over second to second + 59.
void PlayPaths(std::vector<PathEntry>& path, int place, const Key& home, int chosen, int other) {
    Segment(path, chosen, chosen + 4, home, KeyOf(kChosenSmall[place]), Ease::inOut, true);
    Segment(path, chosen + 5, chosen + 114, KeyOf(kChosenSmall[place]), KeyOf(kChosenLast[place]), Ease::inOut);
    Segment(path, chosen + 115, chosen + 119, KeyOf(kChosenLast[place]), KeyOf(kChosenLast[place]), Ease::inOut);
    Segment(path, other, other + 5, home, KeyOf(kOtherHigh[place]), Ease::inOut, true);
    const Key high = KeyOf(kOtherHigh[place]);
    const Key last = KeyOf(kOtherLast[place]);
    // Falling faster and faster: the top passes the stage's bottom on value 28, halfway down.
    const double through = std::log((480.0 - high.y) / (last.y - high.y)) / std::log(22.0 / 54.0);
    for (int n = other + 6; n < other + 60; ++n) {
        const double t = static_cast<double>(n - (other + 5)) / 54;
        const double fall = std::pow(t, through);
        path[static_cast<size_t>(n - 1)] = Rounded(
            {high.x + (last.x - high.x) * t, high.y + (last.y - high.y) * fall, high.side + (last.side - high.side) * t});
    }
}

// The small balls: the first set's pop-up starts from them and its leaving ends on them, the second
// set's leaving ends on its own.
constexpr double kSmallSide[kBallPlaces] = {70, 46, 56, 56, 85, 71, 56, 80, 56, 72, 44, 63};
// The pop-up's spring: from the small ball the side overshoots its place's by 8 percent at entry 9 and
// swings about it with shrinking swings, resting from entry 35.
constexpr int kSpringPeak = 9;
constexpr int kSpringRest = 35;

// A ball leaving its page over entries first to first + 29: it swells by 6 percent to entry first + 4,
// then shrinks to the small ball, its centre kept.
void SwellAndShrink(std::vector<PathEntry>& path, int first, const Key& home, double smallSide) {
    for (int n = first; n < first + 30; ++n) {
        const int k = n - first;
        const double swell = home.side * 1.06;
        const double side = k <= 4 ? home.side + (swell - home.side) * Eased(Ease::inOut, k / 4.0)
                                   : swell + (smallSide - swell) * Eased(Ease::inOut, (k - 4) / 25.0);
        path[static_cast<size_t>(n - 1)] =
            Rounded({home.x + (home.side - side) / 2, home.y + (home.side - side) / 2, side});
    }
}

void PopUp(std::vector<PathEntry>& path, const Key& home, double smallSide) {
    const double amplitude = home.side - smallSide;
    const double decay = -std::log(0.08 * home.side / amplitude) / (kSpringPeak - 1);
    for (int n = 1; n <= 90; ++n) {
        double side = home.side;
        if (n < kSpringRest) {
            side -= amplitude * std::cos(kPi * (n - 1) / (kSpringPeak - 1)) * std::exp(-decay * (n - 1));
        }
        path[static_cast<size_t>(n - 1)] =
            Rounded({home.x + (home.side - side) / 2, home.y + (home.side - side) / 2, side});
    }
}

std::vector<PathEntry> MakeBallPath(int place) {
    const PathEntry& rest = kRest[place];
    const Key home{static_cast<double>(rest.x), static_cast<double>(rest.y), static_cast<double>(rest.side)};
    auto shifted = [&](double dx, double dy) { return Key{home.x + dx, home.y + dy, home.side}; };
    std::vector<PathEntry> path;
    if (place < kBallPlaces / 2) {
        path.resize(kFirstSetEntries);
        PopUp(path, home, kSmallSide[place]);
        SwellAndShrink(path, 91, home, kSmallSide[place]);
        Segment(path, 121, 165, home, shifted(-705, 117), Ease::in);
        Segment(path, 166, 255, shifted(-811, -39), home, Ease::arrive, true);
        PlayPaths(path, place, home, 256, 376);
        Segment(path, 436, 480, home, shifted(706, 117), Ease::in);
        Segment(path, 481, 570, shifted(600, -39), home, Ease::arrive, true);
    } else {
        path.resize(kSecondSetEntries);
        SwellAndShrink(path, 1, home, kSmallSide[place]);
        Segment(path, 31, 120, shifted(641, -37), home, Ease::arrive, true);
        Segment(path, 121, 165, home, shifted(677, 113), Ease::in);
        PlayPaths(path, place, home, 166, 286);
        Segment(path, 346, 435, shifted(-869, -37), home, Ease::arrive, true);
        Segment(path, 436, 480, home, shifted(-675, 113), Ease::in);
    }
    for (const TellingRow& row : kTelling) {
        if (row.place == place) {
            path[static_cast<size_t>(row.entry - 1)] = row.value;
        }
    }
    return path;
}

} // namespace

int BallPathEntries(int place) {
    return place < kBallPlaces / 2 ? kFirstSetEntries : kSecondSetEntries;
}

const PathEntry& BallPath(int place, int n) {
    static const std::array<std::vector<PathEntry>, kBallPlaces> paths = [] {
        std::array<std::vector<PathEntry>, kBallPlaces> made;
        for (int p = 0; p < kBallPlaces; ++p) {
            made[static_cast<size_t>(p)] = MakeBallPath(p);
        }
        return made;
    }();
    const std::vector<PathEntry>& path = paths[static_cast<size_t>(std::clamp(place, 0, kBallPlaces - 1))];
    return path[static_cast<size_t>(std::clamp(n, 1, static_cast<int>(path.size())) - 1)];
}

const PathEntry& MoviePath(int n) {
    static const std::array<PathEntry, kMovieEntries> path = MakePath();
    const int index = n < 1 ? 0 : n > kMovieEntries ? kMovieEntries - 1 : n - 1;
    return path[static_cast<size_t>(index)];
}

} // namespace Velmora::Kids
