// The 3-D maths, the texel lookup and the over mix against slow forms in double precision, the layer
// pass, the polygon renderer on hand-made polygons, and the four last effects' frames at the
// progress values their passages are known by.
#include "BrokenGlass.h"
#include "GlintFixture.h"
#include "PolygonScene.h"
#include "SceneKernels.h"

#include <cmath>
#include <limits>

namespace Velmora::Glint {
namespace {

using namespace Testing;

// Rz(az) Ry(ay) Rx(ax) in double precision, angles in angle units.
void SlowRotation(int32_t ax, int32_t ay, int32_t az, double* m) {
    // 65536 units are a quarter turn, as in the fixed-point sine and cosine.
    const double unit = M_PI / 2.0 / 65536.0;
    const double a = ax * unit, b = ay * unit, c = az * unit;
    const double rx[9] = {1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)};
    const double ry[9] = {std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b)};
    const double rz[9] = {std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c), 0, 0, 0, 1};
    double zy[9];
    // The matrices are stored by rows and act on column vectors. Rz * Ry is formed first and then
    // multiplied by Rx, so a point turns about x, then y, then z.
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            zy[3 * r + k] = rz[3 * r] * ry[k] + rz[3 * r + 1] * ry[3 + k] + rz[3 * r + 2] * ry[6 + k];
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            m[3 * r + k] = zy[3 * r] * rx[k] + zy[3 * r + 1] * rx[3 + k] + zy[3 * r + 2] * rx[6 + k];
        }
    }
}

TEST(Se3D, TurnsRotationsCompositionAndProjection) {
    SeTransform t;
    t.SetRotation(1000, 20000, -70000);
    t.translation = {65536, -3 * 65536, 12345};
    const SeTransform before = t;
    // 0x40000 is one whole turn and -0x80000 is two turns back. Multiplying by a rounded identity
    // could still shift entries by a unit, so the comparison is byte for byte.
    t.Rotate(0x40000, -0x80000, 0);
    t.RotateAxis({0, 0, kOne}, 0x40000);
    EXPECT_EQ(std::memcmp(t.m, before.m, sizeof(t.m)), 0) << "whole turns leave the transform untouched";
    EXPECT_EQ(t.translation, before.translation);
    EXPECT_EQ(SeCos(0x20000), -65536);

    // The rotations against their slow forms, within a few units of rounding.
    const int32_t angles[][3] = {{0, 0, 65536}, {32768, 0, 0}, {10000, 50000, -123456}, {-70000, 3000, 200000}};
    for (const auto& a : angles) {
        SeTransform r;
        r.SetRotation(a[0], a[1], a[2]);
        double slow[9];
        SlowRotation(a[0], a[1], a[2], slow);
        for (int i = 0; i < 9; ++i) {
            // The fixed-point entries are built from sines and cosines that are already rounded,
            // so a few units of difference are allowed.
            EXPECT_NEAR(r.m[i], slow[i] * 65536.0, 4.0) << a[0] << " " << a[1] << " " << a[2] << " entry " << i;
        }
        // About the z axis the axis form is the plane rotation.
        SeTransform axis;
        axis.RotateAxis({0, 0, kOne}, a[2]);
        SeTransform plane;
        plane.SetRotationZ(a[2]);
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(axis.m[i], plane.m[i], 2.0);
        }
    }
    // A quarter turn about z takes +x to +y; Rotate applies in call order, to points already turned.
    SeTransform quarter;
    quarter.SetRotationZ(65536);
    // A quarter turn has sine 65536 and cosine 0 exactly, so equality can be asked for instead of
    // a tolerance.
    EXPECT_EQ(quarter.Apply({kOne, 0, 0}), (SeVec3{0, kOne, 0}));
    SeTransform steps;
    steps.Rotate(65536, 0, 0); // about x: +y to +z
    steps.Rotate(0, 0, 65536); // then about z: +x to +y
    // The first turn takes +y to +z, and the second leaves z alone. In the opposite order +y would
    // end at -x, so this point tells the two orders apart.
    EXPECT_EQ(steps.Apply({0, kOne, 0}), (SeVec3{0, 0, kOne}));
    EXPECT_EQ(steps.Apply({kOne, 0, 0}), (SeVec3{0, kOne, 0}));
    // outer o inner applies inner first.
    SeTransform outer;
    outer.SetScale(2 * kOne, kOne, kOne);
    outer.translation = {kOne, 0, 0};
    SeTransform inner = quarter;
    inner.translation = {0, 0, 5 * kOne};
    const SeVec3 p{kOne, 2 * kOne, 0};
    // The point (1, 2, 0) turns to (-2, 1, 0), moves to (-2, 1, 5), and is then scaled and moved
    // to (-3, 1, 5). With the outer transform first it would end at (-2, 3, 5).
    EXPECT_EQ(SeCompose(outer, inner).ApplyPoint(p), outer.ApplyPoint(inner.ApplyPoint(p)));

    SeVec3 v{3 * kOne, 4 * kOne, 0};
    v.Normalise();
    EXPECT_NEAR(v.x, 0.6 * kOne, 2.0);
    EXPECT_NEAR(v.y, 0.8 * kOne, 2.0);
    // A vector of length 0 has no direction and must stay 0, without a division by its length.
    SeVec3 zero;
    zero.Normalise();
    EXPECT_EQ(zero, SeVec3{});

    // The clip bound is rounded up to a whole unit: 2.0 for 4:3 and 3:2 alike.
    SeCamera camera;
    // The ratios are 1.5 and 1.33, and both round up to 2.0.
    camera.Init({0, 0, 4 * kOne}, 720, 480, 1.0, 500 * kOne, 655);
    EXPECT_EQ(camera.clipBound, 2 * kOne);
    camera.Init({0, 0, 4 * kOne}, 640, 480, 1.0, 500 * kOne, 655);
    EXPECT_EQ(camera.clipBound, 2 * kOne);
    // A point at z = 0 seen from (0, 0, 4) lies on its own pixel with depth factor 1.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{320, 240}, std::pair{17, 401}, std::pair{639, 479}}) {
        SeViewVertex vertex;
        // Adding 0x8000 takes the centre of the pixel, so a small error either way stays in the
        // same pixel after the shift by 16.
        vertex.x = camera.SceneX((x << 16) + 0x8000);
        vertex.y = camera.SceneY((y << 16) + 0x8000);
        // Scene depth 0 less the camera's 4 gives -4: the view looks down the negative z axis, and
        // a positive z, as in the last case, lies behind it.
        vertex.z = -4 * kOne;
        ASSERT_TRUE(camera.Project(vertex));
        // Within the truncation of the scene coordinates (one unit, H / 2 on the screen).
        EXPECT_EQ(vertex.sx >> 16, x);
        EXPECT_EQ(vertex.sy >> 16, y);
        EXPECT_NEAR(vertex.sx, (x << 16) + 0x8000, 241.0) << x;
        EXPECT_NEAR(vertex.sy, (y << 16) + 0x8000, 241.0) << y;
        EXPECT_EQ(vertex.w, 1.0);
    }
    SeViewVertex behind;
    behind.z = kOne;
    EXPECT_FALSE(camera.Project(behind)) << "a point behind the camera is not projected";
}

