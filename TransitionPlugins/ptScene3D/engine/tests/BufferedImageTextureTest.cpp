/*
 * Checks how a buffered picture becomes a GL texture: storage size, texture matrix, reuse between
 * frames, rejected input and the size limit. The first group runs against a recording GL double
 * and compares the calls made, while the fixture at the end renders into an offscreen surface and
 * reads the real texture state back. Both groups build their input with BgrPicture, whose pixels
 * encode their own position, so a shifted, swapped or wrongly sampled pixel shows up as a wrong
 * value. In most cases SetPixels hands over the picture and Bind or Apply then triggers the
 * upload.
 */
#include "ptScene3DEngine/ARBufferedImageTexture.h"

#include "GLDoubles/RecordingGl.h"
#include "OpenGL/GlApi.h"
#include "OpenGL/OffscreenSurface.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

using Calls = std::vector<std::string>;
using Gl::RecordingGl;

// A BGR picture whose pixel (x, y) is (x, y, x + y) modulo 256 in B, G, R order.
std::vector<uint8_t> BgrPicture(int width, int height) {
    // Rows are packed without padding, so pixel (x, y) starts at byte (y * width + x) * 3.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
        }
    }
    return pixels;
}

// A side that is not a power of two gets the next larger one as storage, and the matrix scales
// coordinates down to the picture: 720 / 1024 = 0.703125 and 480 / 512 = 0.9375. The recorded
// sizes are hexadecimal: 0x400 by 0x200 is the 1024 x 512 storage, 0x2D0 by 0x1E0 the 720 x 480
// picture. Where picture and storage agree, a single TexImage2D is enough.
TEST(BufferedImageTextureTest, UploadsIntoPowerOfTwoStorageAndScalesTheTextureMatrix) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool flip;
        ARDimension storage;
        Calls upload; // TexImage2D and TexSubImage2D calls
        Calls matrix; // after MatrixMode GL_TEXTURE and LoadIdentity, before MatrixMode GL_MODELVIEW
    };
    const Case cases[] = {
        {"720 x 480",
         720,
         480,
         false,
         {1024, 512},
         {"TexImage2D 0xDE1 0x0 0x1907 0x400 0x200 0x0 0x80E0 0x1401 ptr",
          "TexSubImage2D 0xDE1 0x0 0x0 0x0 0x2D0 0x1E0 0x80E0 0x1401 ptr"},
         {"Scalef 0.703125 0.9375 1"}},
        {"720 x 480 flipped",
         720,
         480,
         true,
         {1024, 512},
         {"TexImage2D 0xDE1 0x0 0x1907 0x400 0x200 0x0 0x80E0 0x1401 ptr",
          "TexSubImage2D 0xDE1 0x0 0x0 0x0 0x2D0 0x1E0 0x80E0 0x1401 ptr"},
         {"Rotatef 180 1 0 0", "Translatef 0 -0.9375 0", "Scalef 0.703125 0.9375 1"}},
        {"512 x 512", 512, 512, false, {512, 512}, {"TexImage2D 0xDE1 0x0 0x1907 0x200 0x200 0x0 0x80E0 0x1401 ptr"},
         {"Scalef 1 1 1"}},
        {"1 x 1", 1, 1, false, {1, 1}, {"TexImage2D 0xDE1 0x0 0x1907 0x1 0x1 0x0 0x80E0 0x1401 ptr"}, {"Scalef 1 1 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the texture and so destroyed after it: the double is still there when
        // the texture's destructor runs.
        RecordingGl gl;
        ARBufferedImageTexture texture;
        const std::vector<uint8_t> pixels = BgrPicture(c.width, c.height);
        texture.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(c.width, c.height), c.flip);
        // Drops what SetPixels recorded, so the expectations below cover the bind alone.
        gl.ClearCalls();
        texture.Bind(3);
        EXPECT_EQ(texture.GetStorageSize(), c.storage);
        EXPECT_EQ(texture.GetImageSize(), ARDimension(c.width, c.height));
        // The two kinds of call are joined by name, so this comparison does not check their order
        // relative to each other.
        Calls uploads = gl.CallsNamed("TexImage2D");
        const Calls sub = gl.CallsNamed("TexSubImage2D");
        uploads.insert(uploads.end(), sub.begin(), sub.end());
        EXPECT_EQ(uploads, c.upload);
        const Calls& calls = gl.Calls();
        const auto texture_mode = std::find(calls.begin(), calls.end(), "MatrixMode 0x1702");
        ASSERT_NE(texture_mode, calls.end());
        // The three extra entries are the switch to the texture matrix, LoadIdentity and the
        // switch back; the check keeps the iterator arithmetic below within the list.
        ASSERT_GE(calls.end() - texture_mode, static_cast<std::ptrdiff_t>(c.matrix.size() + 3));
        EXPECT_EQ(*(texture_mode + 1), "LoadIdentity");
        EXPECT_EQ(Calls(texture_mode + 2, texture_mode + 2 + static_cast<std::ptrdiff_t>(c.matrix.size())),
                  c.matrix);
        EXPECT_EQ(calls.back(), "MatrixMode 0x1700");
        EXPECT_EQ(texture.GetLastBindTime(), 3);
    }
}

