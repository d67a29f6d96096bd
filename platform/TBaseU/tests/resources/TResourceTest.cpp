// Tests of embedded resources: a library's table registered at load, the current module per thread,
// TImagePNG::Open in mode 2, a resource of another type by integer id, and strings.
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TResource.h"
#include "TBaseU/TString.h"
#include "TestPicture.h"

#include "os/ResourceNames.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Loads a probe library for each test and looks its embedded resources up through the current
// module. Tests push the library's load address with TResource::PushResource, open or load by name
// or id, and pop it again. The current module is a stack kept per thread, so the order of pushes
// and pops decides which table a lookup sees. TearDown empties that stack and unloads the library,
// so that no test inherits a module.
class TResourceTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so tests can rely on module_ being
    // set.
    void SetUp() override {
        library_ = dlopen(TBASEU_RESOURCE_PROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        auto probe = reinterpret_cast<const void* (*)()>(dlsym(library_, "ResourceProbeModule"));
        ASSERT_NE(probe, nullptr);
        module_ = probe();
        ASSERT_NE(module_, nullptr);
    }
    // A test that stops at a failed assertion may leave modules pushed, so the stack is emptied
    // before the library goes. library_ is null when the test has already closed it.
    void TearDown() override {
        while (TResource::GetResource() != nullptr) {
            TResource::PopResource();
        }
        if (library_ != nullptr) {
            dlclose(library_);
        }
    }

    // The size and format are asserted first because the loops index rows by four bytes a pixel. A
    // failed assertion leaves only this helper, not the calling test.
    static void ExpectTheEmbeddedPicture(const TImage& picture) {
        ASSERT_EQ(picture.GetWidth(), TBaseUTest::kResourcePictureWidth);
        ASSERT_EQ(picture.GetHeight(), TBaseUTest::kResourcePictureHeight);
        ASSERT_EQ(picture.GetPixelFormat(), TPixelFormatARGB32);
        for (int y = 0; y < picture.GetHeight(); ++y) {
            for (int x = 0; x < picture.GetWidth(); ++x) {
                uint8_t expected[4];
                TBaseUTest::ResourcePicturePixel(x, y, expected);
                EXPECT_EQ(std::memcmp(picture.GetLine(y) + 4 * x, expected, 4), 0) << x << "," << y;
            }
        }
    }

    void* library_ = nullptr;
    // The load address reported by the library itself, which is not the handle that dlopen
    // returns.
    const void* module_ = nullptr;
};

