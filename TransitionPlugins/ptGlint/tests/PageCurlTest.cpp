// The page curls: the sampler against a slow form in double precision over footprints inside, on and
// beyond every edge, with and without margins; the tables' flat entry and their lookups; the blocks
// the three effects fill; the frames at the start and the end; blocks a kernel cannot draw.
#include "GlintFixture.h"
#include "PageKernels.h"

#include <cmath>
#include <functional>
#include <limits>

namespace Velmora::Glint {
namespace {

using namespace Testing;

// A small picture of varied colours and alphas.
std::unique_ptr<TImage> Translucent(int width, int height) {
    auto picture = MakePicture(width, height, Pattern::Outgoing);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The alphas are 255, 218, 181, 144 and 107, and they change with each step right or
            // down, so a sampler that mixes up neighbours or skips the alpha weighting gives
            // another value.
            picture->GetLine(y)[4 * x + 3] = static_cast<uint8_t>(255 - 37 * ((x + 2 * y) % 5));
        }
    }
    return picture;
}

// The slow form: the footprint [X, X + 256) x [Y, Y + 256) as areas in double precision: over the
// picture it takes the bilinear value at the point (neighbours kept to the picture), over the margins
// the border colour, beyond them nothing.
struct SlowSample {
    // The colours are premultiplied by alpha and reach 255 * 255, while alpha and coverage reach
    // 255. Tolerances on the colours are therefore far tighter in proportion.
    double c[3] = {0, 0, 0};
    double alpha = 0;
    double coverage = 0;
};

// Length that [from, from + 256) shares with [low, high), or 0 when they do not meet. From -128
// against 0 to 1280 it is 128 - 0 = 128, half a pixel.
double Overlap(double from, double low, double high) {
    return std::max(0.0, std::min(from + 256.0, high) - std::max(from, low));
}

SlowSample SlowSampleAt(const TImage& picture, const double margins[4], const uint8_t border[4], int X,
                        int Y) {
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    // The margins are in pixels, in the order left, top, right, bottom. The page is the picture
    // with its margins, and a footprint wholly on it has an area of 65536.
    const double page = Overlap(X, -256.0 * margins[0], 256.0 * (w + margins[2])) *
                        Overlap(Y, -256.0 * margins[1], 256.0 * (h + margins[3]));
    const double over = Overlap(X, 0, 256.0 * w) * Overlap(Y, 0, 256.0 * h);
    SlowSample sample;
    if (page == 0) {
        return sample;
    }
    if (over > 0) {
        // For negative positions the mask and the floor agree: X = -64 gives a fraction of 192 /
        // 256 in column -1, and -1 + 0.75 is -0.25 pixels.
        const double fx = (X & 255) / 256.0;
        const double fy = (Y & 255) / 256.0;
        const int col = static_cast<int>(std::floor(X / 256.0));
        const int row = static_cast<int>(std::floor(Y / 256.0));
        double sums[4] = {0, 0, 0, 0};
        // Bit 0 of n chooses the right column and bit 1 the lower row, so the four turns visit the
        // 2 x 2 neighbours.
        for (int n = 0; n < 4; ++n) {
            // Clamping repeats the edge pixels: left of the picture both columns are column 0, so
            // the blend there is that pixel itself and only the area reduces it.
            const int cx = std::clamp(col + (n & 1), 0, w - 1);
            const int cy = std::clamp(row + (n >> 1), 0, h - 1);
            const uint8_t* p = picture.GetLine(cy) + 4 * cx;
            // The pixel's alpha is part of the weight, so the colour sums come out premultiplied
            // and a transparent pixel adds no colour.
            const double weight = ((n & 1) != 0 ? fx : 1 - fx) * ((n >> 1) != 0 ? fy : 1 - fy) * p[3];
            for (int k = 0; k < 3; ++k) {
                sums[k] += weight * p[k];
            }
            sums[3] += weight;
        }
        for (int k = 0; k < 3; ++k) {
            sample.c[k] = sums[k] * over / 65536.0;
        }
        sample.alpha = sums[3] * over / 65536.0;
    }
    for (int k = 0; k < 3; ++k) {
        // What is left of the page's area after the picture's lies in the margins and takes the
        // border colour, premultiplied like the rest.
        sample.c[k] += border[k] * border[3] * (page - over) / 65536.0;
    }
    sample.alpha += border[3] * (page - over) / 65536.0;
    sample.coverage = 255.0 * page / 65536.0;
    return sample;
}

