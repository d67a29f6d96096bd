// Tests of the image gate: which files reach the generator, with which mask, and the type rules.
#include "FormatShifter/LImageGeneratorWrapper.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TMovieImageProvider.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Velmora::LImageGeneratorWrapper;

// FakeEngine knows a movie by this prefix alone, so a file that starts with it is a movie to these
// tests whatever its name or extension says.
const std::string kMovieMagic = "MOVIE-FAKE";

// The length is compared first, so memcmp never reads past a buffer shorter than the ten-byte
// prefix; an empty buffer gives false.
bool IsMovie(const void* bytes, size_t length) {
    return length >= kMovieMagic.size() && std::memcmp(bytes, kMovieMagic.data(), kMovieMagic.size()) == 0;
}

// Answers with the movie type from both getters, so a test can recognise it by its type or by
// masking its flags, with no decoder involved.
class FakeMovieImage : public TImage {
public:
    TImage* CreateObject() const override { return new FakeMovieImage(); }
    uint32_t GetTypeFlags() const override { return TImageTypeMovie; }
    uint32_t GetImageType() const override { return TImageTypeMovie; }
};

// Stands in for the media engine: its gate accepts stills and fake movies unless told to refuse, and
// records how many bytes each question showed it.
class FakeEngine : public TMovieImageProvider {
public:
    // The new object passes to the caller as a raw pointer. The tests wrap what they receive in a
    // unique_ptr, directly or through TypeOf, so it is freed there.
    TImage* CreateMovieImage(const void* bytes, size_t length) override {
        return IsMovie(bytes, length) ? new FakeMovieImage() : nullptr;
    }
    // The lock covers one question: the append and the reading of the flags. The tests clear and
    // read probeLengths and set the flags without it, so they must do that between calls to the
    // wrapper and not during one.
    bool IsSupported(const void* bytes, size_t length) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before either refusal is considered, so a refused question is counted like an
        // accepted one.
        probeLengths.push_back(length);
        if (refuseAll) {
            return false;
        }
        // For data without the movie prefix the real generator is asked with the still mask. Bytes
        // that no still kind recognises give 0 and are refused, which the plain text case further
        // down depends on.
        return IsMovie(bytes, length)
                   ? !refuseMovies
                   : TImageGenerator::GetImageType(bytes, length, TImageTypeStillMask) != 0;
    }
    // Reads the whole file and ignores both refuse flags, so it goes on naming a movie that
    // IsSupported turns away. A file without the prefix, or with no content, gives 0.
    uint32_t GetImageType(const char16_t* path) override {
        const std::string content = TestSupport::ReadFileBytes(Velmora::Os::Utf16ToUtf8(path));
        return IsMovie(content.data(), content.size()) ? static_cast<uint32_t>(TImageTypeMovie) : 0u;
    }

    // googletest builds a new fixture for each test, and the engine is a member of it, so both
    // flags start false and the list of lengths starts empty.
    bool refuseAll = false;
    bool refuseMovies = false;
    std::vector<size_t> probeLengths;

private:
    std::mutex m_mutex;
};

// Puts the fake engine in place of the installed provider for the length of one test and supplies
// files with known content in a scratch folder.
class LImageGeneratorWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::MakeScratchFolder("gate");
        // The setter returns the provider it replaces, which TearDown puts back. Without that the
        // generator would keep a pointer to m_engine after the fixture holding it is destroyed.
        m_installed = TImageGenerator::SetMovieImageProvider(&m_engine);
    }
    // The media engine this library installs stays the provider of the tests that follow.
    void TearDown() override { TImageGenerator::SetMovieImageProvider(m_installed); }

    // The file helper takes UTF-8 while the wrapper takes UTF-16 paths, so the path is converted
    // once here and returned ready for use.
    std::u16string Write(const std::string& name, const std::string& bytes) {
        TestSupport::WriteFileBytes(m_folder + "/" + name, bytes);
        return Velmora::Os::Utf8ToUtf16(m_folder + "/" + name);
    }
    // The encoder is chosen by the TImageJPEG argument, so the content is a real JPEG whatever
    // extension the name has. The extension tests need exactly that.
    std::u16string WriteJpeg(const std::string& name) {
        TImage picture;
        picture.Create(8, 8, TPixelFormatRGB24);
        const std::u16string path = Velmora::Os::Utf8ToUtf16(m_folder + "/" + name);
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_EQ(picture.SetImage(TImageJPEG(), path.c_str(), 1), 0);
        return path;
    }
    // The file is 10 + 3000 = 3010 bytes, longer than the 1024 the gate is shown, and the prefix
    // lies inside that first part.
    std::u16string WriteMovie(const std::string& name) {
        return Write(name, kMovieMagic + std::string(3000, 'm'));
    }

    FakeEngine m_engine;
    TMovieImageProvider* m_installed = nullptr;
    std::string m_folder;
};

