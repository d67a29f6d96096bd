// A 3x3 matrix, the normal matrix of the mesh drawing; rows held as ARVector3f.
#pragma once

#include "ptScene3DEngine/ARVector3f.h"

#include <array>

namespace Velmora {

class ARMatrix33f : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARMatrix33f");

    // The identity.
    ARMatrix33f();
    // The upper-left 3x3 of GL's column-ordered 4x4 `a`: rows (a[r], a[4 + r], a[8 + r]).
    static ARMatrix33f FromColumnMajor(const float a[16]);

    int GetTypeId() const override { return kTypeId; }
    // Three lines "%f, %f, %f\n".
    ARString* ToString() override;

    float Get(int r, int c) const;
    void Set(int r, int c, float value);

    // M v.
    ARVector3f Transform(const ARVector3f& v) const;
    // Rows exactly (1, 0, 0), (0, 1, 0), (0, 0, 1).
    bool IsIdentity() const;
    // 1 at once for the exact identity, else the full determinant.
    float Determinant() const;
    // In place by the adjugate over the determinant; the identity and a singular matrix stay as they are.
    void Invert();
    // In place; the identity stays as it is.
    void Transpose();

private:
    std::array<ARVector3f, 3> rows_;
};

} // namespace Velmora
