/*
 * Gives each test a freshly loaded library and a temporary folder of its own, and turns an effect
 * into one picture that can be measured. Frame draws two stills of known colours, passes them to
 * the effect in the order it needs, sets the clock and renders. SharesOf then reads the picture
 * back and tells the stills apart by colour alone, so the colours in MakeStill and the threshold
 * of 128 in SharesOf have to be changed together.
 */
#include "Scene3DFixture.h"

#include "TransitionXSIBase.h"

#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Velmora {

namespace {

// Covers x0 to x1 - 1 and y0 to y1 - 1 and does no clipping, so the rectangle must lie inside a
// 32-bit picture. Bytes go in blue, green, red, alpha order: 0xE61E1E is stored as 1E 1E E6 FF.
void Fill(TImage& picture, int x0, int y0, int x1, int y1, uint32_t rgb) {
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = picture.GetLine(y);
        for (int x = x0; x < x1; ++x) {
            row[x * 4] = static_cast<uint8_t>(rgb);
            row[x * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
            row[x * 4 + 2] = static_cast<uint8_t>(rgb >> 16);
            row[x * 4 + 3] = 255;
        }
    }
}

} // namespace

uint32_t RgbAt(const TImage& frame, int x, int y) {
    const uint8_t* pixel = frame.GetLine(y) + x * 4;
    return static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[0];
}

// Takes every second pixel of every second row: 64 x 48 gives 32 x 24 = 768 samples. Dark pixels
// count for neither still, so the two shares can add up to less than 1. The picture needs at least
// one pixel, or the division is 0 / 0.
StillShares SharesOf(const TImage& frame) {
    size_t outgoing = 0;
    size_t incoming = 0;
    size_t all = 0;
    for (int y = 0; y < frame.GetHeight(); y += 2) {
        for (int x = 0; x < frame.GetWidth(); x += 2) {
            const uint32_t rgb = RgbAt(frame, x, y);
            const uint32_t r = rgb >> 16;
            const uint32_t g = rgb >> 8 & 0xFF;
            const uint32_t b = rgb & 0xFF;
            // Red decides first, because white also has high green and blue: 0xFFFFFF must count
            // as outgoing only. No sample can count for both.
            outgoing += r >= 128 ? 1 : 0;
            incoming += r < 128 && (g >= 128 || b >= 128) ? 1 : 0;
            ++all;
        }
    }
    return {static_cast<double>(outgoing) / static_cast<double>(all),
            static_cast<double>(incoming) / static_cast<double>(all)};
}

std::unique_ptr<TImage> MakeStill(bool outgoing, int width, int height) {
    auto picture = std::make_unique<TImage>();
    EXPECT_TRUE(picture->Create(width, height, 32));
    Fill(*picture, 0, 0, width, height, outgoing ? 0xE61E1E : 0x1E1EE6);
    // The blocks sit in opposite corners, so a mirrored or upside-down frame can be recognised. At
    // 64 x 48 each is 16 x 12, one sixteenth of the picture, at the top left or starting at (48,
    // 36).
    if (outgoing) {
        Fill(*picture, 0, 0, width / 4, height / 4, 0xFFFFFF);
    } else {
        Fill(*picture, width - width / 4, height - height / 4, width, height, 0x1EE61E);
    }
    return picture;
}

void WriteFrame(const TImage& frame, const std::string& name) {
    const char* folder = std::getenv("VELMORA_SNAPSHOT_DIR");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    const std::u16string path = Os::Utf8ToUtf16(std::string(folder) + "/" + name + ".png");
    EXPECT_EQ(frame.SetImage(TImagePNG(), path.c_str(), 1), 0);
}

void Scene3DTest::SetUp() {
    folder_ = TestSupport::MakeScratchFolder("ptScene3D");
    // Set before the library is loaded, so that temporary files made from then on go to this
    // test's folder, where CountSceneFiles looks. TearDown unloads the library before it removes
    // the folder.
    setenv("TMPDIR", folder_.c_str(), 1);
    LoadScene3DLibrary();
}

void Scene3DTest::TearDown() {
    UnloadScene3DLibrary();
    unsetenv("TMPDIR");
    std::filesystem::remove_all(folder_);
}

std::unique_ptr<TransitionBase> Scene3DTest::Make(int index) {
    return std::unique_ptr<TransitionBase>(CreatePtEffect(kScene3DEffects, 8, index));
}

// EXPECT and not ASSERT throughout, since ASSERT returns without a value and cannot be used in a
// function that returns one.
std::unique_ptr<TImage> Scene3DTest::Frame(TransitionBase& effect, int width, int height, uint32_t ms, int* result) {
    DummyParameter param;
    EXPECT_EQ(effect.Prepare(width, height, &param), 0);
    effect.UseNoTimeKeeper(1000, 2997);
    const std::unique_ptr<TImage> outgoing = MakeStill(true, width, height);
    effect.SetFrom(outgoing.get(), &param);
    // release() hands the incoming still to the effect, while `outgoing` stays this function's and
    // lives until after Render.
    effect.SetTo(MakeStill(false, width, height).release(), &param);
    EXPECT_TRUE(effect.GetTimeKeeper()->Seek(ms));
    // A new picture on each call and not filled here, so a refused Render gives back what Create
    // made.
    auto frame = std::make_unique<TImage>();
    EXPECT_TRUE(frame->Create(width, height, 32));
    const RECT clip{0, 0, width, height};
    UpdateRectList updates;
    *result = effect.Render(frame.get(), &param, &clip, &updates);
    return frame;
}

int Scene3DTest::CountSceneFiles() const {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
        // rfind with position 0 matches only at the start of the name. Subfolders are searched
        // too.
        count += entry.path().filename().string().rfind("xsi", 0) == 0 ? 1 : 0;
    }
    return count;
}

} // namespace Velmora