// Follows one texture through repeated binds, an identical picture, three kinds of change and a
// release, counting uploads along the way.
TEST(BufferedImageTextureTest, TheTextureIsKeptUntilThePictureChangesOrIsReleased) {
    RecordingGl gl;
    ARBufferedImageTexture texture;
    std::vector<uint8_t> pixels = BgrPicture(4, 4);
    texture.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(4, 4), false);
    texture.Bind(0);
    // A second bind of an unchanged picture must not upload again.
    texture.Bind(0);
    EXPECT_EQ(gl.CallsNamed("TexImage2D").size(), 1u);
    const GLuint first = texture.GetGlName();
    texture.EndPass(0);
    // The next frame hands the same picture over again: nothing is uploaded.
    texture.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(4, 4), false);
    texture.Bind(1);
    EXPECT_EQ(texture.GetGlName(), first);
    EXPECT_EQ(gl.CallsNamed("TexImage2D").size(), 1u);
    // One pixel, the flip flag or the kind changed: each is uploaded again into the same texture.
    pixels[5] ^= 1;
    // Each entry differs from the state before it in one respect only: first the altered byte,
    // then the flip flag, then the kind. The buffer's address stays the same throughout, so a
    // changed byte has to be noticed from the contents.
    const struct {
        int kind;
        bool flip;
    } changes[] = {{ARImage::kBgr, false}, {ARImage::kBgr, true}, {ARImage::kRgb, true}};
    size_t uploads = 1;
    for (const auto& change : changes) {
        texture.SetPixels(pixels.data(), change.kind, ARDimension(4, 4), change.flip);
        texture.EndPass(2);
        texture.Bind(2);
        EXPECT_EQ(gl.CallsNamed("TexImage2D").size(), ++uploads) << change.kind << " " << change.flip;
        EXPECT_EQ(texture.GetGlName(), first);
    }
    // The release drops the GL texture but not the picture, so the next bind makes a second name
    // and uploads without another SetPixels.
    texture.ReleaseGlTexture();
    EXPECT_EQ(texture.GetGlName(), 0u);
    EXPECT_FALSE(gl.textures.count(first));
    texture.Bind(3);
    EXPECT_EQ(gl.CallsNamed("GenTextures").size(), 2u);
    EXPECT_EQ(gl.CallsNamed("TexImage2D").size(), uploads + 1);
}

