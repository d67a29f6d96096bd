// The effect table and the exports, the warp engine, the four kernels' values and edges, one band
// against four, and pictures too small or odd.
#include "GlintFixture.h"
#include "PageKernels.h"
#include "Panning.h"
#include "Swirl.h"
#include "Wipes.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace Velmora::Glint {
namespace {

using namespace Testing;

TEST(GlintLibrary, TheTableTheExportsAndTheNames) {
    // RTLD_NOW resolves the functions the library needs at load time, so a missing one fails here
    // with dlerror's text and not at a later call. RTLD_LOCAL keeps its symbols from serving other
    // libraries loaded later.
    void* library = dlopen(PTGLINT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns an untyped pointer and the cast checks nothing, so the function types must
    // match the exports exactly. The plain names also require that the exports are not mangled as
    // C++.
    auto create = reinterpret_cast<PtCreateFunction>(dlsym(library, "Create"));
    auto getName = reinterpret_cast<PtGetNameFunction>(dlsym(library, "GetName"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(getName, nullptr);
    struct Row {
        const char* letters;
        uint32_t id;
        int duration;
        const char* name;
    };
    // The row number is the index passed to Create and GetName, so the order is part of what is
    // tested.
    const Row rows[] = {{"SSWI", 0x49575353, 3000, "Swirl"},      {"SPAN", 0x4E415053, 5000, "Pan"},
                        {"SAMB", 0x424D4153, 5000, "Amoeba"},     {"SRIP", 0x50495253, 4000, "Ripple"},
                        {"SPSL", 0x4C535053, 3000, "Page slide"}, {"SPTU", 0x55545053, 5000, "Page turn"},
                        {"SPRL", 0x4C525053, 3000, "Page roll"},  {"S3FP", 0x50463353, 2000, "Flip"},
                        {"S3BG", 0x47423353, 2000, "Shatter"},    {"SBGL", 0x4C474253, 3000, "Broken glass"},
                        {"SMLT", 0x544C4D53, 5000, "Melt"}};
    for (int i = 0; i < 11; ++i) {
        // The effect is owned for one pass of the loop and destroyed at its end. It must be gone
        // before dlclose, since the code behind its virtual functions is unloaded with the
        // library.
        std::unique_ptr<TransitionBase> effect(create(i));
        ASSERT_NE(effect, nullptr) << i;
        EXPECT_EQ(effect->GetId(), rows[i].id) << rows[i].letters;
        EXPECT_EQ(effect->GetDuration(), rows[i].duration) << rows[i].letters;
        char buffer[32] = {};
        // The result is the length without the terminating zero, 12 for "Broken glass".
        EXPECT_EQ(getName(i, buffer, sizeof(buffer)), static_cast<int>(std::strlen(rows[i].name)));
        EXPECT_STREQ(buffer, rows[i].name);
    }
    // The indexes just outside 0 to 10 give null and not some neighbouring effect.
    EXPECT_EQ(create(-1), nullptr);
    EXPECT_EQ(create(11), nullptr);
    // Index 9 is named by id 15011, index 10 by 15010.
    EXPECT_EQ(kGlintEffects[9].namesFileId, 15011);
    EXPECT_EQ(kGlintEffects[10].namesFileId, 15010);
    dlclose(library);
}

// A warp kernel whose displacement the test gives.
class TestWarp : public CSeWarpEffect {
public:
    TestWarp() : CSeWarpEffect(true) {}
    // Must be set before Run, as calling an empty std::function throws. It receives and returns
    // positions in 16.16 fixed point, where 65536 is one pixel.
    std::function<WarpPoint(int32_t u, int32_t v)> displacement;

protected:
    WarpPoint Displace(int x, int y) override {
        // The undisplaced source position is the sum of a column part and a row part for each
        // axis, so the engine's tables give it with two additions per pixel.
        return displacement(m_colU[x] + m_rowU[y], m_rowV[y] + m_colV[x]);
    }
};

// The list points at the two descriptions in the same object, so a Pictures must stay where it was
// built; a moved one would still refer to the old object's descriptions. The target begins as the
// incoming pattern, so pixels a kernel leaves unwritten do not pass for the outgoing picture.
struct Pictures {
    explicit Pictures(int width, int height)
        : source(MakePicture(width, height, Pattern::Outgoing)),
          target(MakePicture(width, height, Pattern::Incoming)) {
        DescribeImage(&sourceDesc, source.get(), 0);
        DescribeImage(&targetDesc, target.get(), 0);
        list.source0 = &sourceDesc;
        list.target = &targetDesc;
    }
    std::unique_ptr<TImage> source;
    std::unique_ptr<TImage> target;
    SeImageDesc sourceDesc;
    SeImageDesc targetDesc;
    SeImageList list;
};

TEST(WarpEngine, IdentityShiftOutsidePointsAndWeights) {
    // Odd sizes have their centre on a pixel and even ones between two: 2 for width 5, but 1.5 for
    // width 4. The identity must come out byte for byte in both cases, and for a single pixel.
    for (const auto& size : {std::pair{5, 3}, std::pair{4, 4}, std::pair{321, 241}, std::pair{1, 1}}) {
        Pictures pictures(size.first, size.second);
        TestWarp warp;
        warp.displacement = [](int32_t u, int32_t v) { return WarpPoint{u, v, 65536}; };
        ASSERT_EQ(warp.BindImages(&pictures.list), 0);
        EXPECT_EQ(warp.Run(nullptr), 0);
        EXPECT_EQ(
            std::memcmp(pictures.target->GetBits(), pictures.source->GetBits(), pictures.source->GetSize()),
            0)
            << size.first << " x " << size.second;
    }
    Pictures pictures(7, 5);
    TestWarp shift;
    // Reads one pixel further right, so target column x shows source column x + 1, and column 6
    // asks for column 7 of a picture that ends at 6.
    shift.displacement = [](int32_t u, int32_t v) { return WarpPoint{u + 65536, v, 65536}; };
    ASSERT_EQ(shift.BindImages(&pictures.list), 0);
    EXPECT_EQ(shift.Run(nullptr), 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(PixelOf(*pictures.target, x, y), PixelOf(*pictures.source, x + 1, y));
        }
        EXPECT_EQ(PixelOf(*pictures.target, 6, y), 0u) << "past the right edge: transparent black";
    }
    TestWarp negative;
    // Reads three columns to the left and one row up. Target (3, 1) is the first to land on source
    // (0, 0). Pixel (0, 0) asks for (-3, -1), while (2, 3) asks for (-1, 2), outside in one
    // direction alone, so the column test has to work by itself.
    negative.displacement = [](int32_t u, int32_t v) { return WarpPoint{u - 3 * 65536, v - 65536, 65536}; };
    ASSERT_EQ(negative.BindImages(&pictures.list), 0);
    negative.Run(nullptr);
    EXPECT_EQ(PixelOf(*pictures.target, 0, 0), 0u) << "a negative point is not wrapped around";
    EXPECT_EQ(PixelOf(*pictures.target, 2, 3), 0u);
    EXPECT_EQ(PixelOf(*pictures.target, 3, 1), PixelOf(*pictures.source, 0, 0));

    // The third member of a WarpPoint scales alpha and leaves the colours alone. 65536 is full
    // weight, so 32768 gives 128, half of 255 rounded up, and 0 gives a transparent pixel that
    // still has its colour.
    for (const auto& [weight, alpha] : {std::pair{0, 0u}, std::pair{32768, 128u}}) {
        TestWarp weighted;
        // The weight is copied into a new capture because C++17 does not let a lambda capture a
        // structured binding by name.
        weighted.displacement = [w = weight](int32_t u, int32_t v) { return WarpPoint{u, v, w}; };
        ASSERT_EQ(weighted.BindImages(&pictures.list), 0);
        weighted.Run(nullptr);
        EXPECT_EQ(PixelOf(*pictures.target, 2, 2),
                  (PixelOf(*pictures.source, 2, 2) & 0xFFFFFFu) | alpha << 24);
    }
    SeImageList incomplete;
    // This warp has no displacement set, which is fine because a refused list is never run.
    TestWarp bare;
    EXPECT_EQ(bare.BindImages(&incomplete), -1);
}

TEST(SwirlKernel, ProgressZeroIsTheIdentityAndTheTwistKeepsTheCentre) {
    Pictures pictures(321, 241);
    // At progress 0 neither twist nor pull may move a pixel, not even by rounding, so the result
    // is compared byte for byte.
    const SwirlParams still = SwirlParamsAt(0.0f, 321, 241);
    CSeSwirl kernel(true);
    ASSERT_EQ(kernel.Attach(&pictures.list, &still), 0);
    EXPECT_EQ(kernel.Run(nullptr), 0);
    EXPECT_EQ(std::memcmp(pictures.target->GetBits(), pictures.source->GetBits(), pictures.source->GetSize()),
              0);

    // Only the twist: the centre turns by whole turns, a pixel past the radius not at all.
    SwirlParams twist;
    // The turn at distance r is (1 - r / 50) cubed times 4. The centre makes 4 whole turns and
    // stays in place; at 60 pixels the bracket is negative and nothing turns. The point 20 right
    // and 7 down lies at r = 21.2 and turns by about 0.77 of a turn, so it must show another
    // pixel.
    twist.twistRadius = 50.0;
    twist.twistTurns = 4.0;
    CSeSwirl twisted(true);
    ASSERT_EQ(twisted.Attach(&pictures.list, &twist), 0);
    twisted.Run(nullptr);
    EXPECT_EQ(PixelOf(*pictures.target, 160, 120), PixelOf(*pictures.source, 160, 120));
    EXPECT_EQ(PixelOf(*pictures.target, 160 + 60, 120), PixelOf(*pictures.source, 160 + 60, 120));
    EXPECT_EQ(PixelOf(*pictures.target, 5, 5), PixelOf(*pictures.source, 5, 5));
    EXPECT_NE(PixelOf(*pictures.target, 160 + 20, 120 + 7), PixelOf(*pictures.source, 160 + 20, 120 + 7));
}

// The swirl against its slow form in double precision: the source point of every pixel at radius
// r + pull, turned by the twist, read from the outgoing picture; a pixel whose point lies within a
// sixteenth of a pixel of a pixel edge may show either neighbour.
TEST(SwirlKernel, AgainstItsSlowForm) {
    const int width = 161;
    const int height = 121;
    Pictures pictures(width, height);
    const SwirlParams params = SwirlParamsAt(0.3f, width, height);
    CSeSwirl kernel(true);
    ASSERT_EQ(kernel.Attach(&pictures.list, &params), 0);
    ASSERT_EQ(kernel.Run(nullptr), 0);
    // The centre lies on a pixel's middle here, (80, 60). The source point below adds width / 2,
    // which is half a pixel more, so an unmoved pixel x lands on x + 0.5 and truncation gives x
    // back.
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    int unclear = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = x - cx;
            const double v = y - cy;
            const double r = std::hypot(u, v);
            double theta = std::atan2(v, u);
            // Falls from 1 at the centre to 0 at the twist radius. Beyond it the value is
            // negative, and without the test its cube would turn pixels backwards.
            const double a = 1.0 - r / params.twistRadius;
            if (a > 0) {
                theta += a * a * a * params.twistTurns * 2 * M_PI;
            }
            // The pull lengthens the radius of the source point, so pixels read from further out,
            // and past the border they become empty.
            const double rho = r + params.pull;
            const double sx = rho * std::cos(theta) + width / 2.0;
            const double sy = rho * std::sin(theta) + height / 2.0;
            // Pixel edges lie at whole numbers in these coordinates, so this finds points where a
            // tiny fixed-point error selects the neighbour.
            const auto nearEdge = [](double s) { return std::abs(s - std::round(s)) < 1.0 / 16; };
            // Within a tenth of the twist radius the angle changes fastest with distance, so small
            // errors in the radius grow there; these pixels are left out as well.
            if (nearEdge(sx) || nearEdge(sy) || a > 0.9) {
                ++unclear;
                continue;
            }
            uint32_t expected = 0;
            // The sign is tested before the cast because truncation goes towards zero: -0.5 would
            // become column 0 and show a border pixel where the kernel draws transparent black.
            if (sx >= 0 && sy >= 0 && sx < width && sy < height) {
                expected = PixelOf(*pictures.source, static_cast<int>(sx), static_cast<int>(sy));
            }
            ASSERT_EQ(PixelOf(*pictures.target, x, y), expected) << x << ", " << y;
        }
    }
    // Keeps the exclusions from hollowing out the test. Evenly spread points are near an edge in 1
    // - (7/8) squared of the cases, about 23 percent, just under the quarter allowed.
    EXPECT_LT(unclear, width * height / 4);
}

TEST(PanningKernel, TheWindowAgainstItsSlowForm) {
    // The fade is a quarter of the width, rounded down, so a one-pixel picture has none. The two
    // lines after that pin the ends of the movement: the window's end is still at 0 when the pan
    // begins, and its start has reached 1 by 0.999.
    EXPECT_EQ(PanningParamsAt(0.0, 640).fadeWidth, 160);
    EXPECT_EQ(PanningParamsAt(0.0, 1).fadeWidth, 0);
    EXPECT_DOUBLE_EQ(PanningParamsAt(0.0, 640).end, 0.0);
    EXPECT_NEAR(PanningParamsAt(0.999, 640).start, 1.0, 1e-9);
    // Slow form: every window column summed anew for every pixel.
    const int width = 9;
    const int height = 3;
    const std::unique_ptr<TImage> outgoing = MakePicture(width, height, Pattern::Outgoing);
    const std::unique_ptr<TImage> incoming = MakePicture(width, height, Pattern::Incoming);
    // The alpha byte of pixel 2 in row 1. With equal alpha everywhere, a kernel that forgot to
    // weight colours by alpha would still agree.
    outgoing->GetLine(1)[4 * 2 + 3] = 90; // some alpha of its own
    // The first and last windows are one column wide and show the plain outgoing and incoming
    // pictures. The second, 3 to 6 columns on, crosses the fade; the third, 9 to 12 columns on,
    // runs past the incoming picture into its mirror image.
    for (const auto& [start, end] :
         {std::pair{0.0, 0.0}, std::pair{0.3, 0.55}, std::pair{0.8, 1.096}, std::pair{1.0, 1.0}}) {
        SCOPED_TRACE(testing::Message() << start << " .. " << end);
        std::unique_ptr<TImage> target = MakePicture(width, height, Pattern::Incoming);
        SeImageDesc b, a, t;
        DescribeImage(&b, outgoing.get(), 0);
        DescribeImage(&a, incoming.get(), 0);
        DescribeImage(&t, target.get(), 0);
        SeImageList list{&b, &a, &t, 1};
        PanningParams params;
        params.start = start;
        params.end = end;
        params.fadeWidth = 2;
        CSePanning kernel;
        ASSERT_EQ(kernel.Attach(&list, &params), 0);
        ASSERT_EQ(kernel.Run(nullptr), 0);
        // The strip is the outgoing picture, two fade columns, then the incoming one, so one whole
        // pan is 9 + 2 = 11 columns and incoming column 0 lies at 11.
        const int period = width + 2;
        const long i = std::lround(start * period);
        const long j = std::lround(end * period);
        // Reflects with the edge column repeated: -1 gives 0, 9 gives 8, 10 gives 7, and the
        // pattern starts again after 18 columns. C++ remainders of negative numbers are negative,
        // so the sign is folded away first.
        const auto mirror = [&](long c) {
            long m = c >= 0 ? c : -c - 1;
            m %= 2 * width;
            return static_cast<int>(m >= width ? 2 * width - 1 - m : m);
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                long sums[4] = {0, 0, 0, 0};
                // Both ends belong to the window, so i equal to j still sums one column.
                for (long s = x + i; s <= x + j; ++s) {
                    const uint8_t* p0 = outgoing->GetLine(y) + 4 * mirror(s);
                    const uint8_t* p1 = incoming->GetLine(y) + 4 * mirror(s - width - 2);
                    if (s < width || s >= width + 2) {
                        const uint8_t* p = s < width ? p0 : p1;
                        for (int c = 0; c < 3; ++c) {
                            // Colours are weighted by alpha, so a nearly transparent pixel adds
                            // little colour; the division by the alpha sum further down undoes the
                            // weighting.
                            sums[c] += p[3] * p[c];
                        }
                        sums[3] += p[3];
                    } else {
                        // The share of the incoming picture in 1/32768. The fade's columns are 9
                        // and 10 and get 10923 and 21845, a third and two thirds, so neither is
                        // purely one picture. Both read mirrored columns here: strip column 9
                        // mixes outgoing 8 with incoming 1.
                        const long wa = ((s - width + 1) * 32768 + 1) / 3;
                        for (int c = 0; c < 3; ++c) {
                            // Adding 16384, half of 32768, makes the shift round to nearest. The
                            // kernel must round at this same point, colour and alpha separately,
                            // for the comparison to be exact.
                            sums[c] += (wa * p1[3] * p1[c] + (32768 - wa) * p0[3] * p0[c] + 16384) >> 15;
                        }
                        sums[3] += (wa * p1[3] + (32768 - wa) * p0[3] + 16384) >> 15;
                    }
                }
                const long n = j - i + 1;
                uint32_t expected = 0;
                for (int c = 0; c < 3; ++c) {
                    // Divides by the alpha sum, with half of it added for rounding, so the window
                    // needs some alpha in it. The terms of the fade were rounded separately, which
                    // can push a quotient above 255, hence the limit.
                    expected |= static_cast<uint32_t>(std::min(255L, (sums[c] + sums[3] / 2) / sums[3]))
                                << (8 * c);
                }
                // Alpha is the plain mean over the n columns. A one-column window on the pixel
                // with alpha 90 returns 90 and its colour unchanged.
                expected |= static_cast<uint32_t>((sums[3] + n / 2) / n) << 24;
                EXPECT_EQ(PixelOf(*target, x, y), expected) << x << ", " << y;
            }
        }
    }
}

