/*
 * Builds, converts, prints and applies 4x4, 3x4 and 3x3 float matrices that are stored by rows and
 * multiply column vectors. Arrays in GL's column-major order are rearranged into rows on the way
 * in, and ToColumnMajor does the reverse on the way out. A transform takes the dot product of each
 * row with the vector, so in the 4x4 and 3x4 forms the translation sits in the fourth component of
 * the first three rows. The 3x3 code works by element through Get and Set, and Invert relies on
 * Determinant to decide whether there is an inverse to store. The ToString methods format the rows
 * with FormatText and keep the result as the object's text.
 */
#include "ptScene3DEngine/ARMatrix33f.h"
#include "ptScene3DEngine/ARMatrix34f.h"
#include "ptScene3DEngine/ARMatrix44f.h"

#include "TextForm.h"

#include <cmath>
#include <string>

namespace Velmora {
namespace {

// The caller passes the line ending, so the 4x4 form can leave out the newline after its last row.
std::string RowLine(const ARVector4f& row, const char* end) {
    return FormatText("%f, %f, %f, %f%s", static_cast<double>(row.x), static_cast<double>(row.y),
                      static_cast<double>(row.z), static_cast<double>(row.w), end);
}

} // namespace

ARMatrix44f::ARMatrix44f()
    : rows_{ARVector4f(1, 0, 0, 0), ARVector4f(0, 1, 0, 0), ARVector4f(0, 0, 1, 0), ARVector4f(0, 0, 0, 1)} {}

ARMatrix44f::ARMatrix44f(const float a[16], bool columnMajor) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // With columnMajor, a[12] lands in rows_[0][3], the x translation; without it, that
            // element comes from a[3].
            rows_[r][c] = columnMajor ? a[4 * c + r] : a[4 * r + c];
        }
    }
}

ARMatrix44f::ARMatrix44f(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                         float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                         float m32, float m33)
    : rows_{ARVector4f(m00, m01, m02, m03), ARVector4f(m10, m11, m12, m13), ARVector4f(m20, m21, m22, m23),
            ARVector4f(m30, m31, m32, m33)} {}

// Takes over the numbers only: the target keeps the text of its last ToString until ToString runs
// again.
ARMatrix44f& ARMatrix44f::operator=(const ARMatrix44f& other) {
    if (this != &other) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                rows_[r][c] = other.rows_[r][c];
            }
        }
    }
    return *this;
}

ARString* ARMatrix44f::ToString() {
    return SetText(
        (RowLine(rows_[0], "\n") + RowLine(rows_[1], "\n") + RowLine(rows_[2], "\n") + RowLine(rows_[3], ""))
            .c_str());
}

void ARMatrix44f::ToColumnMajor(float out[16]) const {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Mirrors the columnMajor branch of the constructor: rows_[1][3], the y translation,
            // goes to out[13].
            out[4 * c + r] = rows_[r][c];
        }
    }
}

// The translation column is weighted by v.w: 1 moves a point, 0 leaves a direction unmoved.
ARVector4f ARMatrix44f::Transform(const ARVector4f& v) const {
    ARVector4f result;
    for (int r = 0; r < 4; ++r) {
        result[r] = rows_[r].x * v.x + rows_[r].y * v.y + rows_[r].z * v.z + rows_[r].w * v.w;
    }
    return result;
}

// The length includes w: under the identity, (3, 4, 0, 0) gives 5 but (3, 4, 0, 1) gives the root
// of 26.
float ARMatrix44f::TransformedLength(const ARMatrix44f& m, const ARVector4f& v) {
    const ARVector4f t = m.Transform(v);
    return std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z + t.w * t.w);
}

ARVector3f ARMatrix44f::TransformPoint(const ARVector3f& p) const {
    const float m33 = rows_[3].w;
    if (m33 == 0.0f) {
        return ARVector3f(p.x, p.y, p.z);
    }
    float out[3];
    for (int r = 0; r < 3; ++r) {
        out[r] = m33 * (rows_[r].x * p.x + rows_[r].y * p.y + rows_[r].z * p.z + rows_[r].w);
    }
    return ARVector3f(out[0], out[1], out[2]);
}

ARMatrix34f::ARMatrix34f() : rows_{ARVector4f(1, 0, 0, 0), ARVector4f(0, 1, 0, 0), ARVector4f(0, 0, 1, 0)} {}

ARMatrix34f ARMatrix34f::FromColumnMajor(const float a[16]) {
    ARMatrix34f m;
    // a[3], a[7], a[11] and a[15] are dropped: this class has no fourth row and acts as if it were
    // 0, 0, 0, 1.
    m.Set(a[0], a[4], a[8], a[12], a[1], a[5], a[9], a[13], a[2], a[6], a[10], a[14]);
    return m;
}

ARString* ARMatrix34f::ToString() {
    return SetText((RowLine(rows_[0], "\n") + RowLine(rows_[1], "\n") + RowLine(rows_[2], "\n")).c_str());
}

