// A 4x4 matrix acting on column vectors, its rows held as ARVector4f; exchanged with GL in column
// order (element a[4c + r] of GL's array is m[r][c]).
#pragma once

#include "ptScene3DEngine/ARVector3f.h"
#include "ptScene3DEngine/ARVector4f.h"

#include <array>

namespace Velmora {

class ARMatrix44f : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARMatrix44f");

    // The identity.
    ARMatrix44f();
    // columnMajor: m[r][c] = a[4c + r] (GL's order); else m[r][c] = a[4r + c].
    ARMatrix44f(const float a[16], bool columnMajor);
    // The sixteen elements in row order, m00, m01, ... m33.
    ARMatrix44f(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    ARMatrix44f(const ARMatrix44f& other) = default;
    ARMatrix44f& operator=(const ARMatrix44f& other);

    int GetTypeId() const override { return kTypeId; }
    // Four lines "%f, %f, %f, %f", newlines after the first three only.
    ARString* ToString() override;

    float Get(int r, int c) const { return rows_[r][c]; }
    void Set(int r, int c, float value) { rows_[r][c] = value; }
    const ARVector4f& Row(int r) const { return rows_[r]; }

    // out[4c + r] = m[r][c], as glLoadMatrixf and glMultMatrixf take it.
    void ToColumnMajor(float out[16]) const;
    // M v.
    ARVector4f Transform(const ARVector4f& v) const;
    // The length of M v, w included.
    static float TransformedLength(const ARMatrix44f& m, const ARVector4f& v);
    // A copy of p when m33 is 0; else m33 times the affine image of p (rows 0 to 2).
    ARVector3f TransformPoint(const ARVector3f& p) const;

private:
    std::array<ARVector4f, 4> rows_;
};

} // namespace Velmora