TEST(AmoebaKernel, GridLightWeightsAndItsOwnGenerator) {
    const AmoebaParams params = AmoebaParamsAt(0.5, kAmoebaConstants, 480);
    EXPECT_EQ(params.stepX, 43);
    EXPECT_EQ(params.stepY, 43);
    const std::unique_ptr<TImage> b = MakePicture(640, 480, Pattern::Outgoing);
    const std::unique_ptr<TImage> a = MakePicture(640, 480, Pattern::Incoming);
    const std::unique_ptr<TImage> t = MakePicture(640, 480, Pattern::Incoming);
    SeImageDesc bd, ad, td;
    DescribeImage(&bd, b.get(), 255);
    DescribeImage(&ad, a.get(), 255);
    DescribeImage(&td, t.get(), 255);
    SeImageList list{&bd, &ad, &td, 1};
    CSeAmoebaWipe kernel;
    ASSERT_EQ(kernel.Attach(&list, &params), 0);
    const RECT all{0, 0, 640, 480};
    // Called directly, without Run, so that the grid and the tables can be read. Cleanup with the
    // same rectangle below is its counterpart and must come after the last read.
    ASSERT_EQ(kernel.Setup(&all), 0);
    EXPECT_EQ(kernel.GridColumns(), 10);
    EXPECT_EQ(kernel.GridRows(), 9);
    int32_t gx = 0;
    int32_t gy = 0;
    kernel.LightWeights(&gx, &gy);
    EXPECT_EQ(gx, 52621);
    EXPECT_EQ(gy, 52621);
    // The weights against the cubic convolution kernel (parameter -1) in double precision.
    for (int i = 0; i < 4096; ++i) {
        // The position between two grid points in 4096 steps. At 0 the weights are 0, 65536, 0, 0,
        // so the surface passes through the grid point itself; half way they are -8192, 40960,
        // 40960, -8192.
        const double u = i / 4096.0;
        const double exact[4] = {-u * u * u + 2 * u * u - u, u * u * u - 2 * u * u + 1,
                                 -u * u * u + u * u + u, u * u * u - u * u};
        int32_t sum = 0;
        for (int k = 0; k < 4; ++k) {
            ASSERT_NEAR(kernel.Weights(i)[k], exact[k] * 65536.0, 1.0) << i << " " << k;
            sum += kernel.Weights(i)[k];
        }
        // The four are rounded separately, so their sum may miss 65536 slightly; a larger miss
        // would lift or lower the relief between grid points.
        ASSERT_NEAR(sum, 65536, 2) << i;
    }
    // The relief at half way: between the level (5001 - 10772) and the plateau (5001), and smooth.
    std::vector<int32_t> row(640);
    kernel.NoiseRow(row.data(), 640, 0, 200);
    // The range is -5771 to 5001. The limit of 400 between neighbours catches a jump where one
    // grid cell meets the next, which the range alone would let through.
    for (size_t x = 0; x < row.size(); ++x) {
        EXPECT_GE(row[x], 5001 - 10772) << x;
        EXPECT_LE(row[x], 5001) << x;
        if (x > 0) {
            EXPECT_LE(std::abs(row[x] - row[x - 1]), 400) << x;
        }
    }
    kernel.Cleanup(&all);

    // The process's generator is left alone, and a frame depends only on its progress.
    std::srand(77);
    // The first number after this seed. Seeding again puts the sequence back to its start, so the
    // std::rand after the renders repeats the number only if preparing and drawing neither drew
    // from the generator nor reseeded it.
    const int first = std::rand();
    std::srand(77);
    PreparedEffect amoeba = Prepare(2, 64, 48);
    TImage one;
    TImage two;
    ASSERT_TRUE(one.Create(64, 48, 32));
    ASSERT_TRUE(two.Create(64, 48, 32));
    EXPECT_EQ(RenderAt(*amoeba.effect, one, 400), 1);
    EXPECT_EQ(RenderAt(*amoeba.effect, two, 400), 1);
    EXPECT_EQ(std::rand(), first);
    EXPECT_EQ(std::memcmp(one.GetBits(), two.GetBits(), one.GetSize()), 0);
    // The contour moves smoothly: a frame later the picture has changed only a little.
    ASSERT_EQ(RenderAt(*amoeba.effect, two, 401), 1);
    long change = 0;
    for (size_t i = 0; i < one.GetSize(); ++i) {
        // Sums the differences over all bytes, alpha included. The picture has 64 x 48 x 4 = 12288
        // bytes, which is the limit below; a relief made anew for each frame would go far beyond
        // it, and a contour that stands still would give 0.
        change += std::abs(one.GetBits()[i] - two.GetBits()[i]);
    }
    EXPECT_GT(change, 0);
    EXPECT_LT(change, static_cast<long>(one.GetSize())) << "less than one level per byte on average";
}