TEST(PageCurlSampler, AgainstItsSlowFormInsideOnAndBeyondEveryEdge) {
    const std::unique_ptr<TImage> picture = Translucent(5, 4);
    SeImageDesc desc;
    DescribeImage(&desc, picture.get(), 0);
    // An alpha of 160 makes a border that is not premultiplied differ from one that is.
    const uint8_t border[4] = {10, 200, 90, 160};
    for (const double margin : {0.0, 1.5}) {
        SCOPED_TRACE(margin);
        const double margins[4] = {margin, margin, margin, margin};
        const CurlSampler sampler(desc, margins, border);
        int compared = 0;
        // The picture is 5 x 4 pixels. The positions start and end more than 1.5 pixels outside it
        // on each side, so footprints beyond the widest margin are compared too.
        for (int Y = -256 * 3 - 40; Y < 256 * 7; Y += 53) {
            for (int X = -256 * 3 - 17; X < 256 * 8; X += 47) {
                const CurlSample fast = sampler.At(X, Y);
                const SlowSample slow = SlowSampleAt(*picture, margins, border, X, Y);
                for (int k = 0; k < 3; ++k) {
                    ASSERT_NEAR(static_cast<double>(fast.c[k]), slow.c[k], 2.0) << X << ", " << Y;
                }
                ASSERT_NEAR(static_cast<double>(fast.alpha), slow.alpha, 1.5) << X << ", " << Y;
                ASSERT_NEAR(static_cast<double>(fast.coverage), slow.coverage, 1.0) << X << ", " << Y;
                ++compared;
            }
        }
        EXPECT_GT(compared, 1000);
    }

    // Wholly inside: the bilinear value exactly, full coverage.
    const CurlSampler plain(desc);
    const CurlSample inside = plain.At(256 + 64, 512 + 192);
    const uint8_t* p[4] = {picture->GetLine(2) + 4, picture->GetLine(2) + 8, picture->GetLine(3) + 4,
                           picture->GetLine(3) + 8};
    // The point is a quarter of the way from column 1 to 2 and three quarters from row 2 to 3. The
    // weights are products of 192 or 64 for the column and 64 or 192 for the row, and add up to
    // 65536.
    const int64_t weights[4] = {192 * 64, 64 * 64, 192 * 192, 64 * 192};
    int64_t alpha = 0;
    int64_t blue = 0;
    for (int n = 0; n < 4; ++n) {
        alpha += weights[n] * p[n][3];
        blue += weights[n] * p[n][3] * p[n][0];
    }
    // Adding 32768, half of 65536, before the shift rounds to nearest; the sampler has to match
    // this to the unit.
    EXPECT_EQ(inside.alpha, (alpha + 32768) >> 16);
    EXPECT_EQ(inside.c[0], (blue + 32768) >> 16);
    EXPECT_EQ(inside.coverage, 255);

    // Half a pixel beyond the left edge, no margins: half the pixel's alpha, half the coverage, no
    // border colour.
    const CurlSample half = plain.At(-128, 256);
    const int leftAlpha = picture->GetLine(1)[3];
    EXPECT_NEAR(static_cast<double>(half.alpha), leftAlpha / 2.0, 1.0);
    EXPECT_NEAR(static_cast<double>(half.coverage), 128.0, 1.0);
    EXPECT_NEAR(static_cast<double>(half.c[2]), picture->GetLine(1)[2] * leftAlpha / 2.0, 2.0);

    // Within a margin of 10 pixels: the border colour, fully covered.
    const double wide[4] = {10, 10, 10, 10};
    const CurlSampler bordered(desc, wide, kCurlBorder);
    // The last footprint spans 14 to 15 and 13 to 14 pixels, and the bordered page ends at 5 + 10
    // = 15 and 4 + 10 = 14. It touches the outer corner and must still be fully covered.
    for (const auto& [X, Y] :
         {std::pair{-5 * 256, 256}, std::pair{256, -9 * 256 - 100}, std::pair{14 * 256, 13 * 256}}) {
        const CurlSample margin = bordered.At(X, Y);
        EXPECT_EQ(margin.alpha, 255) << X << ", " << Y;
        EXPECT_EQ(margin.coverage, 255);
        uint8_t out[4] = {};
        WriteOpaque(out, margin);
        EXPECT_EQ(out[0], 128);
        EXPECT_EQ(out[1], 128);
        EXPECT_EQ(out[2], 128);
    }
    // This footprint spans -11 to -10 pixels and the margin begins at -10, so they share an edge
    // but no area.
    EXPECT_EQ(bordered.At(-10 * 256 - 256, 0).coverage, 0) << "beyond the margin: nothing";

    // One pixel, two and a row or column: every footprint stays on the picture's pixels.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}}) {
        const std::unique_ptr<TImage> tiny = Translucent(w, h);
        SeImageDesc tinyDesc;
        DescribeImage(&tinyDesc, tiny.get(), 0);
        // Four different margins, so that sides taken in the wrong order show up.
        const double loose[4] = {1.5, 0.0, 0.5, 2.0};
        const CurlSampler tinySampler(tinyDesc, loose, border);
        for (int Y = -700; Y < 900; Y += 31) {
            for (int X = -700; X < 900; X += 29) {
                const CurlSample fast = tinySampler.At(X, Y);
                const SlowSample slow = SlowSampleAt(*tiny, loose, border, X, Y);
                ASSERT_NEAR(static_cast<double>(fast.alpha), slow.alpha, 1.5)
                    << w << " x " << h << ": " << X << ", " << Y;
            }
        }
    }
}

