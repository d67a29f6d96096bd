// The picture routines: copies, blends, fits, the shadow and flips.
#include "ptCommon/PictureRoutines.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Velmora {
namespace {

uint32_t PixelAt(const TImage& picture, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, picture.GetLine(y) + x * 4, 4);
    return value;
}

void Fill(TImage& picture, uint32_t value) {
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            std::memcpy(picture.GetLine(y) + x * 4, &value, 4);
        }
    }
}

TImage Picture(int width, int height, uint32_t value, int bits = 32) {
    TImage picture;
    EXPECT_TRUE(picture.Create(width, height, bits));
    if (bits == 32) {
        Fill(picture, value);
    }
    return picture;
}

TEST(PictureRoutines, CopyImageRectCopiesAllOrOnlyTheRectangle) {
    TImage source = Picture(8, 6, 0x80112233);
    TImage whole = Picture(8, 6, 0);
    CopyImageRect(&whole, &source, RECT{0, 0, 8, 6});
    EXPECT_EQ(std::memcmp(whole.GetBits(), source.GetBits(), source.GetSize()), 0) << "alpha included";

    TImage part = Picture(8, 6, 0x01010101);
    CopyImageRect(&part, &source, RECT{2, 1, 5, 3});
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(PixelAt(part, x, y), inside ? 0x80112233u : 0x01010101u) << x << "," << y;
        }
    }
    TImage small = Picture(3, 2, 0);
    CopyImageRect(&small, &source, RECT{-5, -5, 50, 50});
    EXPECT_EQ(PixelAt(small, 2, 1), 0x80112233u) << "a rectangle beyond the pictures is cut to them";
}

TEST(PictureRoutines, BlendByAlphaWeighsTheSourceByItsAlpha) {
    struct Case {
        uint32_t source;
        uint32_t under;
        uint32_t expected; // alpha of the destination stays 0x77
    };
    const Case cases[] = {
        {0xFF405060, 0x00102030, 0x77405060}, // opaque: the source's colours exactly
        {0x00405060, 0x00102030, 0x77102030}, // transparent and brighter: the under picture
        {0x00000000, 0x00102030, 0x770F1F2F}, // transparent and darker: one less per channel
        {0x7F800000, 0x00000080, 0x77400040}, // half: (S - T) x 128 >> 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TImage source = Picture(2, 2, c.source);
        TImage under = Picture(2, 2, c.under);
        TImage destination = Picture(2, 2, 0x77000000);
        BlendByAlpha(&destination, &source, &under);
        EXPECT_EQ(PixelAt(destination, 1, 1), c.expected);
    }
}

TEST(PictureRoutines, CopyOverlapTakesOnlyTheCommonPart) {
    TImage destination = Picture(4, 4, 0x11111111);
    TImage larger = Picture(6, 2, 0x22222222);
    CopyOverlap(&destination, &larger);
    EXPECT_EQ(PixelAt(destination, 3, 1), 0x22222222u);
    EXPECT_EQ(PixelAt(destination, 3, 2), 0x11111111u);
    TImage deeper;
    ASSERT_TRUE(deeper.Create(2, 2, 24));
    CopyOverlap(&destination, &deeper);
    EXPECT_EQ(PixelAt(destination, 1, 1) & 0x00FFFFFF, 0u) << "a 24-bit picture is widened";
    EXPECT_EQ(PixelAt(destination, 2, 2), 0x11111111u);
    CopyOverlap(&destination, nullptr);
}

