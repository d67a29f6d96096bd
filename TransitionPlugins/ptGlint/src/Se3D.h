// The fixed-point 3-D maths of the polygon kernels: vectors, 3 x 3 transforms with a translation,
// rotations in angle units (65536 per quarter turn), the camera with its perspective projection and
// the mapping of picture pixels into scene coordinates. Every product is the 16.16 one of SeMath.h.
#pragma once

#include "SeMath.h"

#include <cstdint>

namespace Velmora::Glint {

struct SeVec3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    SeVec3& operator+=(const SeVec3& other);
    SeVec3& operator-=(const SeVec3& other);
    friend SeVec3 operator+(SeVec3 a, const SeVec3& b) { return a += b; }
    friend SeVec3 operator-(SeVec3 a, const SeVec3& b) { return a -= b; }
    friend bool operator==(const SeVec3&, const SeVec3&) = default;
    // Every component times the 16.16 factor.
    SeVec3 Scaled(int32_t factor) const;
    // The sum of the three products.
    int32_t Dot(const SeVec3& other) const;
    // Unit length: the length from the components at 1/16 resolution, each component divided by it in
    // floating point; a zero length leaves the vector as it is.
    void Normalise();
};

// A 16.16 angle of `degrees` (truncated toward zero).
int32_t SeDegrees(double degrees);
// A 16.16 value of a double, truncated toward zero and kept within the 32-bit range.
int32_t SeFixedClamped(double value);
// A double truncated toward zero and kept within the 32-bit range; 0 for not a number.
int32_t SeTruncClamped(double value);

// p -> M p + t, M stored row by row.
class SeTransform {
public:
    SeTransform() { Reset(); }

    // The identity with no translation.
    void Reset();
    // M v, without the translation.
    SeVec3 Apply(const SeVec3& v) const;
    // M v + t.
    SeVec3 ApplyPoint(const SeVec3& v) const { return Apply(v) + translation; }
    // M = M M_other; the translation is left to the caller.
    void Compose(const SeTransform& other);
    // Each Set operation also zeroes the translation.
    void SetRotationZ(int32_t angle);
    // Rz(az) Ry(ay) Rx(ax).
    void SetRotation(int32_t ax, int32_t ay, int32_t az);
    void SetScale(int32_t sx, int32_t sy, int32_t sz);
    // The transform becomes R o T with R = Rz(az) Ry(ay) Rx(ax); nothing for whole turns.
    void Rotate(int32_t ax, int32_t ay, int32_t az);
    // The transform becomes R o T with R the turn by `angle` about the unit axis n; nothing for a whole
    // number of turns.
    void RotateAxis(const SeVec3& n, int32_t angle);

    int32_t m[9];
    SeVec3 translation;
};

// outer o inner: inner first, then outer.
SeTransform SeCompose(const SeTransform& outer, const SeTransform& inner);

// A vertex seen by the camera: its view-space position, texture position, depth factor and screen
// position.
struct SeViewVertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t u = 0;
    int32_t v = 0;
    double w = 1.0; // distance along the view axis over the camera's distance; larger is farther
    int32_t sx = 0;
    int32_t sy = 0;
};

struct SeCamera {
    int32_t width = 0;
    int32_t height = 0;
    SeVec3 position;
    int32_t nearDistance = 0;
    int32_t farDistance = 0;
    int32_t clipBound = 0; // W focal / H in 16.16, rounded up to a whole unit
    double focal = 1.0;

    void Init(const SeVec3& at, int32_t targetWidth, int32_t targetHeight, double focalFactor, int32_t far,
              int32_t near);
    // Fills the screen position and depth factor of a view-space vertex; false when the vertex is not
    // in front of the camera (z >= 0), which clipping at a positive near distance rules out.
    bool Project(SeViewVertex& vertex) const;
    // Picture pixels (16.16) to scene coordinates: x from -W f / H to W f / H, y from -1 (first row) to
    // +1 (last row).
    int32_t SceneX(int32_t x) const;
    int32_t SceneY(int32_t y) const;
};

} // namespace Velmora::Glint