TEST(PageCurlTables, TheFlatEntryAndLookupsBetweenEntries) {
    // The lighting of the three effects: entry 0 is the flat page.
    for (const auto& [first, second] : {std::pair{54.0, 9.0}, std::pair{9.0, 54.0}}) {
        CurlShading shading{50, 45, first, 15, second, 15, 45};
        for (const double angle : {0.0, 35.0, 160.0}) {
            const CurlTables tables(shading, CurlRadius(0.17 * 480), angle);
            EXPECT_EQ(tables.Arc()[0], 0);
            for (const bool front : {true, false}) {
                // 256 is a factor of 1.0 in 8.8. With highlights of 0 this leaves the flat part of
                // the page in its own colours, whatever the angle.
                EXPECT_EQ(tables.Diffuse(front)[0], 256) << angle;
                for (const int which : {1, 2}) {
                    for (const int flat : {1, 2}) {
                        EXPECT_EQ(tables.Highlight(front, which, flat)[0], 0) << angle << which << flat;
                    }
                }
            }
        }
    }
    // The arc: 8.8 lengths along the cylinder, a quarter turn at the radius and beyond it.
    const int32_t rq = CurlRadius(10.0);
    const CurlTables tables(CurlShading{50, 45, 54, 15, 9, 15, 45}, rq, 35.0);
    const std::vector<int32_t> arc = tables.Arc();
    ASSERT_EQ(arc.size(), 13u);
    // Entry 5 lies at half the radius of 10: asin(0.5) * 10 * 256 = 1340.4, which is stored as
    // 1340. Entry 10 is the quarter turn, 4021, and the entries after it repeat that value.
    EXPECT_EQ(arc[5], static_cast<int32_t>(std::asin(0.5) * 2560 + 0.5));
    EXPECT_EQ(arc[10], static_cast<int32_t>(M_PI / 2 * 2560 + 0.5));
    EXPECT_EQ(arc[12], arc[10]);
    // A radius of 0: every entry is the edge of the cylinder.
    EXPECT_EQ(CurlTables(CurlShading{50, 45, 54, 15, 9, 15, 45}, 0, 35.0).Arc(), std::vector<int32_t>(3, 0));

    const std::vector<int32_t> table = {100, 356, 1000, -24};
    EXPECT_EQ(CurlLookup(table, 256), 356) << "a multiple of 256 reads one entry";
    EXPECT_EQ(CurlLookup(table, 512), 1000);
    // The position is in 8.8. 128 lies half way between entries 0 and 1, and (100 + 356) / 2 is
    // 228.
    EXPECT_EQ(CurlLookup(table, 128), 228);
    EXPECT_EQ(CurlLookup(table, 512 + 64), (1000 * 192 + -24 * 64 + 128) >> 8);
    // 767 is 2 * 256 + 255, the last position in a table of four whose upper neighbour, entry 3,
    // still exists.
    EXPECT_EQ(CurlLookup(table, 100000), CurlLookup(table, 767)) << "kept to the table";
    EXPECT_EQ(CurlLookup(table, -5), 100);

    // Halves round away from zero on both sides.
    EXPECT_EQ(CurlRound(2.5), 3);
    EXPECT_EQ(CurlRound(-2.5), -3);
    EXPECT_EQ(CurlRound(-2.4), -2);
    const CurlDirection diagonal(45.0, 1.0);
    // The cosine and the sine are scaled by 256 and rounded: 181.02 becomes 181, and fp is the sum
    // of the two, 362.
    EXPECT_EQ(diagonal.cx, 181);
    EXPECT_EQ(diagonal.s, 181);
    EXPECT_EQ(diagonal.fp, 362);
    const CurlDirection down(90.0, 1.0);
    EXPECT_EQ(down.cx, 0);
    EXPECT_EQ(down.s, 256);
    EXPECT_EQ(CurlDirection(160.0, 1.0).cx, -241);
}