TEST(PictureRoutines, FitSizesKeepTheAspectAndNeverReachZero) {
    struct Case {
        int sw, sh, bw, bh, w, h;
        bool ok;
    };
    const Case cases[] = {
        {1600, 900, 640, 480, 640, 360, true},
        {1, 1000, 640, 480, 1, 480, true},
        {640, 480, 640, 480, 640, 480, true},
        {3000, 1, 640, 480, 640, 1, true},
        {640, 0, 640, 480, 0, 0, false},
        {640, 480, 640, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        int w = -1;
        int h = -1;
        EXPECT_EQ(GetFitSize(c.sw, c.sh, c.bw, c.bh, &w, &h), c.ok);
        EXPECT_EQ(w, c.w) << c.sw << "x" << c.sh;
        EXPECT_EQ(h, c.h) << c.sw << "x" << c.sh;
    }
    RECT inset{};
    InsetFitRect(RECT{0, 0, 640, 480}, RECT{0, 0, 8, 8}, &inset);
    EXPECT_EQ(inset.left, 1);
    EXPECT_EQ(inset.top, 0);
    EXPECT_EQ(inset.right, 631);
    EXPECT_EQ(inset.bottom, 472);
}

TEST(PictureRoutines, FittingWithABorderDrawsTheShadowAndDeletesThePicture) {
    TImage frame = Picture(64, 48, 0x12345678);
    auto* incoming = new TImage(Picture(64, 48, 0xFFFFFFFF));
    // A parameter of a border of its own width.
    class Bordered final : public IParameter {
    public:
        explicit Bordered(int32_t width) : m_width(width) {}
        void Reserved1(int32_t) override {}
        void Reserved2() override {}
        void Reserved3(int32_t) override {}
        void Reserved4(int32_t) override {}
        void SetScale(int32_t, int32_t) override {}
        const void* Reserved6() override { return nullptr; }
        const void* Reserved7() override { return nullptr; }
        int32_t Reserved8() override { return 0; }
        uintptr_t GetBackgroundBrush() override { return 0; }
        int32_t Reserved10() override { return 0; }
        int32_t Reserved11() override { return 0; }
        int32_t GetBorderWidth() override { return m_width; }
        int32_t Reserved13() override { return 0; }
        int32_t GetHorizontalScale() override { return 65536; }
        int32_t GetVerticalScale() override { return 65536; }

    private:
        int32_t m_width;
    } bordered(4);
    // 640 x 480 into 640 x 480 with a border of 8: the picture at (1, 0, 631, 472), the shadow after it.
    TImage large = Picture(640, 480, 0x12345678);
    Bordered eight(8);
    FitPictureIntoFrame(&large, new TImage(Picture(640, 480, 0xFFFFFFFF)), &eight);
    EXPECT_EQ(PixelAt(large, 0, 240), 0u);
    EXPECT_EQ(PixelAt(large, 1, 240) & 0x00FFFFFF, 0x00FFFFFFu);
    EXPECT_EQ(PixelAt(large, 630, 471) & 0x00FFFFFF, 0x00FFFFFFu);
    EXPECT_EQ(PixelAt(large, 631, 240) & 0x00FFFFFF, 0u);
    EXPECT_EQ(PixelAt(large, 320, 472) & 0x00FFFFFF, 0u);

    FitPictureIntoFrame(&frame, incoming, &bordered); // the picture is deleted (the sanitizer sees a leak)
    // The picture lies at (0..59, 0..43); the shadow is black shaded, so it stays black.
    EXPECT_EQ(PixelAt(frame, 10, 10) & 0x00FFFFFF, 0x00FFFFFFu);
    EXPECT_EQ(PixelAt(frame, 62, 20) & 0x00FFFFFF, 0u);
    EXPECT_EQ(PixelAt(frame, 63, 47), 0u) << "the background is cleared to zero bytes";

    TImage plain = Picture(64, 48, 0x12345678);
    DummyParameter none;
    FitPictureIntoFrame(&plain, new TImage(Picture(32, 24, 0xFF0000FF)), &none);
    EXPECT_EQ(PixelAt(plain, 0, 0) & 0x00FFFFFF, 0x000000FFu) << "border 0: the picture covers the frame";
    EXPECT_EQ(PixelAt(plain, 63, 47) & 0x00FFFFFF, 0x000000FFu);
    FitPictureIntoFrame(&plain, nullptr, &none);
    EXPECT_EQ(PixelAt(plain, 63, 47) & 0x00FFFFFF, 0x000000FFu);
}

TEST(PictureRoutines, TheShadowHalvesTheEdgeAndFadesOut) {
    TImage picture = Picture(20, 20, 0xFFC8C8C8);
    ShadeFrameBorder(&picture, RECT{0, 0, 10, 10}, 4);
    EXPECT_EQ(PixelAt(picture, 10, 6), 0xFF636363u) << "f 127 at the edge";
    EXPECT_EQ(PixelAt(picture, 13, 6), 0xFFAEAEAEu) << "f 223 at j 3";
    EXPECT_EQ(PixelAt(picture, 6, 10), 0xFF636363u);
    EXPECT_EQ(PixelAt(picture, 10, 10), 0xFF636363u) << "the corner's centre";
    EXPECT_EQ(PixelAt(picture, 13, 13), 0xFFC7C7C7u) << "f 255 at the corner's far pixel";
    EXPECT_EQ(PixelAt(picture, 15, 15), 0xFFC8C8C8u);
}

TEST(PictureRoutines, FlipAndPackAndTheWorkingRectangle) {
    TImage picture = Picture(2, 3, 0);
    const uint32_t top = PackPixel(1, 2, 3, 4);
    std::memcpy(picture.GetLine(0), &top, 4);
    FlipVertical(&picture);
    EXPECT_EQ(PixelAt(picture, 0, 2), 0x04030201u);
    EXPECT_EQ(PixelAt(picture, 0, 0), 0u);

    UpdateRectList updates{RECT{1, 1, 1, 1}, RECT{2, 2, 2, 2}};
    const RECT clip{10, 10, 20, 20};
    TImage big = Picture(64, 48, 0);
    RECT rect = ReportWorkingRect(&big, &clip, &updates);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].left, 10);
    EXPECT_EQ(updates[0].bottom, 20);
    rect = ReportWorkingRect(&big, nullptr, &updates);
    EXPECT_EQ(rect.right, 64);
    EXPECT_EQ(rect.bottom, 48);
}

} // namespace
} // namespace Velmora