TEST(RippleKernel, TheCentreAndTheSampledPixels) {
    const RippleParams params = RippleParamsAt(0.5f, 640, 480);
    // The centre is stored in scaled units, so it is divided by the scale to get pixels: the
    // middle of the width and three quarters of the height, 360 of 480.
    EXPECT_NEAR(params.centreX / params.scaleX, 320.0, 1e-3);
    EXPECT_NEAR(params.centreY / params.scaleY, 360.0, 1e-3);
    PreparedEffect ripple = Prepare(3, 640, 480);
    TImage target;
    ASSERT_TRUE(target.Create(640, 480, 32));
    EXPECT_EQ(RenderAt(*ripple.effect, target, 500), 1);
    // Half way through, the centre already shows the incoming picture while the top corners still
    // show the outgoing one. Column 638 stands for the right corner because 639 is odd and is not
    // sampled.
    EXPECT_EQ(PixelOf(target, 320, 360),
              PixelOf(*static_cast<GlintTransition&>(*ripple.effect).Incoming(), 320, 360));
    EXPECT_EQ(PixelOf(target, 0, 0), PixelOf(*ripple.outgoing, 0, 0));
    EXPECT_EQ(PixelOf(target, 638, 0), PixelOf(*ripple.outgoing, 638, 0));

    // Sampled pixels hold the exact form; a 120-row band samples rows top, top + 2, ..., top + 118.
    SeImageDesc b, a, t;
    // The pictures come from the prepared effect itself, so this kernel samples exactly what the
    // rendered frame was made from.
    DescribeImage(&b, ripple.outgoing.get(), 255);
    DescribeImage(&a, static_cast<GlintTransition&>(*ripple.effect).Incoming(), 255);
    DescribeImage(&t, &target, 255);
    SeImageList list{&b, &a, &t, 1};
    CSeRippleWipe kernel;
    ASSERT_EQ(kernel.Attach(&list, &params), 0);
    const RECT all{0, 0, 640, 480};
    ASSERT_EQ(kernel.Setup(&all), 0);
    // Row 360 begins the last of four bands of 120 rows. The steps 14 and 22 are even, so the loop
    // stays on sampled rows and columns; an odd step would compare filled-in pixels with the exact
    // form.
    for (int y = 360; y < 480; y += 14) {
        for (int x = 0; x < 640; x += 22) {
            EXPECT_EQ(PixelOf(target, x, y), kernel.SamplePixel(x, y)) << x << ", " << y;
        }
    }
    kernel.Cleanup(&all);
}