TEST(BufferedImageTextureTest, NothingToShowTurnsTexturingOff) {
    struct Case {
        const char* name;
        int kind;
        ARDimension size;
        bool pixels;
    };
    // A kind of -1 marks the case in which SetPixels is not called at all.
    const Case cases[] = {
        {"new texture", -1, {0, 0}, false},
        {"0 x 0", ARImage::kBgr, {0, 0}, true},
        {"negative", ARImage::kRgb, {-3, 4}, true},
        {"no pixels given", ARImage::kBgr, {4, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGl gl;
        ARBufferedImageTexture texture;
        const std::vector<uint8_t> pixels = BgrPicture(4, 4);
        if (c.kind >= 0) {
            texture.SetPixels(c.pixels ? pixels.data() : nullptr, c.kind, c.size, false);
        }
        // Apply is used rather than Bind so that the final enable state is checked after the whole
        // step.
        texture.Apply(0);
        // The case with a size but no pixels is checked only for having no alpha.
        if (c.pixels || c.kind < 0) {
            EXPECT_FALSE(gl.IsEnabledCap(GL_TEXTURE_2D));
            EXPECT_TRUE(gl.CallsNamed("TexImage2D").empty());
            EXPECT_EQ(texture.GetImageSize(), ARDimension(0, 0));
        }
        EXPECT_FALSE(texture.HasAlpha());
    }
}

TEST(BufferedImageTextureTest, BadKindsAndNullPicturesChangeNothing) {
    RecordingGl gl;
    ARBufferedImageTexture texture;
    const std::vector<uint8_t> pixels = BgrPicture(8, 2);
    texture.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(8, 2), false);
    // The rejected calls also carry another size and flip flag, so a partial update would show in
    // the size checked below.
    texture.SetPixels(pixels.data(), 7, ARDimension(2, 2), true);
    texture.SetPixels(pixels.data(), -1, ARDimension(2, 2), true);
    texture.SetPicture(nullptr);
    EXPECT_EQ(texture.GetPicture().GetImageSize(), ARDimension(8, 2));
    EXPECT_EQ(texture.GetPicture().GetKind(), ARImage::kBgr);
    // The 4 x 2 picture needs 24 of the buffer's 48 bytes. It differs from the current one in
    // size, kind and flip, so the checks show that a valid picture replaces the old one.
    ARImage other(pixels.data(), ARImage::kRgb, ARDimension(4, 2), true);
    texture.SetPicture(&other);
    EXPECT_EQ(texture.GetPicture().GetImageSize(), ARDimension(4, 2));
    EXPECT_TRUE(texture.GetPicture().GetFlip());

    // A size too large for the picture's counters holds nothing and says so: no bind reads past it.
    texture.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(100000, 100000), false);
    EXPECT_EQ(texture.GetPicture().GetImageSize(), ARDimension(0, 0));
    // Only the negative side becomes 0; the height of 2 is kept, and the picture is still empty.
    texture.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(-4, 2), false);
    EXPECT_EQ(texture.GetPicture().GetImageSize(), ARDimension(0, 2));
    gl.ClearCalls();
    texture.Bind(0);
    EXPECT_TRUE(gl.CallsNamed("TexImage2D").empty());
    EXPECT_EQ(gl.Calls().back(), "Disable 0xDE1");
}

// With a current context the picture is shrunk when it is set; without one it keeps its full size
// until the first bind.
TEST(BufferedImageTextureTest, PicturesBeyondTheLimitShrinkPerAxisOrWaitForAContext) {
    RecordingGl gl;
    gl.maxTextureSize = 2048;
    const std::vector<uint8_t> pixels = BgrPicture(4096, 300);
    ARBufferedImageTexture fitted;
    fitted.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(4096, 300), false);
    // Only the width exceeds 2048, so the height stays at 300 and the proportions change.
    EXPECT_EQ(fitted.GetPicture().GetImageSize(), ARDimension(2048, 300));
    // Column 2j of the source: B = 2j mod 256.
    EXPECT_EQ(fitted.GetPicture().GetPixels()[3 * 100], static_cast<uint8_t>(200));

    gl.contextCurrent = false;
    gl.ClearCalls();
    ARBufferedImageTexture later;
    later.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(4096, 300), false);
    EXPECT_EQ(later.GetPicture().GetImageSize(), ARDimension(4096, 300));
    // Without a current context the limit must not even be queried.
    EXPECT_TRUE(gl.CallsNamed("GetIntegerv").empty());
    gl.contextCurrent = true;
    later.Bind(0);
    EXPECT_EQ(later.GetPicture().GetImageSize(), ARDimension(2048, 300));
    // The fitted width is already a power of two, while the height of 300 is rounded up to 512.
    EXPECT_EQ(later.GetStorageSize(), ARDimension(2048, 512));
}