TEST(PageCurlBlocks, WhatTheEffectsSet) {
    SeImageDesc page;
    const PageCurlParams slide = PageSlideParamsAt(0.5, 480, &page);
    EXPECT_EQ(slide.position, 0.5);
    EXPECT_EQ(slide.angle, 45.0) << "folds at 45 degrees half way";
    EXPECT_NEAR(slide.radius, 0.4 * 480, 1e-9);
    EXPECT_EQ(PageSlideParamsAt(0.0, 480, &page).angle, 90.0);
    const PageCurlParams roll = PageRollParamsAt(0.25, 480, &page);
    EXPECT_EQ(roll.angle, 35.0);
    EXPECT_NEAR(roll.radius, 0.17 * 480, 1e-9);
    EXPECT_EQ(roll.highlight1Strength, 54.0);
    EXPECT_EQ(roll.page, &page);
    EXPECT_EQ(roll.borderColour, kCurlBorder);

    // The page turn half way: the fold line has gone back 40 % of the frame's extent along 160
    // degrees, and the page has slid by half of that 40 % and half the circumference.
    const int width = 640;
    const int height = 480;
    const PageTurnRequest request = PageTurnRequestAt(0.5, height, &page);
    EXPECT_EQ(request.angle, 160.0);
    EXPECT_EQ(request.travel, 0.8);
    const PageTurnParams params = PageTurnParamsFor(request, width, height);
    // The expected values use the same rounded 8.8 direction as the kernel: 160 degrees gives cx =
    // -241.
    const CurlDirection direction(160.0, 1.0);
    // The corners around the frame: (-1, -1) to (640, 480).
    const double most =
        std::max({-1.0 * direction.cx - direction.s, 640.0 * direction.cx - direction.s,
                  -1.0 * direction.cx + 480.0 * direction.s, 640.0 * direction.cx + 480.0 * direction.s});
    const double least =
        std::min({-1.0 * direction.cx - direction.s, 640.0 * direction.cx - direction.s,
                  -1.0 * direction.cx + 480.0 * direction.s, 640.0 * direction.cx + 480.0 * direction.s});
    // Position 0.5 times travel 0.8 is the 0.4 here. The fold starts at the largest projection and
    // moves down from it, so at position 0 it lies at that corner.
    EXPECT_NEAR(params.foldPosition, (most - 0.4 * (most - least)) / 256.0, 1e-9);
    const double slid = 0.5 * (0.4 * (most - least) / 256.0 + M_PI * 0.3 * height);
    EXPECT_NEAR(std::hypot(params.offset1[0], params.offset1[1]), slid, 1.0);
    EXPECT_LT(params.offset1[0], 0.0) << "towards 160 degrees: left";
    EXPECT_GT(params.offset1[1], 0.0) << "and down";
    EXPECT_EQ(params.offset2[0], params.offset1[0]);
    EXPECT_EQ(params.offset2[1], params.offset1[1]);
    EXPECT_EQ(params.offset3[0], 0.0);
    EXPECT_EQ(params.margins2[0], params.margins1[0]);
    EXPECT_EQ(params.border2, params.border1);
    const PageTurnParams start = PageTurnParamsFor(PageTurnRequestAt(0.0, height, &page), width, height);
    EXPECT_NEAR(start.foldPosition, most / 256.0, 1e-9);
    // The page has not moved at the start: the half circumference that counts half way adds
    // nothing here.
    EXPECT_EQ(start.offset1[0], 0.0);
}

