/*
 * Checks how the texture classes drive OpenGL state, share the objects behind them and resample
 * pixels. The fixture tests run on a 4 x 4 offscreen surface and read the resulting state back
 * through Gl::GetApi(), while the plain tests that touch OpenGL put a RecordingGl in place first
 * and look at the calls or matrices it recorded. In the sharing tests the mapping mode is set
 * before the source, because the source and the mode at that moment decide which object a texture
 * gets. Apply then works through that object, and the object lives as long as some texture refers
 * to it.
 */
#include "ptScene3DEngine/ARImage.h"
#include "ptScene3DEngine/ARImageTexture.h"
#include "ptScene3DEngine/ARMovieTexture.h"
#include "ptScene3DEngine/ARRenderTargetTexture.h"
#include "ptScene3DEngine/ARTextTexture.h"

#include "GLDoubles/RecordingGl.h"
#include "OpenGL/GlApi.h"
#include "OpenGL/OffscreenSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

class TexturesOnSurface : public ::testing::Test {
protected:
    void SetUp() override {
        // The surface comes before any texture call and stays in a member, so it lasts through the
        // test body. A failed assertion in SetUp makes gtest skip that body.
        surface_ = Gl::OffscreenSurface::Create(4, 4, Gl::SurfaceKind::Memory);
        ASSERT_NE(surface_, nullptr);
    }