// Gives each test its own small in-memory surface with a real GL behind it. The textures are
// larger than the surface, which does not matter because texels are read back from the texture and
// not from the surface.
class BufferedImageTextureOnSurface : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = Gl::OffscreenSurface::Create(4, 4, Gl::SurfaceKind::Memory);
        ASSERT_NE(surface_, nullptr);
    }
    // Catches GL errors raised anywhere in a test; the surface still exists here, as members are
    // destroyed after TearDown.
    void TearDown() override { EXPECT_EQ(Gl::GetApi().GetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    static GLint Level(GLenum name) {
        // Stays -1 if the query fails, a value that no expected size or format can equal.
        GLint value = -1;
        Gl::GetApi().GetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
        return value;
    }

    // The bound texture's storage read back as RGB with packed rows; every texel of the picture part
    // holds the pixel of BgrPicture.
    static void ExpectPictureTexels(int width, int height, const ARDimension& storage) {
        std::vector<uint8_t> texels(static_cast<size_t>(storage.width) * storage.height * 3);
        // Packed rows make the index below hold for any storage width; the setting is put back to
        // GL's default of 4 afterwards.
        Gl::GetApi().PixelStorei(GL_PACK_ALIGNMENT, 1);
        Gl::GetApi().GetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        Gl::GetApi().PixelStorei(GL_PACK_ALIGNMENT, 4);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* t = &texels[(static_cast<size_t>(y) * storage.width + x) * 3];
                // The picture was given as B, G, R and is read as R, G, B, so the channels are
                // compared in reverse. Mismatches are counted so that a bad upload reports one
                // failure instead of one for each texel.
                wrong += t[0] != static_cast<uint8_t>(x + y) || t[1] != static_cast<uint8_t>(y) ||
                         t[2] != static_cast<uint8_t>(x);
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    std::unique_ptr<Gl::OffscreenSurface> surface_;
};

TEST_F(BufferedImageTextureOnSurface, PictureFillsTheCornerOfItsStorage) {
    struct Case {
        int width;
        int height;
        ARDimension storage;
    };
    // 3 x 3 BGR rows are 9 bytes long: read packed, not padded to 4.
    const Case cases[] = {{720, 480, {1024, 512}}, {3, 3, {4, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ARBufferedImageTexture texture;
        const std::vector<uint8_t> pixels = BgrPicture(c.width, c.height);
        // The picture is set flipped, yet the texels are expected in source order: flipping is
        // done by the texture matrix, not by reordering rows.
        texture.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(c.width, c.height), true);
        texture.Apply(0);
        EXPECT_EQ(Gl::GetApi().IsEnabled(GL_TEXTURE_2D), GL_TRUE);
        EXPECT_EQ(Level(GL_TEXTURE_WIDTH), c.storage.width);
        EXPECT_EQ(Level(GL_TEXTURE_HEIGHT), c.storage.height);
        EXPECT_EQ(Level(GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
        ExpectPictureTexels(c.width, c.height, c.storage);
        GLint alignment = 0;
        Gl::GetApi().GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // The upload has to leave the unpack alignment at 4, or later uploads by other code would
        // read their rows wrongly.
        EXPECT_EQ(alignment, 4);

        // Flipped: texture coordinate (0, 0) lands on the picture's last row, (1, 1) on its first.
        std::array<GLfloat, 16> m{};
        // GL returns the matrix by columns: m[5] scales v and m[13] shifts it. For 480 rows in
        // 512, v = 0 gives 0.9375 and v = 1 gives -0.9375 + 0.9375 = 0.
        Gl::GetApi().GetFloatv(GL_TEXTURE_MATRIX, m.data());
        const float sx = texture.GetCoordinateScale().x;
        const float sy = texture.GetCoordinateScale().y;
        EXPECT_NEAR(m[0], sx, 1e-6f);
        EXPECT_NEAR(m[5], -sy, 1e-6f);
        EXPECT_NEAR(m[13], sy, 1e-6f);

        const GLuint name = texture.GetGlName();
        texture.ReleaseGlTexture();
        EXPECT_EQ(Gl::GetApi().IsTexture(name), GL_FALSE);
    }
}

// A GL context is current per thread, so setting the picture from another thread leaves it
// unfitted even though this thread has a surface. The later Apply runs here and shrinks the width
// by one pixel to the limit.
TEST_F(BufferedImageTextureOnSurface, ASetWithoutAContextIsFittedWhenBound) {
    const int limit = surface_->GetMaxTextureSize();
    ASSERT_GT(limit, 0);
    const std::vector<uint8_t> pixels = BgrPicture(limit + 1, 2);
    ARBufferedImageTexture texture;
    std::thread elsewhere([&] { texture.SetPixels(pixels.data(), ARImage::kBgr, ARDimension(limit + 1, 2), false); });
    // The thread uses the texture and pixels by reference, so it must finish before either is used
    // here.
    elsewhere.join();
    EXPECT_EQ(texture.GetPicture().GetImageSize(), ARDimension(limit + 1, 2));
    texture.Apply(0);
    EXPECT_EQ(texture.GetPicture().GetImageSize(), ARDimension(limit, 2));
    EXPECT_EQ(Level(GL_TEXTURE_WIDTH), limit);
}

} // namespace
} // namespace Velmora