// Takes ownership of the image and frees it. Null becomes 0, so one comparison with an expected
// type catches both a missing image and one of the wrong kind.
uint32_t TypeOf(TImage* image) {
    std::unique_ptr<TImage> owned(image);
    return owned != nullptr ? owned->GetImageType() : 0;
}

TEST_F(LImageGeneratorWrapperTest, AJpegNamedJpeInAnyCaseHasNoType) {
    for (const char* name : {"photo.JPE", "photo.jpe", "photo.JpE"}) {
        const std::u16string path = WriteJpeg(name);
        EXPECT_EQ(LImageGeneratorWrapper::GetImageType(path.c_str()), 0u) << name;
        EXPECT_EQ(LImageGeneratorWrapper::GetImageTypeStillOnly(path.c_str()), 0u) << name;
        // Asked directly, the generator calls the same file a JPEG. The zeros above therefore come
        // from the wrapper's rule about the name and not from the content.
        EXPECT_EQ(TImageGenerator::GetImageType(path.c_str(), LImageGeneratorWrapper::kAllTypes, 1),
                  TImageTypeJPEG);
    }
    // In "photo.jpe.jpg" the refused extension stands in the middle of the name; what counts is
    // the last one.
    for (const char* name : {"photo.JPG", "photo.jpeg", "photo.jpe.jpg"}) {
        const std::u16string path = WriteJpeg(name);
        EXPECT_EQ(LImageGeneratorWrapper::GetImageType(path.c_str()), TImageTypeJPEG) << name;
        EXPECT_EQ(LImageGeneratorWrapper::GetImageTypeMovieOnly(path.c_str()), 0u) << name;
    }
}

TEST_F(LImageGeneratorWrapperTest, TheGateSeesTheFirst1024BytesOrTheWholeShorterFile) {
    // The signature is eight bytes long, so the 100-byte case is filled up with 92 letters. No
    // case may be shorter than the signature, or the subtraction below would wrap around.
    const std::string png = "\x89PNG\r\n\x1a\n";
    const struct {
        size_t fileBytes;
        // The smaller of the file size and 1024. The sizes 1023, 1024 and 1025 stand on both sides
        // of the limit.
        size_t probeBytes;
    } cases[] = {{100, 100}, {1023, 1023}, {1024, 1024}, {1025, 1024}, {50000, 1024}};
    for (const auto& c : cases) {
        const std::u16string path = Write("sized.png", png + std::string(c.fileBytes - png.size(), 'p'));
        // The engine lives through the whole loop, so without this the second round would find two
        // lengths and fail the count below.
        m_engine.probeLengths.clear();
        // The header is a PNG signature with nothing decodable behind it: the generator still gives
        // the kind, which only fails later when opened.
        EXPECT_EQ(TypeOf(LImageGeneratorWrapper::CreateInstance(path.c_str())), TImageTypePNG);
        // One CreateInstance must ask the gate once. The assertion also protects the index on the
        // next line from an empty list.
        ASSERT_EQ(m_engine.probeLengths.size(), 1u);
        EXPECT_EQ(m_engine.probeLengths[0], c.probeBytes) << c.fileBytes;
    }
}

TEST_F(LImageGeneratorWrapperTest, DataTheGateRefusesGivesNoImageWhateverTheGeneratorSays) {
    const std::u16string jpeg = WriteJpeg("photo.jpg");
    // The file is a valid JPEG with an accepted extension, so the null results can only come from
    // the engine's refusal.
    m_engine.refuseAll = true;
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstance(jpeg.c_str()), nullptr);
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstanceStillOnly(jpeg.c_str()), nullptr);
    // The type of a still is the generator's own: only movie answers pass the gate.
    EXPECT_EQ(LImageGeneratorWrapper::GetImageType(jpeg.c_str()), TImageTypeJPEG);
    m_engine.refuseAll = false;
    // The name promises a JPEG but the content matches no still kind, so a good extension alone
    // gives neither an image nor a type.
    const std::u16string text = Write("notes.jpg", "plain text that no kind knows");
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstance(text.c_str()), nullptr);
    EXPECT_EQ(LImageGeneratorWrapper::GetImageType(text.c_str()), 0u);
}