// The roll's last frame: the unrolled incoming picture with its alpha 128 nearly everywhere.
TEST(PageCurlFrames, TheRollNearItsEnd) {
    const int width = 161;
    const int height = 121;
    PreparedEffect prepared = Prepare(6, width, height);
    ASSERT_NE(prepared.effect, nullptr);
    TImage frame;
    ASSERT_TRUE(frame.Create(width, height, 32));
    // Progress is given in thousandths, so 999 is the last step before the end.
    ASSERT_EQ(RenderAt(*prepared.effect, frame, 999), 1);
    const std::unique_ptr<TImage> incoming = MakePicture(width, height, Pattern::Incoming);
    int same = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The colours must match exactly and only the alpha is replaced by 128. The 3 % left
            // over below is room for what is still rolled up.
            same += PixelOf(frame, x, y) == ((PixelOf(*incoming, x, y) & 0xFFFFFFu) | 0x80000000u) ? 1 : 0;
        }
    }
    EXPECT_GT(same, width * height * 97 / 100);
}

// Blocks a kernel cannot draw are refused at the attach, and nothing is drawn.
TEST(PageCurlKernels, BlocksTheyCannotDrawAreRefused) {
    const std::unique_ptr<TImage> a = MakePicture(9, 7, Pattern::Incoming);
    const std::unique_ptr<TImage> b = MakePicture(9, 7, Pattern::Outgoing);
    const std::unique_ptr<TImage> other = MakePicture(8, 7, Pattern::Outgoing);
    TImage target;
    ASSERT_TRUE(target.Create(9, 7, 32));
    SeImageDesc ad, bd, td, od;
    DescribeImage(&ad, a.get(), 128);
    DescribeImage(&bd, b.get(), 128);
    DescribeImage(&td, &target, 255);
    DescribeImage(&od, other.get(), 255);
    SeImageList list{&ad, &bd, &td, 1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case spoils one field of a block that is otherwise good, so a refusal can come only
    // from that field.
    struct Case {
        const char* what;
        std::function<void(PageCurlParams&)> spoil;
    };
    const Case cases[] = {
        {"a position not a number", [&](PageCurlParams& p) { p.position = nan; }},
        {"a position far beyond the frame", [](PageCurlParams& p) { p.position = 1e30; }},
        {"an infinite angle", [&](PageCurlParams& p) { p.angle = inf; }},
        {"a negative radius", [&](PageCurlParams& p) { p.radius = -3; }},
        {"an aspect of 0", [&](PageCurlParams& p) { p.aspect = 0; }},
        {"a negative margin", [&](PageCurlParams& p) { p.marginTop = -1; }},
        {"no border colour", [](PageCurlParams& p) { p.borderColour = nullptr; }},
        {"no page", [](PageCurlParams& p) { p.page = nullptr; }},
        {"a page of another size", [&](PageCurlParams& p) { p.page = &od; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The block is built anew for each case; otherwise an earlier fault would hide whether the
        // later one is noticed.
        PageCurlParams params = PageRollParamsAt(0.5, 7, &ad);
        c.spoil(params);
        CSePageRoll roll;
        EXPECT_EQ(RunKernel(roll, list, params), -1);
        CSePageSlide slide;
        EXPECT_EQ(RunKernel(slide, list, params), -1);
    }
    PageTurnRequest request = PageTurnRequestAt(0.5, 7, &bd);
    request.position = nan;
    EXPECT_EQ(RenderPageTurn(list, request), -1);
    request = PageTurnRequestAt(0.5, 7, &bd);
    // The same list with an unspoiled request is drawn, so the refusals before and after it are
    // due to the changed field and not to the images.
    EXPECT_EQ(RenderPageTurn(list, request), 0);
    request.page = &od;
    EXPECT_EQ(RenderPageTurn(list, request), -1);
}

} // namespace
} // namespace Velmora::Glint