    static GLint Integer(GLenum name) {
        // Starting at -1 keeps a query that writes nothing from passing as 0, which is the answer
        // for no bound texture.
        GLint value = -1;
        Gl::GetApi().GetIntegerv(name, &value);
        return value;
    }
    static bool Enabled(GLenum cap) { return Gl::GetApi().IsEnabled(cap) == GL_TRUE; }
    // Reads from whichever texture is bound at the moment, so it tells something about a texture
    // only after that texture's Apply.
    static GLint TextureParameter(GLenum name) {
        GLint value = -1;
        Gl::GetApi().GetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    static GLint GenerationMode(GLenum coord) {
        GLint value = -1;
        Gl::GetApi().GetTexGeniv(coord, GL_TEXTURE_GEN_MODE, &value);
        return value;
    }

    std::unique_ptr<Gl::OffscreenSurface> surface_;
};

TEST_F(TexturesOnSurface, DisabledTextureTurnsTexturingOffAndBindsNothing) {
    ARImageTexture texture;
    texture.SetSource("picture.png");
    texture.SetEnabled(false);
    // Texturing is switched on first, so the check below shows that Apply turned it off and not
    // that it was off from the start.
    Gl::GetApi().Enable(GL_TEXTURE_2D);
    texture.Apply(0);
    EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(TexturesOnSurface, MappingModeSetsWrapAndGeneration) {
    struct Case {
        int32_t mode;
        GLint wrap;
        GLint generation; // 0: S and T generation off
    };
    // The order of the rows matters. The last one leaves S and T generation on with
    // GL_OBJECT_LINEAR, and the mode 0 check after the loop expects to find exactly that.
    const Case cases[] = {{3, GL_CLAMP, 0},
                          {1, GL_CLAMP, 0},
                          {4, GL_REPEAT, 0},
                          {6, GL_REPEAT, GL_SPHERE_MAP},
                          {-1, GL_REPEAT, GL_OBJECT_LINEAR},
                          {8, GL_REPEAT, GL_OBJECT_LINEAR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // R generation is switched on again for each row, so finding it off afterwards is the work
        // of that row's Apply.
        Gl::GetApi().Enable(GL_TEXTURE_GEN_R);
        ARImageTexture texture;
        texture.SetMappingMode(c.mode);
        texture.SetSource("picture.png");
        texture.Apply(0);
        EXPECT_TRUE(Enabled(GL_TEXTURE_2D));
        EXPECT_NE(Integer(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_T), c.wrap);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(Enabled(GL_TEXTURE_GEN_S), c.generation != 0);
        EXPECT_EQ(Enabled(GL_TEXTURE_GEN_T), c.generation != 0);
        EXPECT_FALSE(Enabled(GL_TEXTURE_GEN_R));
        if (c.generation != 0) {
            EXPECT_EQ(GenerationMode(GL_S), c.generation);
            EXPECT_EQ(GenerationMode(GL_T), c.generation);
        }
    }
    // Mode 0 leaves the generation as the texture before left it.
    ARImageTexture plain;
    plain.SetMappingMode(0);
    plain.SetSource("picture.png");
    plain.Apply(0);
    EXPECT_TRUE(Enabled(GL_TEXTURE_GEN_S));
    EXPECT_EQ(GenerationMode(GL_S), GL_OBJECT_LINEAR);
    GLint environment = -1;
    Gl::GetApi().GetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);
}

// Follows the object list through one life cycle. With n objects listed at the start, two textures
// of one source and mode give n + 1 and a count of 2, and a third texture of another mode gives n
// + 2. Dropping the first texture only lowers the count to 1, and dropping the second takes the
// list back to n + 1. Sizes are compared with n because the list belongs to the class and need not
// be empty.
template <typename Texture, typename Object> void ExpectSharing() {
    const size_t listed = Object::List().size();
    // Held by pointer so that each texture can be destroyed at a chosen point below.
    auto first = std::make_unique<Texture>();
    auto second = std::make_unique<Texture>();
    first->SetSource("VIDEO_0");
    second->SetSource("VIDEO_0");
    Object* shared = first->GetObject();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(second->GetObject(), shared);
    EXPECT_EQ(shared->GetReferenceCount(), 2);
    EXPECT_EQ(Object::List().size(), listed + 1);
    EXPECT_STREQ(second->GetSource().GetText(), "VIDEO_0");

    // Another mapping mode before the source: an object of its own.
    Texture other;
    other.SetMappingMode(5);
    other.SetSource("VIDEO_0");
    EXPECT_NE(other.GetObject(), shared);
    EXPECT_EQ(Object::List().size(), listed + 2);

    first.reset();
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    EXPECT_EQ(Object::List().size(), listed + 2);
    second.reset();
    // The last texture using this object is gone, so the pointer is only compared as an address
    // here and must not be dereferenced any more.
    EXPECT_EQ(std::count(Object::List().begin(), Object::List().end(), shared), 0);
    EXPECT_EQ(Object::List().size(), listed + 1);

    Texture later;
    later.SetSource("VIDEO_0");
    ASSERT_NE(later.GetObject(), nullptr);
    // A count of 1 shows a fresh object: the texture of mode 5 still holds one for the same
    // source, but it is not shared across modes.
    EXPECT_EQ(later.GetObject()->GetReferenceCount(), 1);
    EXPECT_EQ(Object::List().size(), listed + 2);

    // A new source gives the object back and makes a new one.
    later.SetSource("VIDEO_1");
    EXPECT_STREQ(later.GetSource().GetText(), "VIDEO_1");
    EXPECT_EQ(Object::List().size(), listed + 2);
}

// An ASSERT failing inside the helper returns from the helper only, so the movie run still takes
// place when the image run stops early.
TEST_F(TexturesOnSurface, TexturesOfOneSourceAndModeShareOneObject) {
    ExpectSharing<ARImageTexture, ARImageTextureObject>();
    ExpectSharing<ARMovieTexture, ARMovieTextureObject>();
}

TEST_F(TexturesOnSurface, SharedObjectsTextureGoesWithItsLastReference) {
    auto texture = std::make_unique<ARImageTexture>();
    texture->SetSource("picture.png");
    // OpenGL reports a name as a texture only once it has been bound, so Apply has to run before
    // the first IsTexture check.
    texture->Apply(0);
    // The name is copied out now because the object cannot be asked for it after the reset.
    const GLuint name = texture->GetObject()->GetGlName();
    EXPECT_EQ(Gl::GetApi().IsTexture(name), GL_TRUE);
    texture.reset();
    EXPECT_EQ(Gl::GetApi().IsTexture(name), GL_FALSE);
}

TEST_F(TexturesOnSurface, TextAndMovieTexturesBindNothing) {
    ARTextTexture text;
    text.SetText("Title");
    ARMovieTexture movie;
    movie.SetSource("movie.mpg");
    // A movie texture without any source must get through Apply in the same way as one with a
    // source.
    ARMovieTexture unnamed;
    for (ARTexture* texture : std::initializer_list<ARTexture*>{&text, &movie, &unnamed}) {
        texture->Apply(7);
        EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(texture->GetImageSize(), ARDimension(0, 0));
    }
    EXPECT_FALSE(text.Load());
    EXPECT_TRUE(movie.Load());
    // The 7 given to Apply is kept as the bind time even though no texture was bound.
    EXPECT_EQ(text.GetLastBindTime(), 7);
    EXPECT_EQ(movie.MovieGetReal(), 0.0f);
}

TEST_F(TexturesOnSurface, RenderTargetTextureIsTwoByTwoAndScalesItsMatrix) {
    GLuint name = 0;
    {
        ARRenderTargetTexture target;
        name = target.GetGlName();
        // The name is already a texture before Bind is called, and making it has left texturing
        // off.
        EXPECT_EQ(Gl::GetApi().IsTexture(name), GL_TRUE);
        EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
        EXPECT_EQ(target.GetImageSize(), ARDimension(2, 2));
        EXPECT_EQ(target.GetUsedSize(), ARDimension(2, 2));
        target.Bind(0);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));
        // Modelview must be the current matrix mode after Bind, otherwise the caller's next
        // transforms would land on another stack.
        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    }
    EXPECT_EQ(Gl::GetApi().IsTexture(name), GL_FALSE);
}

