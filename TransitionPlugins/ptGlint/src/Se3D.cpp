// The fixed-point 3-D maths.
#include "Se3D.h"

#include <cmath>
#include <limits>

namespace Velmora::Glint {

namespace {

// Supplies 16.16 vectors, row-major transforms and a pinhole camera to the polygon kernels.
// Rotations are built as 3 x 3 matrices and multiplied on from the left, and SeCompose chains
// whole transforms with their translations. The camera maps picture pixels into scene units and
// projects view-space vertices back to pixels; it needs Init first, since with a zero height the
// scene mappings return 0. Conversions from double end in SeTruncClamped, so out-of-range results
// saturate, whereas vector sums wrap.
constexpr int32_t kIdentity[9] = {kOne, 0, 0, 0, kOne, 0, 0, 0, kOne};

// The mask works because a full turn is a power of two, 262144 units, and it holds for negative
// angles too: -262144 also gives 0. Callers use it to skip the matrix work, which leaves the
// existing values free of rounding.
bool WholeTurn(int32_t angle) {
    return (angle & (kFullTurn - 1)) == 0;
}

// Rz(az) Ry(ay) Rx(ax), the products grouped as the kernels' frames fix them.
void RotationMatrix(int32_t ax, int32_t ay, int32_t az, int32_t* m) {
    const int32_t sx = SeSin(ax), cx = SeCos(ax);
    const int32_t sy = SeSin(ay), cy = SeCos(ay);
    const int32_t sz = SeSin(az), cz = SeCos(az);
    m[0] = SeMul(cy, cz);
    m[1] = SeMul(SeMul(sx, cz), sy) - SeMul(cx, sz);
    m[2] = SeMul(SeMul(cx, cz), sy) + SeMul(sx, sz);
    m[3] = SeMul(cy, sz);
    m[4] = SeMul(SeMul(sx, sz), sy) + SeMul(cx, cz);
    m[5] = SeMul(SeMul(cx, sz), sy) - SeMul(sx, cz);
    m[6] = -sy;
    m[7] = SeMul(sx, cy);
    m[8] = SeMul(cx, cy);
}

// out = a b, 3 x 3.
void Multiply(const int32_t* a, const int32_t* b, int32_t* out) {
    // The product is gathered apart from the output because callers pass the same matrix as input
    // and output. Writing straight to out would overwrite entries that later sums still read.
    int32_t result[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result[3 * r + c] =
                SeMul(a[3 * r], b[c]) + SeMul(a[3 * r + 1], b[3 + c]) + SeMul(a[3 * r + 2], b[6 + c]);
        }
    }
    for (int i = 0; i < 9; ++i) {
        out[i] = result[i];
    }
}

SeVec3 MultiplyVector(const int32_t* m, const SeVec3& v) {
    return {SeMul(m[0], v.x) + SeMul(m[1], v.y) + SeMul(m[2], v.z),
            SeMul(m[3], v.x) + SeMul(m[4], v.y) + SeMul(m[5], v.z),
            SeMul(m[6], v.x) + SeMul(m[7], v.y) + SeMul(m[8], v.z)};
}

} // namespace

SeVec3& SeVec3::operator+=(const SeVec3& other) {
    // The sum is taken unsigned, so an overflow wraps around instead of being undefined behaviour.
    x = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(other.x));
    y = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(other.y));
    z = static_cast<int32_t>(static_cast<uint32_t>(z) + static_cast<uint32_t>(other.z));
    return *this;
}

SeVec3& SeVec3::operator-=(const SeVec3& other) {
    x = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(other.x));
    y = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(other.y));
    z = static_cast<int32_t>(static_cast<uint32_t>(z) - static_cast<uint32_t>(other.z));
    return *this;
}

SeVec3 SeVec3::Scaled(int32_t factor) const {
    return {SeMul(x, factor), SeMul(y, factor), SeMul(z, factor)};
}

int32_t SeVec3::Dot(const SeVec3& other) const {
    return static_cast<int32_t>(static_cast<uint32_t>(SeMul(x, other.x)) + static_cast<uint32_t>(SeMul(y, other.y)) +
                                static_cast<uint32_t>(SeMul(z, other.z)));
}

void SeVec3::Normalise() {
    // Dropping 12 bits leaves 1/16 units, whose squares fit easily in 64 bits; the factor 4096
    // restores the scale afterwards. For (3, 4, 0) the parts are 48 and 64, the root is 80 and the
    // result is (0.6, 0.8, 0). Components that are all from 0 to just under 1/16 count as zero
    // length.
    const int64_t sx = x >> 12;
    const int64_t sy = y >> 12;
    const int64_t sz = z >> 12;
    const int64_t sum = sx * sx + sy * sy + sz * sz;
    if (sum == 0) {
        return;
    }
    const double length = std::sqrt(static_cast<double>(sum)) * 4096.0;
    x = SeFixedClamped(x / length);
    y = SeFixedClamped(y / length);
    z = SeFixedClamped(z / length);
}

int32_t SeDegrees(double degrees) {
    return SeTruncClamped(degrees * kUnitsPerDegree);
}

int32_t SeFixedClamped(double value) {
    return SeTruncClamped(value * 65536.0);
}