// The over mix in double precision: the exact weights, rounded half up.
uint32_t SlowMixOver(uint32_t top, uint32_t bottom) {
    const double at = top >> 24;
    const double ab = bottom >> 24;
    // The two early returns hand back the whole pixel, colour bits included. With both alphas 0
    // the first one applies and the bottom is returned.
    if (at == 0) {
        return bottom;
    }
    if (at == 255 || ab == 0) {
        return top;
    }
    // For alpha 128 over 127 this is 32640 + 127 * 127 = 48769, and divided by 255 it is 191.25,
    // so the result's alpha is 191.
    const double cover = at * 255 + (255 - at) * ab; // the result's alpha times 255
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        const double t = (top >> (8 * i)) & 0xFF;
        const double b = (bottom >> (8 * i)) & 0xFF;
        // Over an opaque bottom this is a plain blend of the two colours. Otherwise each colour
        // counts by its share of the result's alpha, so the colour of a faint bottom weighs
        // little.
        const double channel = ab == 255 ? t * at / 255 + b * (1 - at / 255) : (t * at * 255 + b * (255 - at) * ab) / cover;
        result |= static_cast<uint32_t>(std::floor(channel + 0.5)) << (8 * i);
    }
    return result | static_cast<uint32_t>(std::floor(cover / 255 + 0.5)) << 24;
}

