/*
 * Pins down the engine's matrix conventions: indices are row then column, plain values are listed
 * by rows, and arrays exchanged with GL run by columns. Small integer or power-of-two entries let
 * most results be compared exactly. The GL test performs one series of calls on a real surface and
 * again on the recording double, then compares the arrays. The rest covers text output, point
 * transforms, and the 3x3 inverse, transpose and determinant.
 */
#include "ptScene3DEngine/ARMatrix33f.h"
#include "ptScene3DEngine/ARMatrix34f.h"
#include "ptScene3DEngine/ARMatrix44f.h"
#include "ptScene3DEngine/ARString.h"

#include "GLDoubles/RecordingGl.h"
#include "OpenGL/GlApi.h"
#include "OpenGL/OffscreenSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Returns a vector so that two matrices can be compared element by element with ==, in column
// order.
std::vector<float> Elements(const ARMatrix44f& m) {
    float a[16];
    m.ToColumnMajor(a);
    return std::vector<float>(a, a + 16);
}

void Rotated(const Gl::Api& gl) {
    gl.MatrixMode(GL_MODELVIEW);
    // The calls below multiply onto the current matrix, so it has to start from a known state.
    // Points are scaled first, then rotated, then moved, which leaves the translation unchanged in
    // the last column.
    gl.LoadIdentity();
    gl.Translatef(1.0f, -2.0f, 3.5f);
    gl.Rotatef(30.0f, 0.0f, 1.0f, 0.0f);
    gl.Scalef(2.0f, 0.5f, 1.0f);
}

TEST(MatricesTest, TextForms) {
    ARMatrix44f identity;
    EXPECT_STREQ(identity.ToString()->GetText(), "1.000000, 0.000000, 0.000000, 0.000000\n"
                                                 "0.000000, 1.000000, 0.000000, 0.000000\n"
                                                 "0.000000, 0.000000, 1.000000, 0.000000\n"
                                                 "0.000000, 0.000000, 0.000000, 1.000000");
    // Unlike the 4x4 text, the 3x4 and 3x3 texts end with a line break after the last row.
    ARMatrix34f affine;
    affine.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    EXPECT_STREQ(affine.ToString()->GetText(), "1.000000, 2.000000, 3.000000, 4.000000\n"
                                               "5.000000, 6.000000, 7.000000, 8.000000\n"
                                               "9.000000, 10.000000, 11.000000, 12.000000\n");
    ARMatrix33f normal;
    EXPECT_STREQ(normal.ToString()->GetText(), "1.000000, 0.000000, 0.000000\n"
                                               "0.000000, 1.000000, 0.000000\n"
                                               "0.000000, 0.000000, 1.000000\n");
}

TEST(MatricesTest, ArrayOrders) {
    float a[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>(i);
    }
    const ARMatrix44f columns(a, true);
    const ARMatrix44f rows(a, false);
    // By columns, element (1, 2) is a[2 * 4 + 1] = 9; by rows it is a[1 * 4 + 2] = 6.
    EXPECT_EQ(columns.Get(1, 2), 9.0f);
    EXPECT_EQ(rows.Get(1, 2), 6.0f);
    const ARMatrix44f values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    EXPECT_EQ(Elements(values), Elements(rows));
    ARMatrix44f copy;
    copy = columns;
    // Assigning through a reference to itself must leave the matrix intact.
    const ARMatrix44f& alias = copy;
    copy = alias;
    EXPECT_EQ(Elements(copy), std::vector<float>(a, a + 16));
    const ARMatrix34f affine = ARMatrix34f::FromColumnMajor(a);
    EXPECT_EQ(affine.Get(1, 3), 13.0f);
    // The source is still a 4x4 array, so columns are 4 apart: (2, 1) is a[1 * 4 + 2] = 6, where a
    // step of 3 would give 5.
    EXPECT_EQ(ARMatrix33f::FromColumnMajor(a).Get(2, 1), 6.0f);
}

// The model-view matrix that GL itself computed goes round through the engine's matrix unchanged; the
// recording double's software stack computes the same matrix.
TEST(MatricesTest, GlModelViewArrayRoundTrip) {
    // GL calls need a current context, so the surface comes first and must stay alive while GL is
    // used.
    auto surface = Gl::OffscreenSurface::Create(2, 2, Gl::SurfaceKind::Memory);
    ASSERT_NE(surface, nullptr);
    Rotated(Gl::GetApi());
    float fromGl[16] = {};
    Gl::GetApi().GetFloatv(GL_MODELVIEW_MATRIX, fromGl);
    const ARMatrix44f matrix(fromGl, true);
    // Exact comparison is right here, because the values are only copied in and out, never
    // computed.
    EXPECT_EQ(Elements(matrix), std::vector<float>(fromGl, fromGl + 16));
    EXPECT_FLOAT_EQ(matrix.Get(0, 3), 1.0f);
    EXPECT_FLOAT_EQ(matrix.Get(2, 3), 3.5f);

    // From here on GetApi answers with the double, so the same helper now drives its software
    // matrix stack.
    Gl::RecordingGl recording;
    Rotated(Gl::GetApi());
    float fromDouble[16] = {};
    Gl::GetApi().GetFloatv(GL_MODELVIEW_MATRIX, fromDouble);
    for (int i = 0; i < 16; ++i) {
        // The two sides may round the rotation's sine and cosine differently, hence the tolerance.
        EXPECT_NEAR(fromDouble[i], fromGl[i], 1e-5f) << i;
    }
}

