// The movie ball's path, computed once from its telling places: the corner of a square of side s about
// a centre (cx, cy) is (cx - s / 2, cy - s / 2) rounded half up.
#include "KidsMotion.h"

#include <array>
#include <cmath>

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

} // namespace

const PathEntry& MoviePath(int n) {
    static const std::array<PathEntry, kMovieEntries> path = MakePath();
    const int index = n < 1 ? 0 : n > kMovieEntries ? kMovieEntries - 1 : n - 1;
    return path[static_cast<size_t>(index)];
}

} // namespace Velmora::Kids