int32_t SeTruncClamped(double scaled) {
    // The negated test also catches a value that is not a number, since every ordered comparison
    // with it is false. The range has to be checked before the cast, because casting an
    // out-of-range double is undefined. SeFixedClamped(40000.0) therefore yields 2147483647.
    if (!(scaled > -2147483648.0)) {
        return scaled < 0.0 ? std::numeric_limits<int32_t>::min() : 0; // the least, or not a number
    }
    if (scaled >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(scaled);
}

void SeTransform::Reset() {
    for (int i = 0; i < 9; ++i) {
        m[i] = kIdentity[i];
    }
    translation = {};
}

SeVec3 SeTransform::Apply(const SeVec3& v) const {
    return MultiplyVector(m, v);
}

void SeTransform::Compose(const SeTransform& other) {
    Multiply(m, other.m, m);
}

void SeTransform::SetRotationZ(int32_t angle) {
    Reset();
    if (WholeTurn(angle)) {
        return;
    }
    // A quarter turn has c = 0 and s = 1, which takes (0, 1, 0) to (-1, 0, 0).
    const int32_t s = SeSin(angle);
    const int32_t c = SeCos(angle);
    m[0] = c;
    m[1] = -s;
    m[3] = s;
    m[4] = c;
}

void SeTransform::SetRotation(int32_t ax, int32_t ay, int32_t az) {
    Reset();
    if (WholeTurn(ax) && WholeTurn(ay) && WholeTurn(az)) {
        return;
    }
    RotationMatrix(ax, ay, az, m);
}

void SeTransform::SetScale(int32_t sx, int32_t sy, int32_t sz) {
    Reset();
    m[0] = sx;
    m[4] = sy;
    m[8] = sz;
}

void SeTransform::Rotate(int32_t ax, int32_t ay, int32_t az) {
    if (WholeTurn(ax) && WholeTurn(ay) && WholeTurn(az)) {
        return;
    }
    int32_t r[9];
    RotationMatrix(ax, ay, az, r);
    // The rotation goes on the left of the matrix and is applied to the translation as well, so
    // the object swings about the origin. To turn it about its own centre, the caller must first
    // translate that centre to the origin.
    Multiply(r, m, m);
    translation = MultiplyVector(r, translation);
}

void SeTransform::RotateAxis(const SeVec3& n, int32_t angle) {
    if (WholeTurn(angle)) {
        return;
    }
    const int32_t c = SeCos(angle);
    const int32_t s = SeSin(angle);
    // This is Rodrigues' formula with g = 1 - cos. It gives a pure rotation only for a unit axis,
    // as n is not normalised here. A quarter turn about (0, 1, 0) takes (1, 0, 0) to (0, 0, -1).
    const int32_t g = kOne - c;
    const int32_t x = n.x, y = n.y, z = n.z;
    const int32_t r[9] = {
        SeMul(SeMul(g, x), x) + c,           SeMul(SeMul(g, y), x) - SeMul(s, z), SeMul(SeMul(g, x), z) + SeMul(s, y),
        SeMul(SeMul(g, y), x) + SeMul(s, z), SeMul(SeMul(g, y), y) + c,           SeMul(SeMul(g, z), y) - SeMul(s, x),
        SeMul(SeMul(g, x), z) - SeMul(s, y), SeMul(SeMul(g, z), y) + SeMul(s, x), SeMul(SeMul(g, z), z) + c};
    Multiply(r, m, m);
    translation = MultiplyVector(r, translation);
}

SeTransform SeCompose(const SeTransform& outer, const SeTransform& inner) {
    SeTransform result;
    Multiply(outer.m, inner.m, result.m);
    // The inner offset passes through the outer matrix before the outer offset is added: Mo (Mi p
    // + ti) + to.
    result.translation = outer.Apply(inner.translation) + outer.translation;
    return result;
}

void SeCamera::Init(const SeVec3& at, int32_t targetWidth, int32_t targetHeight, double focalFactor, int32_t far,
                    int32_t near) {
    position = at;
    width = targetWidth;
    height = targetHeight;
    focal = focalFactor;
    farDistance = far;
    nearDistance = near;
    // A target without height or a focal factor that is not finite gives a bound of 0. For 1920 by
    // 1080 and focal 1, 1.78 is rounded up to 2. Note that the parameters take far before near.
    const double bound = targetHeight > 0 ? static_cast<double>(targetWidth) * focalFactor / targetHeight : 0.0;
    clipBound = SeFixedClamped(std::isfinite(bound) ? std::ceil(bound) : 0.0);
}

bool SeCamera::Project(SeViewVertex& vertex) const {
    if (vertex.z >= 0 || focal == 0.0 || !std::isfinite(focal)) {
        return false;
    }
    const double x = vertex.x / 65536.0;
    const double y = vertex.y / 65536.0;
    const double z = vertex.z / 65536.0;
    // The scale is the camera's distance over the vertex's depth. At a depth equal to that
    // distance it is 1, and the formulas below exactly reverse SceneX and SceneY; twice as deep
    // gives 0.5 and w = 2. A camera at z <= 0 fails the test, and the vertex stays unchanged.
    const double s = -(position.z / 65536.0) / z;
    if (!(s > 0.0)) {
        return false;
    }
    vertex.sx = SeFixedClamped((width + s * height * x / focal) / 2.0);
    vertex.sy = SeFixedClamped(height * (1.0 + s * y) / 2.0);
    vertex.w = 1.0 / s;
    return true;
}

int32_t SeCamera::SceneX(int32_t x) const {
    // At 1920 by 1080 and focal 1, pixel 0 maps to -1.78, 960 to 0 and 1920 to 1.78. Dividing by
    // the height on both axes keeps pixels square when focal is 1.
    return height > 0 ? SeFixedClamped((2.0 * (x / 65536.0) - width) / height * focal) : 0;
}

int32_t SeCamera::SceneY(int32_t y) const {
    return height > 0 ? SeFixedClamped(2.0 * (y / 65536.0) / height - 1.0) : 0;
}

} // namespace Velmora::Glint