TEST(TexturesTest, ClassesAnswerTheTextureIdentifier) {
    // Declared before the textures, so it is destroyed after them and still stands when their
    // destructors run.
    Gl::RecordingGl gl;
    ARTextTexture text;
    ARImageTexture image;
    ARMovieTexture movie;
    ARRenderTargetTexture target;
    const std::pair<ARTexture*, const char*> cases[] = {{&text, "cARTextTexture"},
                                                        {&image, "cARImageTexture"},
                                                        {&movie, "cARMovieTexture"},
                                                        {&target, "cARRenderTargetTexture"}};
    // All four share the type identifier of the interface and differ in the class identifier.
    // Their mapping mode starts at 3, so a texture set to 5 counts as different from an untouched
    // one.
    for (const auto& [texture, classId] : cases) {
        EXPECT_EQ(texture->GetTypeId(), ARTexture::kTypeId);
        EXPECT_EQ(texture->GetClassId(), HashTypeName(classId));
        EXPECT_EQ(texture->GetMappingMode(), 3);
    }
    EXPECT_EQ(ARTexture::kTypeId, HashTypeName("iARTexture"));
}

TEST(TexturesTest, ImageTextureApplyCalls) {
    Gl::RecordingGl gl;
    ARImageTexture texture;
    texture.Apply(0);
    // Without a source, Apply first enables texturing and then takes it back two calls later, so
    // the last word is Disable.
    EXPECT_EQ(gl.Calls().at(0), Gl::RecordingGl::Call("Enable", GL_TEXTURE_2D));
    EXPECT_EQ(gl.Calls().at(2), Gl::RecordingGl::Call("Disable", GL_TEXTURE_2D));
    // The recorder keeps adding to its list, so it is cleared before each step that compares the
    // whole list or counts calls.
    gl.ClearCalls();
    texture.SetEnabled(false);
    texture.Apply(0);
    // A disabled texture makes this single call and touches neither matrix nor parameters.
    EXPECT_EQ(gl.Calls(), std::vector<std::string>{Gl::RecordingGl::Call("Disable", GL_TEXTURE_2D)});

    gl.ClearCalls();
    texture.SetEnabled(true);
    texture.SetSource("picture.png");
    texture.Apply(3);
    EXPECT_EQ(texture.GetObject()->GetLastBindTime(), 3);
    EXPECT_EQ(gl.CallsNamed("LoadIdentity").size(), 1u);
    EXPECT_EQ(gl.Top(GL_TEXTURE), (Gl::RecordingGl::Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(gl.CallsNamed("TexParameteri").size(), 4u);
}

TEST(TexturesTest, ImageTextureContextGoesToItsObject) {
    Gl::RecordingGl gl;
    int context = 0;
    ARImageTexture texture;
    texture.SetContext(&context);
    EXPECT_EQ(texture.GetContext(), &context);
    texture.SetSource("picture.png");
    // Once there is a source, the texture answers with its object's context. The one set earlier
    // is not carried over, so it has to be set again after SetSource.
    EXPECT_EQ(texture.GetContext(), nullptr);
    texture.SetContext(&context);
    EXPECT_EQ(texture.GetObject()->GetContext(), &context);
    EXPECT_FALSE(texture.GetObject()->IsReloadPending());
}

// 4 x 4 to 2 x 2 takes columns 0 and 2 of rows 0 and 2.
TEST(TexturesTest, ResampleTakesTheNearestSourcePixels) {
    std::vector<uint8_t> pixels;
    for (uint8_t row = 0; row < 4; ++row) {
        for (uint8_t column = 0; column < 4; ++column) {
            // Red holds the row and green the column, so each pixel tells where it came from.
            pixels.insert(pixels.end(), {row, column, 0, 255});
        }
    }
    ARImage image(pixels.data(), ARImage::kRgba, ARDimension(4, 4), false);
    ResampleImage(&image, ARDimension(2, 2));
    EXPECT_EQ(image.GetImageSize(), ARDimension(2, 2));
    // Target column 1 comes from source column 1 * 4 / 2 = 2, and rows work alike, which gives the
    // pixels (0, 0), (0, 2), (2, 0) and (2, 2).
    const std::vector<uint8_t> expected = {0, 0, 0, 255, 0, 2, 0, 255, 2, 0, 0, 255, 2, 2, 0, 255};
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + 16), expected);

    // Resampling to the size the image already has leaves the pixels as they are, and a null image
    // is accepted.
    ResampleImage(&image, ARDimension(2, 2));
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + 16), expected);
    ResampleImage(nullptr, ARDimension(2, 2));

    // Up: 2 x 2 to 4 x 4 repeats each source pixel over two columns and two rows.
    ResampleImage(&image, ARDimension(4, 4));
    EXPECT_EQ(image.GetImageSize(), ARDimension(4, 4));
    // The index is (row * width + column) * 4 + channel, here 29, the green byte. Column 3 reads
    // from column 3 * 2 / 4 = 1 of the small image, which holds 2.
    EXPECT_EQ(image.GetPixels()[(1 * 4 + 3) * 4 + 1], 2); // row 1, column 3: source column 2 of row 0
    EXPECT_EQ(image.GetPixels()[(3 * 4 + 0) * 4 + 0], 2); // row 3, column 0: source row 2
}

} // namespace
} // namespace Velmora