TEST(MatricesTest, TransformPointAndLength) {
    ARMatrix44f affine(1, 0, 0, 3, 0, 1, 0, 4, 0, 0, 1, 0, 0, 0, 0, 1);
    const ARVector3f p(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(affine.TransformPoint(p), ARVector3f(4.0f, 6.0f, 3.0f));
    // The corner element scales the result: (4, 6, 3) becomes (8, 12, 6). A corner of 0 is a
    // special case that returns the point unchanged.
    affine.Set(3, 3, 2.0f);
    EXPECT_EQ(affine.TransformPoint(p), ARVector3f(8.0f, 12.0f, 6.0f));
    affine.Set(3, 3, 0.0f);
    EXPECT_EQ(affine.TransformPoint(p), p);

    const ARMatrix44f move(1, 0, 0, 3, 0, 1, 0, 4, 0, 0, 1, 0, 0, 0, 0, 1);
    // (0, 0, 0, 1) moves to (3, 4, 0, 1): distance 5, so the length is the root of 26.
    EXPECT_FLOAT_EQ(ARMatrix44f::TransformedLength(move, ARVector4f(0, 0, 0, 1)), std::sqrt(26.0f));
    const ARVector4f moved = move.Transform(ARVector4f(1, 1, 1, 1));
    EXPECT_FALSE(moved != ARVector4f(4, 5, 1, 1));
    // The x values agree and the others differ, so one differing component is enough to make
    // vectors unequal.
    EXPECT_TRUE(ARVector4f(1, 0, 0, 0) != ARVector4f(1, 5, 5, 5));

    ARMatrix34f skin;
    skin.Set(2, 0, 0, 1, 0, 2, 0, 1, 0, 0, 2, 1);
    // Scale covers the translation column too: the diagonal 2 becomes 1 and the offset 1 becomes
    // 0.5, so x goes from 1 to 1.5.
    skin.Scale(0.5f);
    EXPECT_EQ(skin.TransformPoint(p), ARVector3f(1.5f, 2.5f, 3.5f));
}

TEST(MatricesTest, VectorOperations) {
    EXPECT_EQ(ARVector3f(), ARVector3f(0, 0, 0));
    // A default four-part vector is the point at the origin, with w = 1, not all zeros.
    const ARVector4f w;
    EXPECT_FALSE(w != ARVector4f(0, 0, 0, 1));
    EXPECT_EQ(ARVector3f(3, 2, 1) - ARVector3f(1, 1, 1), ARVector3f(2, 1, 0));
    EXPECT_EQ(ARVector3f(1, -2, 3) * 2.0f, ARVector3f(2, -4, 6));
}

TEST(MatricesTest, ThreeByThreeInvertTransposeDeterminant) {
    ARMatrix33f identity;
    EXPECT_TRUE(identity.IsIdentity());
    EXPECT_EQ(identity.Determinant(), 1.0f);
    identity.Invert();
    identity.Transpose();
    EXPECT_TRUE(identity.IsIdentity());

    // Singular (row 2 is twice row 1 less row 0): Invert leaves it, Transpose still transposes.
    ARMatrix33f singular;
    const float values[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            singular.Set(r, c, values[r][c]);
        }
    }
    // 1 * (45 - 48) - 2 * (36 - 42) + 3 * (32 - 35) = -3 + 12 - 9 = 0, exact in float with
    // integers this small.
    EXPECT_EQ(singular.Determinant(), 0.0f);
    singular.Invert();
    EXPECT_EQ(singular.Get(0, 1), 2.0f);
    EXPECT_EQ(singular.Get(2, 2), 9.0f);
    singular.Transpose();
    EXPECT_EQ(singular.Get(0, 1), 4.0f);
    EXPECT_EQ(singular.Get(1, 0), 2.0f);
    EXPECT_EQ(singular.Get(0, 2), 7.0f);
    EXPECT_EQ(singular.Get(2, 1), 6.0f);

    // A scaling by (2, 4, 8) inverts to (0.5, 0.25, 0.125); one off the identity by rounding goes the
    // full way.
    ARMatrix33f scale;
    scale.Set(0, 0, 2.0f);
    scale.Set(1, 1, 4.0f);
    scale.Set(2, 2, 8.0f);
    // 2 * 4 * 8. Powers of two have exact reciprocals, so the inverse can be compared without a
    // tolerance.
    EXPECT_EQ(scale.Determinant(), 64.0f);
    scale.Invert();
    EXPECT_EQ(scale.Transform(ARVector3f(2, 4, 8)), ARVector3f(1, 1, 1));
    ARMatrix33f nearly;
    // Rounds to the next float above 1, the smallest step up, so IsIdentity must compare exactly.
    nearly.Set(0, 0, 1.0f + 1e-7f);
    EXPECT_FALSE(nearly.IsIdentity());
    EXPECT_NE(nearly.Determinant(), 1.0f);
}

} // namespace
} // namespace Velmora