TEST(TexelMix, SampleNearestAndMixOverAgainstTheSlowForm) {
    const std::unique_ptr<TImage> picture = MakePicture(5, 3, Pattern::Outgoing);
    SeImageDesc desc;
    DescribeImage(&desc, picture.get(), 0);
    // Positions are 16.16 and rounded down: -0.5 falls in column -1 and gives 0. Rounding towards
    // zero would read column 0 instead.
    EXPECT_EQ(SampleNearest(desc, -32768, 0), 0u) << "half a pixel left of the picture";
    EXPECT_EQ(SampleNearest(desc, (5 << 16) - 32768, 0), PixelOf(*picture, 4, 0));
    EXPECT_EQ(SampleNearest(desc, 5 << 16, 0), 0u);
    // The fraction is dropped however large it is, so 2.99998 still reads column 2.
    EXPECT_EQ(SampleNearest(desc, (2 << 16) + 65535, (2 << 16) + 1), PixelOf(*picture, 2, 2));
    EXPECT_EQ(SampleNearest(desc, 0, 3 << 16), 0u);
    EXPECT_EQ(SampleNearest(desc, 0, std::numeric_limits<int32_t>::min()), 0u);

    EXPECT_EQ(MixOver(0x80102030u, 0x7F405060u) >> 24, 191u) << "alpha 128 over 127";
    EXPECT_EQ(MixOver(0x00FFFFFFu, 0x7F405060u), 0x7F405060u) << "a transparent top gives the bottom";
    EXPECT_EQ(MixOver(0xFF102030u, 0x7F405060u), 0xFF102030u) << "an opaque top gives the top";
    EXPECT_EQ(MixOver(0x40102030u, 0x00405060u), 0x40102030u) << "over nothing the top stays";
    EXPECT_EQ(MixOver(0x01102030u, 0xFF405060u) >> 24, 255u) << "over an opaque bottom the result is opaque";
    // 128 over 127: the colours weighted 32640 : 16129.
    const uint32_t mixed = MixOver(0x800000FFu, 0x7F000000u);
    // The share is 255 * 32640 / 48769 = 170.67. Adding half of the divisor before the integer
    // division rounds it to 171.
    EXPECT_EQ(mixed & 0xFF, (255u * 32640 + 16129 / 2 + 32640 / 2) / (32640 + 16129));
    int checked = 0;
    for (uint32_t at = 0; at < 256; at += 3) {
        // From 252 on each alpha is visited singly, so 253 and 254, next to the opaque case with
        // its own formula, are compared too.
        for (uint32_t ab = 0; ab < 256; ab += (ab < 250 ? 3 : 1)) {
            for (uint32_t t = 0; t < 256; t += 15) {
                for (uint32_t b = 0; b < 256; b += 17) {
                    // The three channels hold different values, so a channel taken from the wrong
                    // place cannot pass by chance.
                    const uint32_t top = at << 24 | t << 16 | (255 - t) << 8 | (t ^ 0x5A);
                    const uint32_t bottom = ab << 24 | b << 16 | (b / 2) << 8 | (255 - b);
                    ASSERT_EQ(MixOver(top, bottom), SlowMixOver(top, bottom))
                        << std::hex << top << " over " << bottom;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

// Pictures of pseudo-random pixels whose alphas include 0 and 255.
std::unique_ptr<TImage> MakeTranslucent(int width, int height, uint32_t seed) {
    auto picture = std::make_unique<TImage>();
    EXPECT_TRUE(picture->Create(width, height, 32));
    uint32_t state = seed;
    for (size_t i = 0; i < picture->GetSize(); i += 4) {
        state = state * 1664525u + 1013904223u;
        uint32_t pixel = state;
        // Two bits of the state choose the kind: 0 makes the pixel transparent, 1 makes it opaque,
        // and 2 and 3 keep the pseudo-random alpha. About half of the pixels thus take the
        // shortcuts of the over mix.
        const uint32_t kind = (state >> 5) % 4;
        pixel = (pixel & 0x00FFFFFFu) | (kind == 0 ? 0u : kind == 1 ? 0xFF000000u : (state & 0xFF000000u));
        std::memcpy(picture->GetBits() + i, &pixel, 4);
    }
    return picture;
}

// A kernel held to one band.
template <class Kernel> struct OneBand : Kernel {
    template <class... Args> explicit OneBand(Args... args) : Kernel(args...) {
        // With the smallest band area at its greatest value no picture is large enough to be
        // split. The member must be reached through this because the base class depends on the
        // template parameter.
        this->m_minBandArea = std::numeric_limits<uint32_t>::max();
    }
};

TEST(LayerComposite, AgainstTheSlowFormInOneAndFourBandsAndInPlace) {
    InitEffectEngine();
    const int width = 37;
    const int height = 23;
    // The expected pixels are computed from this copy. An in-place run overwrites layer 0, so
    // layer 0 cannot be its own reference.
    const std::unique_ptr<TImage> top = MakeTranslucent(width, height, 1);
    const std::unique_ptr<TImage> bottom = MakeTranslucent(width, height, 2);
    for (const bool single : {true, false}) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << (single ? "one band" : "four bands") << (inPlace ? ", in place" : ""));
            // Made anew from seed 1 in each round, since the in-place round leaves its result in
            // it.
            const std::unique_ptr<TImage> layer0 = MakeTranslucent(width, height, 1);
            TImage separate;
            ASSERT_TRUE(separate.Create(width, height, 32));
            // In place, the target's descriptor and that of layer 0 describe the same pixels, so
            // each pixel must be read before it is written.
            TImage& output = inPlace ? *layer0 : separate;
            SeImageDesc d0, d1, out;
            DescribeImage(&d0, layer0.get(), 0);
            DescribeImage(&d1, bottom.get(), 0);
            DescribeImage(&out, &output, 0);
            SeImageList list{&d0, &d1, &out, 1};
            const LayerOffsets offsets;
            OneBand<CSeLayerComposite> one;
            CSeLayerComposite four;
            // The reference is to the base class, so the same attach and run calls serve the
            // one-band kernel and the ordinary one.
            CSeLayerComposite& kernel = single ? one : four;
            ASSERT_EQ(kernel.AttachLayers(&list, &offsets), 0);
            ASSERT_EQ(kernel.Run(nullptr), 0);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    ASSERT_EQ(PixelOf(output, x, y), SlowMixOver(PixelOf(*top, x, y), PixelOf(*bottom, x, y)))
                        << x << ", " << y;
                }
            }
        }
    }
    // A fully transparent top gives layer 1, alpha included; a layer of another kind is refused.
    TImage clear;
    ASSERT_TRUE(clear.Create(width, height, 32));
    TImage output;
    ASSERT_TRUE(output.Create(width, height, 32));
    SeImageDesc d0, d1, out;
    DescribeImage(&d0, &clear, 0);
    DescribeImage(&d1, bottom.get(), 0);
    DescribeImage(&out, &output, 0);
    SeImageList list{&d0, &d1, &out, 1};
    CSeLayerComposite kernel;
    ASSERT_EQ(kernel.AttachLayers(&list, nullptr), 0);
    ASSERT_EQ(kernel.Run(nullptr), 0);
    // The new image is taken to be all zero, so each pixel has alpha 0 and the bottom must come
    // through byte for byte.
    EXPECT_EQ(std::memcmp(output.GetBits(), bottom->GetBits(), output.GetSize()), 0);
    // The kind changes after the attach and the refusal comes from Run, so the descriptors are
    // checked when the kernel runs and not just when they are attached.
    d1.kind = 2;
    EXPECT_EQ(kernel.Run(nullptr), -1);
    SeImageList noBottom{&d0, nullptr, &out, 1};
    kernel.AttachLayers(&noBottom, nullptr);
    EXPECT_EQ(kernel.Run(nullptr), -1);
}

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A 16 x 16 target seen from (0, 0, 4) and the polygons a test gives it, in pixel positions at z = 0
// (every position exact in 16.16 at this size).
struct HandMadeScene {
    HandMadeScene() {
        EXPECT_TRUE(target.Create(16, 16, 32));
        DescribeImage(&targetDesc, &target, 0);
        list.target = &targetDesc;
        EXPECT_EQ(scene.ApplySceneParams(&list, SceneParams{}), 0);
    }
    // A rectangle from (x0, y0) to (x1, y1) in pixels at scene depth z, with base colours for the
    // front and the back.
    SePolygon& Rectangle(int index, double x0, double y0, double x1, double y1, double z, uint32_t front,
                         uint32_t back = 0) {
        SePolygon& polygon = scene.Polygons()[index];
        // The corners run top left, bottom left, bottom right, top right.
        const double corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        polygon.vertexCount = 4;
        for (int i = 0; i < 4; ++i) {
            SePolygonVertex& v = polygon.vertices[i];
            // The pixel positions hold only at z = 0. A polygon at another depth is drawn larger
            // or smaller about the centre: at z = 0.5 by 4 / 3.5, so an edge at pixel 5 is drawn
            // near 4.57.
            v.x = scene.Camera().SceneX(SeFixedClamped(corners[i][0]));
            v.y = scene.Camera().SceneY(SeFixedClamped(corners[i][1]));
            v.z = SeFixedClamped(z);
        }
        polygon.material[0].colour = front;
        polygon.material[1].colour = back;
        return polygon;
    }
    // Colours are compared with their alpha, so a pixel that came out as a mixture counts for
    // neither of its colours.
    int Count(uint32_t colour) const {
        int count = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                count += PixelOf(target, x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
    TImage target;
    SeImageDesc targetDesc;
    SeImageList list;
    CSePolygonScene scene;
};

TEST(PolygonScene, HandMadePolygons) {
    {
        SCOPED_TRACE("the pixel centre rule: the left end is drawn, the right end not");
        HandMadeScene s;
        ASSERT_EQ(s.scene.ResizePolygons(1), 0);
        s.Rectangle(0, 2.5, 1.5, 5.5, 3.5, 0, kRed);
        ASSERT_EQ(s.scene.Run(nullptr), 0);
        // The centres at 2.5, 3.5 and 4.5 across and 1.5 and 2.5 down are inside, 3 * 2 = 6
        // pixels. Those at 5.5 and 3.5 lie on the far edges and are left out.
        EXPECT_EQ(s.Count(kRed), 6);
        for (int y = 1; y < 3; ++y) {
            for (int x = 2; x < 5; ++x) {
                EXPECT_EQ(PixelOf(s.target, x, y), kRed) << x << ", " << y;
            }
        }
        EXPECT_EQ(PixelOf(s.target, 5, 1), 0u);
        EXPECT_EQ(PixelOf(s.target, 2, 3), 0u);
    }
    {
        SCOPED_TRACE("front, back and edge-on");
        HandMadeScene s;
        ASSERT_EQ(s.scene.ResizePolygons(3), 0);
        s.Rectangle(0, 0, 0, 4, 4, 0, kRed, kBlue).normal = {0, 0, -kOne}; // turned away: the back
        s.Rectangle(1, 8, 0, 12, 4, 0, kRed, kBlue).normal = {kOne, 0, 0};  // edge-on to the view: front
        // The back reads its own texture positions.
        const std::unique_ptr<TImage> picture = MakePicture(8, 8, Pattern::Incoming);
        SeImageDesc pictureDesc;
        DescribeImage(&pictureDesc, picture.get(), 255);
        SePolygon& textured = s.Rectangle(2, 0, 8, 4, 12, 0, kRed, kBlue);
        textured.normal = {0, 0, -kOne};
        textured.material[1].picture = &pictureDesc;
        // All four corners carry the same back position, so the whole polygon shows the one texel
        // in column 5, row 6. Reading the front positions would give another texel.
        for (SePolygonVertex& v : textured.vertices) {
            v.uB = 5 << 16;
            v.vB = (6 << 16) + 0x8000;
        }
        ASSERT_EQ(s.scene.Run(nullptr), 0);
        // current holds the side that was drawn: 0 for the front and 1 for the back.
        EXPECT_EQ(s.scene.Polygons()[0].current, 1);
        EXPECT_EQ(s.scene.Polygons()[1].current, 0);
        EXPECT_EQ(PixelOf(s.target, 1, 1), kBlue);
        EXPECT_EQ(PixelOf(s.target, 9, 1), kRed);
        EXPECT_EQ(PixelOf(s.target, 2, 10), PixelOf(*picture, 5, 6));
    }
    {
        SCOPED_TRACE("equal depth keeps the array's order; the nearer polygon is in front");
        for (const bool nearerSecond : {false, true}) {
            HandMadeScene s;
            ASSERT_EQ(s.scene.ResizePolygons(2), 0);
            s.Rectangle(0, 0, 0, 10, 10, 0, kRed);
            s.Rectangle(1, 5, 5, 16, 16, nearerSecond ? 0.5 : 0.0, kBlue);
            ASSERT_EQ(s.scene.Run(nullptr), 0);
            // Pixel (7, 7) lies in both rectangles. The camera is at z = 4, so a depth of 0.5 is
            // nearer than 0 and blue wins; at equal depth the polygon with the lower index wins.
            EXPECT_EQ(PixelOf(s.target, 7, 7), nearerSecond ? kBlue : kRed);
            EXPECT_EQ(PixelOf(s.target, 2, 2), kRed);
            EXPECT_EQ(PixelOf(s.target, 14, 14), kBlue);
            // Both rectangles cross row 7, and the count is 2 whichever of them is in front.
            EXPECT_EQ(s.scene.RowSpanCount(7), 2);
        }
    }
    {
        SCOPED_TRACE("a texel of alpha 0 shows the base colour; a translucent one over the background");
        HandMadeScene s;
        s.scene.SetBackground(0xFF00FF00u);
        TImage picture;
        ASSERT_TRUE(picture.Create(2, 1, 32));
        const uint32_t texels[2] = {0x00FFFFFFu, 0x80FF0000u};
        std::memcpy(picture.GetBits(), texels, 8);
        SeImageDesc pictureDesc;
        DescribeImage(&pictureDesc, &picture, 0);
        ASSERT_EQ(s.scene.ResizePolygons(2), 0);
        for (int i = 0; i < 2; ++i) {
            // Polygon 0 covers the left half and polygon 1 the right, both with base colour 0, so
            // nothing but the texel and the background can give a pixel its colour.
            SePolygon& p = s.Rectangle(i, 8 * i, 0, 8 * i + 8, 16, 0, 0);
            p.material[0].picture = &pictureDesc;
            for (SePolygonVertex& v : p.vertices) {
                // Each polygon reads the texel of its own index over its whole area: the
                // transparent one on the left, the half-transparent red on the right.
                v.uF = i << 16;
                v.vF = 0;
            }
        }
        ASSERT_EQ(s.scene.Run(nullptr), 0);
        EXPECT_EQ(PixelOf(s.target, 3, 3), 0xFF00FF00u) << "base colour 0: the background";
        EXPECT_EQ(PixelOf(s.target, 12, 3), MixOver(0x80FF0000u, 0xFF00FF00u));
    }
}

TEST(PolygonScene, ClippingTheCameraAndBehindIt) {
    // A tilted quad that every plane of the view cuts: ten corners.
    TImage target;
    ASSERT_TRUE(target.Create(64, 48, 32));
    SeImageDesc targetDesc;
    DescribeImage(&targetDesc, &target, 0);
    SeImageList list{nullptr, nullptr, &targetDesc, 1};
    SceneParams params;
    params.nearDistance = 4.1340969985330105;
    params.farDistance = 5.6193210954239063;
    for (const bool single : {true, false}) {
        OneBand<CSePolygonScene> one;
        CSePolygonScene four;
        CSePolygonScene& scene = single ? one : four;
        ASSERT_EQ(scene.ApplySceneParams(&list, params), 0);
        ASSERT_EQ(scene.ResizePolygons(1), 0);
        // The reference is taken after ResizePolygons, so it refers to the array that Run draws
        // from.
        SePolygon& quad = scene.Polygons()[0];
        quad.vertexCount = 4;
        const int32_t corners[4][3] = {
            {190726, -8579, -83742}, {-2736, 168331, 25681}, {-179647, -25131, -31169}, {13815, -202042, -140593}};
        for (int i = 0; i < 4; ++i) {
            quad.vertices[i].x = corners[i][0];
            quad.vertices[i].y = corners[i][1];
            quad.vertices[i].z = corners[i][2];
        }
        quad.material[0].colour = kRed;
        quad.material[1].colour = kRed;
        ASSERT_EQ(scene.Run(nullptr), 0);
        // Each plane that cuts a convex polygon adds at most one corner. Four corners and the six
        // planes of the view give at most 10, so this quad fills the longest outline a quad can
        // have.
        EXPECT_EQ(quad.outlineCount, 10);
        int red = 0;
        for (size_t i = 0; i < target.GetSize(); i += 4) {
            // Byte 2 of a pixel is red. The background is 0, so each byte of 0xFF belongs to the
            // quad.
            red += target.GetBits()[i + 2] == 0xFF ? 1 : 0;
        }
        EXPECT_GT(red, 100);
    }

    // Polygons through the camera, behind it, far beyond the picture, of too few corners: nothing is
    // drawn outside the target, and what lies behind the camera not at all.
    HandMadeScene s;
    ASSERT_EQ(s.scene.ResizePolygons(5), 0);
    s.Rectangle(0, -100, -100, 100, 100, 4.0, kRed);  // through the camera's position
    s.Rectangle(1, 0, 0, 16, 16, 6.0, kBlue);         // behind it
    s.Rectangle(2, -1e4, -1e4, 1e4, 1e4, -3.0, kRed); // far beyond every edge
    // Two corners enclose no area, so this polygon must be passed over although it lies in front
    // of the camera.
    s.Rectangle(3, 2, 2, 4, 4, 3.995, kBlue).vertexCount = 2;
    SePolygon& huge = s.Rectangle(4, 0, 0, 16, 16, 0, kBlue);
    // Scales of about 32768 and -32768 in 16.16 drive the coordinates to the limits of 32 bits,
    // and the renderer must still stay within the target.
    huge.transform.SetScale(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), kOne);
    ASSERT_EQ(s.scene.Run(nullptr), 0);
    EXPECT_EQ(s.Count(kBlue) + s.Count(kRed), 256 - s.Count(0)) << "every pixel is drawn or background";
    // An empty range of rows marks a polygon of which nothing is left after clipping.
    EXPECT_EQ(s.scene.Polygons()[1].endRow, s.scene.Polygons()[1].firstRow) << "behind the camera";
    // A negative count is refused, and the five polygons from before are gone as well: the count
    // reads 0 afterwards.
    EXPECT_EQ(s.scene.ResizePolygons(-1), -1);
    EXPECT_EQ(s.scene.PolygonCount(), 0);
}

// The four kernels over the same pictures in one band and in four draw the same.
TEST(SceneKernels, OneBandAndFourBandsDrawTheSame) {
    InitEffectEngine();
    const int width = 161;
    const int height = 121;
    const std::unique_ptr<TImage> b = MakePicture(width, height, Pattern::Outgoing);
    const std::unique_ptr<TImage> a = MakePicture(width, height, Pattern::Incoming);
    // Runs one kernel into two targets, first held to one band and then with its own division, and
    // compares the results byte for byte. The callback tells the two runs apart by its second
    // argument.
    const auto check = [&](const char* name, float p, const auto& run) {
        SCOPED_TRACE(testing::Message() << name << " at " << p);
        TImage one;
        TImage four;
        ASSERT_TRUE(one.Create(width, height, 32));
        ASSERT_TRUE(four.Create(width, height, 32));
        for (TImage* target : {&one, &four}) {
            // The descriptors are made anew for each target, so the second run starts from nothing
            // the first one may have left in them.
            SeImageDesc bd, ad, td;
            DescribeImage(&bd, b.get(), 255);
            DescribeImage(&ad, a.get(), 255);
            DescribeImage(&td, target, 255);
            SeImageList list{&bd, &ad, &td, 1};
            ASSERT_EQ(run(list, target == &one, p), 0);
        }
        EXPECT_EQ(std::memcmp(one.GetBits(), four.GetBits(), one.GetSize()), 0);
    };
    // Attaches the block and runs the kernel, or returns -1 without running it when the attach is
    // refused. The block is passed by address and has to live until the run is over, which the
    // callers' local variables do.
    const auto go = [](auto& kernel, SeImageList& list, const auto& params) {
        return kernel.Attach(&list, &params) != 0 ? -1 : kernel.Run(nullptr);
    };
    for (const float p : {0.0f, 0.25f, 0.5f, 0.75f, 0.97f}) {
        check("flip", p, [&](SeImageList& list, bool single, float at) {
            const FlipParams params = FlipParamsAt(at);
            OneBand<CSeFlipScene> one;
            CSeFlipScene four;
            // Both kernels need the same background, since it fills the pixels no card covers and
            // would otherwise make the pictures differ.
            one.SetBackground(0xFF808080u);
            four.SetBackground(0xFF808080u);
            return single ? go(one, list, params) : go(four, list, params);
        });
        check("shatter", p, [&](SeImageList& list, bool single, float at) {
            // The shatter works on one picture, so the second source is left null here, while the
            // flip needs both.
            SeImageList shards{list.source0, nullptr, list.target, 1};
            const ShardParams params = ShardParamsAt(at);
            OneBand<CSeShardScene> one;
            CSeShardScene four;
            return single ? go(one, shards, params) : go(four, shards, params);
        });
        check("broken glass", p, [&](SeImageList& list, bool single, float at) {
            const BrokenGlassParams params = BrokenGlassParamsAt(at, width, height);
            // OneBand passes its argument on to the kernel's constructor, so both kernels are made
            // alike apart from the band limit.
            OneBand<CSeBrokenGlass> one(true);
            CSeBrokenGlass four(true);
            return single ? go(one, list, params) : go(four, list, params);
        });
        check("melt", p, [&](SeImageList& list, bool single, float at) {
            const MeltParams params = MeltParamsAt(at, width, height);
            OneBand<CSeMelt> one(true);
            CSeMelt four(true);
            return single ? go(one, list, params) : go(four, list, params);
        });
    }
}

TEST(SceneKernels, BlocksOfNoNumberAndCountsTheyCannotBuild) {
    const std::unique_ptr<TImage> b = MakePicture(7, 5, Pattern::Outgoing);
    const std::unique_ptr<TImage> a = MakePicture(7, 5, Pattern::Incoming);
    TImage target;
    ASSERT_TRUE(target.Create(7, 5, 32));
    SeImageDesc bd, ad, td;
    DescribeImage(&bd, b.get(), 255);
    DescribeImage(&ad, a.get(), 255);
    DescribeImage(&td, &target, 255);
    SeImageList list{&bd, &ad, &td, 1};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The warps refuse a block that is not a number; the scenes draw from what is left of it.
    const BrokenGlassParams glass = BrokenGlassParamsAt(nan, 7, 5);
    CSeBrokenGlass glassKernel(true);
    EXPECT_EQ(glassKernel.Attach(&list, &glass), -1);
    const MeltParams melt = MeltParamsAt(nan, 7, 5);
    CSeMelt meltKernel(true);
    EXPECT_EQ(meltKernel.Attach(&list, &melt), -1);
    CSeFlipScene flip;
    const FlipParams flipParams = FlipParamsAt(nan);
    // The scenes accept the same not-a-number progress that the warps refuse, and have to finish
    // their run with it.
    EXPECT_EQ(flip.Attach(&list, &flipParams), 0);
    EXPECT_EQ(flip.Run(nullptr), 0);
    CSeShardScene shards;
    const ShardParams shardParams = ShardParamsAt(nan);
    EXPECT_EQ(shards.Attach(&list, &shardParams), 0);
    EXPECT_EQ(shards.Run(nullptr), 0);

    // None at all, a negative count, too many columns, and a product of 3 * 2^30 = 3221225472 that
    // does not fit a signed 32-bit integer.
    for (const auto& [columns, rows] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{5000, 5}, std::pair{3, 1 << 30}}) {
        SCOPED_TRACE(testing::Message() << columns << " x " << rows);
        FlipParams f = FlipParamsAt(0.3f);
        f.columns = columns;
        f.rows = rows;
        CSeFlipScene cards;
        EXPECT_EQ(cards.BuildTiles(&list, f), -1);
        ShardParams s = ShardParamsAt(0.3f);
        s.columns = columns;
        s.rows = rows;
        CSeShardScene glassShards;
        EXPECT_EQ(glassShards.BuildShards(&list, s), -1);
    }
    // The flip needs both pictures.
    SeImageList oneSource{&bd, nullptr, &td, 1};
    CSeFlipScene cards;
    EXPECT_EQ(cards.BuildTiles(&oneSource, FlipParamsAt(0.3f)), -1);
    // A target too wide for 16.16 pixel positions is refused before a pixel is read.
    uint8_t pixel[4] = {};
    SeImageDesc wide;
    // The descriptor claims 40000 pixels in a row of 160000 bytes, but the buffer holds one pixel.
    // 16.16 positions end below 32768, so the refusal has to come from the size alone.
    wide.Attach(1, 0, 40000, 1, 4, 160000, pixel);
    SeImageList tooWide{&bd, &ad, &wide, 1};
    EXPECT_EQ(cards.BuildTiles(&tooWide, FlipParamsAt(0.3f)), -1);
    CSeShardScene wideShards;
    EXPECT_EQ(wideShards.BuildShards(&tooWide, ShardParamsAt(0.3f)), -1);
}

