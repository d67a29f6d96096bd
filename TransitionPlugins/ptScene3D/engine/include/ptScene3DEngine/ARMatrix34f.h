// A 3x4 affine transform: columns 0 to 2 the linear part, column 3 the translation; rows held as
// ARVector4f.
#pragma once

#include "ptScene3DEngine/ARVector3f.h"
#include "ptScene3DEngine/ARVector4f.h"

#include <array>

namespace Velmora {

class ARMatrix34f : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARMatrix34f");

    // The identity.
    ARMatrix34f();
    // The first three rows of GL's column-ordered 4x4 `a`: rows (a[r], a[4 + r], a[8 + r], a[12 + r]).
    static ARMatrix34f FromColumnMajor(const float a[16]);

    int GetTypeId() const override { return kTypeId; }
    // Three lines "%f, %f, %f, %f\n".
    ARString* ToString() override;

    float Get(int r, int c) const { return rows_[r][c]; }
    // The twelve elements in row order, m00, m01, ... m23.
    void Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23);
    // Every element times s.
    void Scale(float s);
    // M[., 0..2] p + M[., 3].
    ARVector3f TransformPoint(const ARVector3f& p) const;

private:
    std::array<ARVector4f, 3> rows_;
};

} // namespace Velmora