TEST_F(LImageGeneratorWrapperTest, AMovieTheGateRefusesHasNoTypeAndNoImage) {
    const std::u16string movie = WriteMovie("clip.mpg");
    // The engine's own GetImageType still answers movie here, so the zero types below show that a
    // movie answer is also put to the gate.
    m_engine.refuseMovies = true;
    EXPECT_EQ(LImageGeneratorWrapper::GetImageTypeMovieOnly(movie.c_str()), 0u);
    EXPECT_EQ(LImageGeneratorWrapper::GetImageType(movie.c_str()), 0u);
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstanceMovieOnly(movie.c_str()), nullptr);
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstance(movie.c_str()), nullptr);
}

TEST_F(LImageGeneratorWrapperTest, OnlyTheMaskWithTheMovieTypeGivesAMovieImage) {
    const std::u16string movie = WriteMovie("clip.mpg");
    // The gate accepts this movie, so the null comes from the mask, which leaves the movie type
    // out.
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstanceStillOnly(movie.c_str()), nullptr);
    std::unique_ptr<TImage> onlyMovie(LImageGeneratorWrapper::CreateInstanceMovieOnly(movie.c_str()));
    ASSERT_NE(onlyMovie, nullptr);
    EXPECT_NE(onlyMovie->GetTypeFlags() & TImageTypeMovieMask, 0u);
    EXPECT_EQ(TypeOf(LImageGeneratorWrapper::CreateInstance(movie.c_str())), TImageTypeMovie);
    EXPECT_EQ(LImageGeneratorWrapper::GetImageType(movie.c_str()), TImageTypeMovie);
    EXPECT_EQ(LImageGeneratorWrapper::GetImageTypeMovieOnly(movie.c_str()), TImageTypeMovie);
    EXPECT_EQ(LImageGeneratorWrapper::GetImageTypeStillOnly(movie.c_str()), 0u);
    // A still never becomes a movie image.
    const std::u16string jpeg = WriteJpeg("photo.jpg");
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstanceMovieOnly(jpeg.c_str()), nullptr);
    EXPECT_EQ(TypeOf(LImageGeneratorWrapper::CreateInstance(jpeg.c_str())), TImageTypeJPEG);
}

TEST_F(LImageGeneratorWrapperTest, FilesThatCannotBeMappedFailTheGate) {
    const std::u16string empty = Write("empty.png", "");
    // This path is never written, so the three paths cover a file of no bytes, a file that does
    // not exist and a folder.
    const std::u16string missing = Velmora::Os::Utf8ToUtf16(m_folder + "/missing.png");
    const std::u16string folder = Velmora::Os::Utf8ToUtf16(m_folder);
    for (const std::u16string& path : {empty, missing, folder}) {
        EXPECT_EQ(LImageGeneratorWrapper::CreateInstance(path.c_str()), nullptr);
        EXPECT_EQ(LImageGeneratorWrapper::GetImageType(path.c_str()), 0u);
    }
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstance(nullptr), nullptr);
    EXPECT_EQ(LImageGeneratorWrapper::GetImageType(nullptr), 0u);
}

TEST_F(LImageGeneratorWrapperTest, WithoutAMediaEngineNothingPassesTheGate) {
    // Nobody is left to ask, so even a JPEG, which the generator can recognise without the engine,
    // gives no image. TearDown restores the provider afterwards as usual.
    TImageGenerator::SetMovieImageProvider(nullptr);
    const std::u16string jpeg = WriteJpeg("photo.jpg");
    const std::u16string movie = WriteMovie("clip.mpg");
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstance(jpeg.c_str()), nullptr);
    EXPECT_EQ(LImageGeneratorWrapper::CreateInstance(movie.c_str()), nullptr);
    EXPECT_EQ(LImageGeneratorWrapper::GetImageType(movie.c_str()), 0u);
}

TEST_F(LImageGeneratorWrapperTest, TheImageIsOfTheRightKindAndNotYetOpened) {
    TImage picture;
    // Unequal sides, so a swapped width and height would show in the last two checks.
    picture.Create(6, 4, TPixelFormatRGB24);
    const std::u16string path = Velmora::Os::Utf8ToUtf16(m_folder + "/still.png");
    ASSERT_EQ(picture.SetImage(TImagePNG(), path.c_str(), 1), 0);
    std::unique_ptr<TImage> image(LImageGeneratorWrapper::CreateInstance(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_NE(dynamic_cast<TImagePNG*>(image.get()), nullptr);
    // The wrapper picks the class from the content but loads no picture; a caller has to call Open
    // before using the image.
    EXPECT_FALSE(image->IsValid());
    ASSERT_EQ(image->Open(path.c_str(), 1, -1, 0), 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(image->GetDimension(&width, &height), 0);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);
}

} // namespace