// The two warps: the broken glass against its slow form in double precision with smooth sector
// edges, its end, and the melt's edges.
TEST(LateWarps, BrokenGlassSectorsAndMeltFront) {
    InitEffectEngine();
    const int width = 96;
    const int height = 64;
    const std::unique_ptr<TImage> source = MakePicture(width, height, Pattern::Outgoing);
    TImage target;
    ASSERT_TRUE(target.Create(width, height, 32));
    SeImageDesc sd, td;
    DescribeImage(&sd, source.get(), 255);
    DescribeImage(&td, &target, 255);
    SeImageList list{&sd, nullptr, &td, 1};
    // The reference reads the pixel that contains the point and gives 0 outside the picture, like
    // the warp it is compared with.
    const auto sourceAt = [&](double x, double y) -> uint32_t {
        const double fx = std::floor(x);
        const double fy = std::floor(y);
        return fx < 0 || fy < 0 || fx >= width || fy >= height ? 0u
                                                              : PixelOf(*source, static_cast<int>(fx), static_cast<int>(fy));
    };
    {
        SCOPED_TRACE("sectors of 2.8125 degrees moving 30 pixels along headings 85 degrees apart");
        BrokenGlassParams params = BrokenGlassParamsAt(0.0f, width, height);
        // The block for progress 0 supplies the other values. Without roughness the sector edges
        // are straight lines from the centre, which the simple angle formula below can follow.
        params.roughness = 0.0;
        params.travel = 30.0;
        CSeBrokenGlass kernel(true);
        ASSERT_EQ(kernel.Attach(&list, &params), 0);
        ASSERT_EQ(kernel.Run(nullptr), 0);
        int different = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Positions are measured from the middle of the picture: with 96 columns, column 0
                // lies at -47.5 and column 95 at 47.5.
                const double u = x - (width - 1) / 2.0;
                const double v = y - (height - 1) / 2.0;
                double degrees = std::atan2(v, u) * 180.0 / M_PI;
                degrees += degrees < 0 ? 360.0 : 0.0;
                // There are 360 / 2.8125 = 128 sectors, each heading 85 degrees back from the one
                // before. A pixel at 3 degrees is in sector 1 and takes its source 30 pixels away
                // along -85 degrees.
                const double heading = -85.0 * std::floor(degrees / 2.8125) * M_PI / 180.0;
                const uint32_t want =
                    sourceAt(u + 30.0 * std::cos(heading) + width / 2.0, v + 30.0 * std::sin(heading) + height / 2.0);
                different += PixelOf(target, x, y) != want ? 1 : 0;
            }
        }
        // Only pixels on a sector's edge or half a pixel from a source pixel's may differ.
        EXPECT_LT(different, width * height / 20);
    }
    {
        SCOPED_TRACE("at the start the picture itself, once the diagonal is travelled nothing of it");
        for (const float p : {0.0f, 0.9999f}) {
            BrokenGlassParams params = BrokenGlassParamsAt(p, width, height);
            // The travel is set directly. Two points of the picture are never further apart than
            // its diagonal, so after twice that distance each pixel reads from outside and stays
            // clear.
            params.travel = p == 0.0f ? 0.0 : 2.0 * std::sqrt(width * width + height * height);
            CSeBrokenGlass kernel(true);
            ASSERT_EQ(kernel.Attach(&list, &params), 0);
            ASSERT_EQ(kernel.Run(nullptr), 0);
            int kept = 0;
            int clear = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    kept += PixelOf(target, x, y) == PixelOf(*source, x, y) ? 1 : 0;
                    clear += PixelOf(target, x, y) == 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(p == 0.0f ? kept : clear, width * height) << p;
        }
    }
    {
        SCOPED_TRACE("the melt: at the start and with no stretch the picture itself");
        // Either condition is enough by itself: progress 0 with a stretch of 100, or progress 0.5
        // with a stretch of 0.
        for (const bool still : {true, false}) {
            MeltParams params = MeltParamsAt(still ? 0.0f : 0.5f, width, height);
            params.stretch = still ? 100.0 : 0.0;
            CSeMelt kernel(true);
            ASSERT_EQ(kernel.Attach(&list, &params), 0);
            ASSERT_EQ(kernel.Run(nullptr), 0);
            EXPECT_EQ(std::memcmp(target.GetBits(), source->GetBits(), target.GetSize()), 0) << still;
        }
        SCOPED_TRACE("half way with a flat front: untouched below it, the rows just above it stretched above it");
        MeltParams params = MeltParamsAt(0.5f, width, height);
        // Without noise the front is a straight horizontal line, so the expected source row
        // depends on y alone.
        params.noise.amplitude = 0.0;
        params.front = 0.5; // between rows 32 and 33, whose centres lie at -0.5 and +0.5
        CSeMelt kernel(true);
        ASSERT_EQ(kernel.Attach(&list, &params), 0);
        ASSERT_EQ(kernel.Run(nullptr), 0);
        for (int y = 0; y < height; ++y) {
            const int want = y >= 33 ? y : 32; // 0.75 % of 64 rows: every row above shows row 32
            for (int x = 0; x < width; x += 7) {
                ASSERT_EQ(PixelOf(target, x, y), PixelOf(*source, x, want)) << x << ", " << y;
            }
        }
    }
}