// Each kernel over the same pictures in one band and in four: the same picture, but for the ripple's
// last row of each band of four, which has no sample row below it in its band.
TEST(GlintKernels, OneBandAndFourBandsDrawTheSame) {
    InitEffectEngine();
    const int width = 321;
    const int height = 241;
    const std::unique_ptr<TImage> b = MakePicture(width, height, Pattern::Outgoing);
    const std::unique_ptr<TImage> a = MakePicture(width, height, Pattern::Incoming);
    // Draws with run twice, into one picture as a single band and into the other as the engine
    // divides it. bandEnds names the rows that are expected to differ.
    const auto check = [&](const char* name, const std::function<int(SeImageList&, bool)>& run,
                           std::vector<int> bandEnds = {}, int sourceAlpha = 255) {
        SCOPED_TRACE(name);
        TImage one;
        TImage four;
        ASSERT_TRUE(one.Create(width, height, 32));
        ASSERT_TRUE(four.Create(width, height, 32));
        for (TImage* target : {&one, &four}) {
            SeImageDesc bd, ad, td;
            DescribeImage(&bd, b.get(), sourceAlpha);
            DescribeImage(&ad, a.get(), sourceAlpha);
            DescribeImage(&td, target, 255);
            SeImageList list{&bd, &ad, &td, 1};
            // Comparing addresses tells run which pass this is: the first target is drawn in one
            // band. A failure returns from the lambda alone, and the next kernel is still checked.
            ASSERT_EQ(run(list, target == &one), 0);
        }
        for (int y = 0; y < height; ++y) {
            const bool bandEnd = std::find(bandEnds.begin(), bandEnds.end(), y) != bandEnds.end();
            // Equality is required for ordinary rows and a difference for the band ends, so a
            // listed row that comes out the same fails too.
            EXPECT_EQ(std::memcmp(one.GetLine(y), four.GetLine(y), static_cast<size_t>(width) * 4) == 0,
                      !bandEnd)
                << "row " << y;
        }
    };
    // One progress before and one after the middle, so kernels that change their behaviour half
    // way are compared on both sides.
    for (const float p : {0.3f, 0.7f}) {
        SCOPED_TRACE(p);
        check("swirl", [&](SeImageList& list, bool single) {
            const SwirlParams params = SwirlParamsAt(p, width, height);
            CSeSwirl kernel(true);
            if (kernel.Attach(&list, &params) != 0) {
                return -1;
            }
            return single ? RunInOneBand(kernel, *list.target) : kernel.Run(nullptr);
        });
        check("pan", [&](SeImageList& list, bool single) {
            const PanningParams params = PanningParamsAt(p, width);
            CSePanning kernel;
            if (kernel.Attach(&list, &params) != 0) {
                return -1;
            }
            return single ? RunInOneBand(kernel, *list.target) : kernel.Run(nullptr);
        });
        check("amoeba", [&](SeImageList& list, bool single) {
            const AmoebaParams params = AmoebaParamsAt(p, kAmoebaConstants, height);
            CSeAmoebaWipe kernel;
            if (kernel.Attach(&list, &params) != 0) {
                return -1;
            }
            return single ? RunInOneBand(kernel, *list.target) : kernel.Run(nullptr);
        });
        // The 241 rows divide into bands starting at 0, 60, 120 and 180. Row 59 lies between
        // sample rows 58 and 60, and 60 belongs to the next band. The last band ends at row 240,
        // which is sampled itself, so it is not listed.
        check("ripple",
              [&](SeImageList& list, bool single) {
                  const RippleParams params = RippleParamsAt(p, width, height);
                  CSeRippleWipe kernel;
                  if (kernel.Attach(&list, &params) != 0) {
                      return -1;
                  }
                  return single ? RunInOneBand(kernel, *list.target) : kernel.Run(nullptr);
              },
              {59, 119, 179});
        // The page curls over translucent pictures, as their effects describe them.
        const auto curl = [&](SeImageList& list, bool single, auto& kernel, const auto& params) {
            // Takes the kernel and its parameters as auto because the three page kernels and their
            // parameter blocks have types of their own.
            if (kernel.Attach(&list, &params) != 0) {
                return -1;
            }
            return single ? RunInOneBand(kernel, *list.target) : kernel.Run(nullptr);
        };
        for (const bool rolls : {false, true}) {
            check(
                rolls ? "page roll" : "page slide",
                [&](SeImageList& list, bool single) {
                    // Page slide and page roll take the incoming picture as their first source, so
                    // the two are exchanged here; the page turn below keeps the usual order.
                    SeImageList incomingFirst{list.source1, list.source0, list.target, 1};
                    const PageCurlParams params =
                        (rolls ? PageRollParamsAt : PageSlideParamsAt)(p, height, incomingFirst.source0);
                    // The kernels are different classes, so the choice needs a branch, whereas the
                    // two parameter functions share a signature and can be selected by the
                    // conditional operator.
                    if (rolls) {
                        CSePageRoll kernel;
                        return curl(incomingFirst, single, kernel, params);
                    }
                    CSePageSlide kernel;
                    return curl(incomingFirst, single, kernel, params);
                },
                {}, 128);
        }
        check(
            "page turn",
            [&](SeImageList& list, bool single) {
                // Made in two steps: the request follows from progress, height and the outgoing
                // picture, and is then fitted to the width and height.
                const PageTurnParams params =
                    PageTurnParamsFor(PageTurnRequestAt(p, height, list.source0), width, height);
                CSePageTurn kernel;
                return curl(list, single, kernel, params);
            },
            {}, 128);
    }
}