void ARMatrix34f::Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                      float m20, float m21, float m22, float m23) {
    rows_[0] = ARVector4f(m00, m01, m02, m03);
    rows_[1] = ARVector4f(m10, m11, m12, m13);
    rows_[2] = ARVector4f(m20, m21, m22, m23);
}

// The translation is scaled along with the rest, so TransformPoint afterwards gives s times its
// former result.
void ARMatrix34f::Scale(float s) {
    for (ARVector4f& row : rows_) {
        row = ARVector4f(row.x * s, row.y * s, row.z * s, row.w * s);
    }
}

ARVector3f ARMatrix34f::TransformPoint(const ARVector3f& p) const {
    float out[3];
    for (int r = 0; r < 3; ++r) {
        out[r] = rows_[r].x * p.x + rows_[r].y * p.y + rows_[r].z * p.z + rows_[r].w;
    }
    return ARVector3f(out[0], out[1], out[2]);
}

ARMatrix33f::ARMatrix33f() : rows_{ARVector3f(1, 0, 0), ARVector3f(0, 1, 0), ARVector3f(0, 0, 1)} {}

ARMatrix33f ARMatrix33f::FromColumnMajor(const float a[16]) {
    ARMatrix33f m;
    for (int r = 0; r < 3; ++r) {
        // Takes the upper left 3x3 part; the translation in a[12] to a[14] is left out.
        m.rows_[r] = ARVector3f(a[r], a[4 + r], a[8 + r]);
    }
    return m;
}

ARString* ARMatrix33f::ToString() {
    std::string text;
    for (const ARVector3f& row : rows_) {
        text += FormatText("%f, %f, %f\n", static_cast<double>(row.x), static_cast<double>(row.y),
                           static_cast<double>(row.z));
    }
    return SetText(text.c_str());
}

// r must be 0 to 2, as it indexes rows_ unchecked; a c other than 0 or 1 reads z.
float ARMatrix33f::Get(int r, int c) const {
    const ARVector3f& row = rows_[r];
    return c == 0 ? row.x : c == 1 ? row.y : row.z;
}

// Picks the component as Get does, so a c other than 0 or 1 writes z.
void ARMatrix33f::Set(int r, int c, float value) {
    ARVector3f& row = rows_[r];
    (c == 0 ? row.x : c == 1 ? row.y : row.z) = value;
}

ARVector3f ARMatrix33f::Transform(const ARVector3f& v) const {
    float out[3];
    for (int r = 0; r < 3; ++r) {
        out[r] = rows_[r].x * v.x + rows_[r].y * v.y + rows_[r].z * v.z;
    }
    return ARVector3f(out[0], out[1], out[2]);
}

bool ARMatrix33f::IsIdentity() const {
    return rows_[0] == ARVector3f(1, 0, 0) && rows_[1] == ARVector3f(0, 1, 0) &&
           rows_[2] == ARVector3f(0, 0, 1);
}

// Sums the six signed products of the rule of Sarrus; a diagonal of 2, 3, 4 gives 24.
float ARMatrix33f::Determinant() const {
    if (IsIdentity()) {
        return 1.0f;
    }
    const auto m = [this](int r, int c) { return Get(r, c); };
    return m(0, 1) * m(1, 2) * m(2, 0) + m(0, 0) * m(1, 1) * m(2, 2) + m(1, 0) * m(2, 1) * m(0, 2) -
           m(1, 1) * m(2, 0) * m(0, 2) - m(0, 1) * m(1, 0) * m(2, 2) - m(0, 0) * m(2, 1) * m(1, 2);
}

void ARMatrix33f::Invert() {
    if (IsIdentity()) {
        return;
    }
    const float d = Determinant();
    // A singular matrix stays as it was, and the caller is not told; check Determinant first where
    // that matters.
    if (d == 0.0f) {
        return;
    }
    float m[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] = Get(r, c);
        }
    }
    // Each element is the cofactor of the transposed position divided by d. For a diagonal of 2,
    // 4, 5, d is 40 and the first element is 4 * 5 / 40 = 0.5.
    const float inverse[3][3] = {
        {(m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d,
         (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d},
        {(m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d,
         (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d},
        {(m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d,
         (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d}};
    for (int r = 0; r < 3; ++r) {
        rows_[r] = ARVector3f(inverse[r][0], inverse[r][1], inverse[r][2]);
    }
}

void ARMatrix33f::Transpose() {
    if (IsIdentity()) {
        return;
    }
    for (int r = 0; r < 3; ++r) {
        // Starting at r + 1 visits each pair above the diagonal once; starting at 0 would swap
        // each pair twice and undo the transpose.
        for (int c = r + 1; c < 3; ++c) {
            const float value = Get(r, c);
            Set(r, c, Get(c, r));
            Set(c, r, value);
        }
    }
}

} // namespace Velmora