TEST_F(TResourceTest, OpensTheResourceNamedByTheFileNameUnderItsModule) {
    TResource::PushResource(module_);
    TImagePNG png;
    // Only the file name counts; the folders before it play no part in the lookup.
    ASSERT_EQ(png.Open(u"/opt/velmora/plugins/text_frame.png", 2), 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(png.GetDimension(&width, &height), 0);
    EXPECT_EQ(width, 3);
    ASSERT_EQ(png.GetImage(0), 0);
    ExpectTheEmbeddedPicture(png);
    // Any letter case and a Windows separator name the same resource.
    TImagePNG other;
    EXPECT_EQ(other.Open(u"C:\\Plugins\\Text_Frame.PNG", 2), 0);
    // A name the module does not carry, an empty one, and mode 2 of the file kinds' other modes.
    TImagePNG missing;
    EXPECT_LT(missing.Open(u"/opt/velmora/plugins/text_frame2.png", 2), 0);
    EXPECT_LT(missing.Open(u"", 2), 0);
    EXPECT_LT(missing.Open(u"/opt/velmora/plugins/text_frame.png", 3), 0);
    TResource::PopResource();
}

TEST_F(TResourceTest, OpenedBeforeTheModuleIsCurrentReadsWhenDecoding) {
    // As a cast does: open, then decode under the plug-in's module.
    TImagePNG png;
    // With no module current, Open accepts the name unchecked and the lookup waits for GetImage. A
    // missing name therefore fails only at decoding, whereas under a current module Open itself
    // refuses it.
    ASSERT_EQ(png.Open(u"/plugins/text_frame.png", 2), 0);
    EXPECT_LT(png.GetImage(0), 0);
    TResource::PushResource(module_);
    // The failed attempt above leaves the picture open, so it can be tried again.
    ASSERT_EQ(png.GetImage(0), 0);
    TResource::PopResource();
    ExpectTheEmbeddedPicture(png);
    TImagePNG missing;
    ASSERT_EQ(missing.Open(u"/plugins/nothing.png", 2), 0);
    TResource::PushResource(module_);
    EXPECT_LT(missing.GetImage(0), 0);
    EXPECT_LT(missing.GetDimension(nullptr, nullptr), 0);
    TResource::PopResource();
}

TEST_F(TResourceTest, PopRestoresThePreviousModulePerThread) {
    EXPECT_EQ(TResource::GetResource(), nullptr);
    TResource::PopResource(); // nothing pushed: no effect
    TResource::PushResource(module_);
    // Its address stands for a module that registered no resources.
    static const int elsewhere = 0;
    TResource::PushResource(&elsewhere);
    EXPECT_EQ(TResource::GetResource(), &elsewhere);
    TImagePNG png;
    EXPECT_LT(png.Open(u"text_frame.png", 2), 0); // that module has no table
    // Starts as a non-null value, so the null found later must have come from the new thread,
    // whose own stack is empty.
    const void* seen = module_;
    std::thread([&seen] { seen = TResource::GetResource(); }).join();
    EXPECT_EQ(seen, nullptr);
    TResource::PopResource();
    EXPECT_EQ(TResource::GetResource(), module_);
    EXPECT_EQ(png.Open(u"text_frame.png", 2), 0);
    TResource::PopResource();
    EXPECT_EQ(TResource::GetResource(), nullptr);
}

TEST_F(TResourceTest, AResourceOfItsOwnTypeByIdAndStringsComeFromTheCurrentModule) {
    std::ifstream file(TBASEU_PROBE_SCENE, std::ios::binary);
    const std::vector<uint8_t> scene{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(scene.empty());
    std::vector<uint8_t> bytes;
    // Holds text to show that a failed load empties the string and does not keep the old content.
    TString text(u"kept");
    EXPECT_FALSE(TResource::Load(u"XSI", Velmora::MAKEINTRESOURCEW(150), bytes)) << "no module current";
    EXPECT_FALSE(text.LoadStringW(102));
    EXPECT_TRUE(text.IsEmpty());

    TResource::PushResource(module_);
    ASSERT_TRUE(TResource::Load(u"XSI", Velmora::MAKEINTRESOURCEW(150), bytes));
    EXPECT_EQ(bytes, scene);
    EXPECT_TRUE(TResource::Load(u"xsi", u"#150", bytes)) << "types in any case, ids as \"#n\"";
    EXPECT_FALSE(TResource::Load(u"XSI", Velmora::MAKEINTRESOURCEW(151), bytes));
    // An id belongs to its type: 150 is found under XSI but not under PNG.
    EXPECT_FALSE(TResource::Load(u"PNG", Velmora::MAKEINTRESOURCEW(150), bytes));
    ASSERT_TRUE(text.LoadStringW(102));
    EXPECT_EQ(text.str(), u"TitleBgm.mp3");
    ASSERT_TRUE(text.LoadStringW(103));
    EXPECT_EQ(text.str(), u"Zo\u00EB\tA");
    EXPECT_FALSE(text.LoadStringW(104));
    EXPECT_TRUE(text.IsEmpty());
    // Cut to 16 bits this id would be 102, which exists, so it must be refused whole.
    EXPECT_FALSE(text.LoadStringW(0x10000 + 102));
    TResource::PopResource();
    EXPECT_FALSE(text.LoadStringW(102)) << "popped";
}

TEST_F(TResourceTest, UnloadingWithdrawsTheTable) {
    TImagePNG kept;
    TResource::PushResource(module_);
    ASSERT_EQ(kept.Open(u"text_frame.png", 2), 0);
    ASSERT_EQ(dlclose(library_), 0);
    // Keeps TearDown from closing the library a second time.
    library_ = nullptr;
    TImagePNG png;
    // The unloaded module's address is still the current one, but its table went with the library.
    EXPECT_LT(png.Open(u"text_frame.png", 2), 0);
    // Bytes taken before the unload stay with the picture.
    ASSERT_EQ(kept.GetImage(0), 0);
    ExpectTheEmbeddedPicture(kept);
    TResource::PopResource();
}

} // namespace