// A kernel whose steps fail as a test says.
struct FailingKernel : CSeBaseEffect {
    int Begin() override { return begin; }
    int End() override {
        // Counts the calls, so the test can tell a missing End from a repeated one.
        ++ends;
        return 0;
    }
    int Setup(const RECT*) override { return setup; }
    int RenderBand(const RECT*) override { return 0; }
    int Attach(SeImageList* list, const int*) {
        // The pictures are attached even when a failure is to be reported, so the returned code is
        // what stops the frame.
        AttachImages(list);
        return attach;
    }
    int begin = 0;
    int attach = 0;
    int setup = 0;
    int ends = 0;
};

TEST(GlintEffects, AFailingBeginAttachOrSetupFailsTheFrame) {
    TImage picture;
    ASSERT_TRUE(picture.Create(4, 4, 32));
    SeImageDesc target;
    DescribeImage(&target, &picture, 255);
    // Drawing needs no sources here because RenderBand does nothing; the target alone is
    // described.
    SeImageList list{nullptr, nullptr, &target, 1};
    const int block = 0;
    struct Case {
        int begin, attach, setup, result;
    };
    // A failing Begin or Attach becomes -1, whatever its own code, as the 3 shows. A failing Setup
    // passes its code through, so 5 stays 5.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{3, 0, 0, -1}, Case{0, -1, 0, -1}, Case{0, 0, 5, 5}}) {
        FailingKernel kernel;
        kernel.begin = c.begin;
        kernel.attach = c.attach;
        kernel.setup = c.setup;
        EXPECT_EQ(RunKernel(kernel, list, block), c.result) << c.begin << c.attach << c.setup;
        // End must run exactly once after a successful Begin, also when Attach or Setup fails, and
        // not at all when Begin itself failed.
        EXPECT_EQ(kernel.ends, c.begin == 0 ? 1 : 0);
    }
}

