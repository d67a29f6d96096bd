// Tests of the generator: the kind by content, type masks, and movies through an installed provider.
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TMovieImageProvider.h"

#include "TestPictures.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Checks that picture data is recognised by its leading bytes and then filtered by the caller's
// type mask. Movies take a second path: the generator asks an installed provider, and here
// FakeMovieProvider accepts whatever starts with this magic and returns a FakeMovieImage. The
// installed provider is state shared by all tests, so the fixture removes it after each one.
const std::string kMovieMagic = "MOVIE-FAKE";

class FakeMovieImage : public TImage {
public:
    TImage* CreateObject() const override { return new FakeMovieImage(); }
    uint32_t GetTypeFlags() const override { return TImageTypeMovie; }
    uint32_t GetImageType() const override { return TImageTypeMovie; }
};

// Knows data that starts with kMovieMagic as a movie.
class FakeMovieProvider : public TMovieImageProvider {
public:
    // The provider keeps no pointer to the new image, so the receiver has to delete it. Unknown
    // data gives null.
    TImage* CreateMovieImage(const void* bytes, size_t length) override {
        return IsMovie(bytes, length) ? new FakeMovieImage() : nullptr;
    }
    bool IsSupported(const void* bytes, size_t length) override { return IsMovie(bytes, length); }
    // Judges the file's content, not its name; 0 means it is not a movie.
    uint32_t GetImageType(const char16_t* path) override {
        const std::string content = TestSupport::ReadFileBytes(Velmora::Os::Utf16ToUtf8(path));
        return IsMovie(content.data(), content.size()) ? static_cast<uint32_t>(TImageTypeMovie) : 0u;
    }

private:
    // The length is tested first, so memcmp never reads past data shorter than the ten bytes of
    // the magic.
    static bool IsMovie(const void* bytes, size_t length) {
        return length >= kMovieMagic.size() &&
               std::memcmp(bytes, kMovieMagic.data(), kMovieMagic.size()) == 0;
    }
};

class TImageGeneratorTest : public ::testing::Test {
protected:
    // The provider is a member of the fixture and dies with it. Resetting here, which also runs
    // after a failed ASSERT, keeps the generator from holding a dangling pointer.
    void TearDown() override { TImageGenerator::SetMovieImageProvider(nullptr); }
    FakeMovieProvider m_provider;
};

TEST_F(TImageGeneratorTest, KnowsEachStillSignatureWithinTheMask) {
    const struct {
        // Signatures with zero bytes need the explicit length, as a plain literal would end at the
        // first zero: "II*\0...." would shrink to three bytes. The two BM rows differ only at
        // offset 14, which shows that the letters BM alone are not enough.
        std::string bytes;
        uint32_t type;
    } cases[] = {{std::string("\x89PNG\r\n\x1a\n....", 12), TImageTypePNG},
                 {"GIF89a......", TImageTypeGIF},
                 {"GIF87a......", TImageTypeGIF},
                 {std::string("II*\0....", 8), TImageTypeTIFF},
                 {std::string("MM\0*....", 8), TImageTypeTIFF},
                 {"\xFF\xD8\xFF\xE0....", TImageTypeJPEG},
                 {std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0", 18), TImageTypeBMP},
                 {std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x07\0\0\0", 18), 0},
                 {"plain text", 0},
                 {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TImageGenerator::GetImageType(c.bytes.data(), c.bytes.size(), TImageTypeStillMask), c.type);
        // A mask without the matching type hides even a valid signature.
        EXPECT_EQ(TImageGenerator::GetImageType(c.bytes.data(), c.bytes.size(), 0x08000000), 0u);
        std::unique_ptr<TImage> image(
            TImageGenerator::CreateInstance(c.bytes.data(), c.bytes.size(), 0x0EC0));
        EXPECT_EQ(image != nullptr ? image->GetImageType() : 0u, c.type);
        // CreateInstance only chooses the class; the image holds no pixels yet.
        EXPECT_EQ(image != nullptr && image->IsValid(), false);
    }
    EXPECT_EQ(TImageGenerator::CreateInstance(nullptr, 10, 0x0EC0), nullptr);
}

TEST_F(TImageGeneratorTest, MoviesComeFromTheInstalledProviderOnlyWithTheMovieType) {
    const std::string movie = kMovieMagic + "....";
    // The mask allows movies, but without a provider nothing can recognise one.
    EXPECT_EQ(TImageGenerator::CreateInstance(movie.data(), movie.size(), 0x08000EC0), nullptr);
    // The setter returns the provider it replaces: null here, and &m_provider when it is removed
    // below.
    EXPECT_EQ(TImageGenerator::SetMovieImageProvider(&m_provider), nullptr);
    EXPECT_EQ(TImageGenerator::GetMovieImageProvider(), &m_provider);
    std::unique_ptr<TImage> image(TImageGenerator::CreateInstance(movie.data(), movie.size(), 0x08000EC0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTypeFlags() & TImageTypeMovieMask, TImageTypeMovie);
    // This mask lacks only the bit 0x08000000, and that is enough to keep the installed provider's
    // movie out.
    EXPECT_EQ(TImageGenerator::CreateInstance(movie.data(), movie.size(), 0x0EC0), nullptr);

    const std::string folder = TestSupport::MakeScratchFolder("generator");
    TestSupport::WriteFileBytes(folder + "/clip.mpg", movie);
    const std::u16string path = Velmora::Os::Utf8ToUtf16(folder + "/clip.mpg");
    EXPECT_EQ(TImageGenerator::GetImageType(path.c_str(), 0x08000EC0, 1), TImageTypeMovie);
    EXPECT_EQ(TImageGenerator::GetImageType(path.c_str(), 0x0EC0, 1), 0u);
    EXPECT_EQ(TImageGenerator::SetMovieImageProvider(nullptr), &m_provider);
    EXPECT_EQ(TImageGenerator::GetImageType(path.c_str(), 0x08000EC0, 1), 0u);
}

TEST_F(TImageGeneratorTest, JudgesFilesByContentNotByName) {
    const TImage picture = TBaseUTest::MakePattern(4, 4, TPixelFormatRGB24);
    const std::u16string path = TBaseUTest::ScratchPath("content", "really-a-png.jpg");
    ASSERT_EQ(picture.SetImage(TImagePNG(), path.c_str(), 1), 0);
    EXPECT_EQ(TImageGenerator::GetImageType(path.c_str(), 0x08000EC0, 1), TImageTypePNG);
    // The .jpg name does not help: the content is PNG, so a mask of JPEG alone gives 0.
    EXPECT_EQ(TImageGenerator::GetImageType(path.c_str(), TImageTypeJPEG, 1), 0u);
    // A file that cannot be read counts as an unknown type, not as a separate error.
    EXPECT_EQ(TImageGenerator::GetImageType(u"/nonexistent/file.png", 0x08000EC0, 1), 0u);
}

} // namespace