// The frames the four effects are known by.
TEST(LateEffects, TheFramesTheyAreKnownBy) {
    const int width = 160;
    const int height = 120;
    TImage frame;
    ASSERT_TRUE(frame.Create(width, height, 32));
    {
        SCOPED_TRACE("the flip half way: mid-grey almost everywhere");
        PreparedEffect flip = Prepare(7, width, height);
        ASSERT_EQ(RenderAt(*flip.effect, frame, 500), 1);
        int grey = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Mid-grey is the background, so counting it measures how little of the frame the
                // cards cover at this moment.
                grey += PixelOf(frame, x, y) == 0xFF808080u ? 1 : 0;
            }
        }
        EXPECT_GT(grey, width * height * 9 / 10);
    }
    {
        SCOPED_TRACE("the broken glass's sectors, kept between frames, follow a new size");
        PreparedEffect fresh = Prepare(9, 161, 121);
        PreparedEffect reused = Prepare(9, width, height);
        // This frame at the old size comes first, so that the effect already holds sectors of the
        // wrong size when the new size arrives.
        ASSERT_EQ(RenderAt(*reused.effect, frame, 500), 1);
        reused.effect->Prepare(161, 121, nullptr);
        // The outgoing picture is lent by the other effect, while release gives up the incoming
        // one. The lender is declared first and therefore destroyed after the borrower.
        reused.effect->SetFrom(fresh.outgoing.get(), nullptr);
        reused.effect->SetTo(MakePicture(161, 121, Pattern::Incoming).release(), nullptr);
        TImage one;
        TImage other;
        ASSERT_TRUE(one.Create(161, 121, 32));
        ASSERT_TRUE(other.Create(161, 121, 32));
        ASSERT_EQ(RenderAt(*fresh.effect, one, 600), 1);
        ASSERT_EQ(RenderAt(*reused.effect, other, 600), 1);
        // Any sector data left over from 160 x 120 would make this frame differ from that of the
        // effect that has known only the new size.
        EXPECT_EQ(std::memcmp(one.GetBits(), other.GetBits(), one.GetSize()), 0);
    }
    {
        SCOPED_TRACE("the broken glass prepares opaque black pictures");
        std::unique_ptr<TransitionBase> glass(kGlintEffects[9].factory());
        ASSERT_EQ(glass->Prepare(width, height, nullptr), 0);
        UpdateRectList updates;
        // No pictures were set, so the last frame can come only from what Prepare made, and it
        // must replace the flip and glass frames drawn here before.
        EXPECT_EQ(glass->RenderLast(&frame, nullptr, nullptr, &updates), 0);
        for (int y = 0; y < height; y += 7) {
            for (int x = 0; x < width; x += 5) {
                ASSERT_EQ(PixelOf(frame, x, y), 0xFF000000u) << x << ", " << y;
            }
        }
    }
    {
        SCOPED_TRACE("the shatter from 0.96 on: the incoming picture with alpha trunc(128 p + 127)");
        PreparedEffect shatter = Prepare(8, width, height);
        const std::unique_ptr<TImage> incoming = MakePicture(width, height, Pattern::Incoming);
        // The positions are thousandths. At 0.96 the formula gives 249.88, at 0.97 251.16 and at
        // 0.999 254.87, and each is cut down to the whole number listed.
        for (const auto& [position, alpha] : {std::pair{960u, 249u}, std::pair{970u, 251u}, std::pair{999u, 254u}}) {
            ASSERT_EQ(RenderAt(*shatter.effect, frame, position), 1);
            int different = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // The alphas are unsigned because 249 shifted left by 24 would not fit a
                    // signed 32-bit integer.
                    different += PixelOf(frame, x, y) != ((PixelOf(*incoming, x, y) & 0xFFFFFFu) | alpha << 24) ? 1 : 0;
                }
            }
            EXPECT_EQ(different, 0) << position;
        }
    }
}

} // namespace
} // namespace Velmora::Glint