TEST(GlintEffects, SmallAndOddPicturesAndTheEnd) {
    for (int index = 0; index < 11; ++index) {
        // Sizes at which halves, quarters, grid steps and bands shrink to 0 or 1, where a division
        // or an empty range would go wrong first.
        for (const auto& [width, height] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2},
                                            std::pair{2, 3}, std::pair{3, 2}, std::pair{7, 5}}) {
            SCOPED_TRACE(testing::Message() << index << ": " << width << " x " << height);
            PreparedEffect prepared = Prepare(index, width, height);
            TImage target;
            ASSERT_TRUE(target.Create(width, height, 32));
            for (const uint32_t position : {0u, 1u, 250u, 500u, 750u, 999u}) {
                // Checks that the frame reports being drawn, not what it looks like; the golden
                // frames hold the pictures.
                EXPECT_EQ(RenderAt(*prepared.effect, target, position), 1) << position;
            }
            // At the end nothing is drawn and the target stays as it was.
            std::memset(target.GetBits(), 0x5C, target.GetSize());
            // Position 1000 is the first past the transition, and 0 tells the caller that nothing
            // was drawn.
            EXPECT_EQ(RenderAt(*prepared.effect, target, 1000), 0);
            for (size_t i = 0; i < target.GetSize(); ++i) {
                // ASSERT stops at the first changed byte, so a wrongly drawn frame gives one
                // failure and not one per byte.
                ASSERT_EQ(target.GetBits()[i], 0x5C);
            }
            // A target of another size is not drawn into.
            TImage other;
            ASSERT_TRUE(other.Create(width + 1, height, 32));
            // One column wider than the prepared pictures is enough to be refused, in the middle
            // of the transition where the right size would be drawn.
            EXPECT_EQ(RenderAt(*prepared.effect, other, 500), 0);
        }
    }
}

} // namespace
} // namespace Velmora::Glint
