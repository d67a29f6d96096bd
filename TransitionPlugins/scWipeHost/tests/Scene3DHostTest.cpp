// ptScene3D's eight 3-D scene changes through the scene-change object: listed by name with their
// GUIDs, and drawn between a red still (white block top left) and a blue one (green block bottom
// right): the outgoing still upright at the first frame, the incoming one near the end, parts of both
// in the middle; no scene file left behind; the same frames again after every effect was released.
#include "SceneChange.h"

#include "ScWipeHostFixture.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TransitionInterface/TransitionKind.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace Velmora {
namespace {

// Runs the library's real effects between two marked stills and judges the frames by colour.
// SharesOf measures how much of a frame comes from each still, and single pixels inside the corner
// blocks show that neither is mirrored or upside down. The fixture keeps its own handle on the
// library and gives it a private temporary folder, so that leftovers can be counted and effects
// made again in the same loaded copy. The colours are chosen so that the red channel alone tells
// outgoing from incoming.
constexpr uint32_t kScarlet = 0xE61E1E;
constexpr uint32_t kSnow = 0xFFFFFF;
constexpr uint32_t kNavy = 0x1E1EE6;
constexpr uint32_t kLeaf = 0x1EE61E;

struct Shares {
    double outgoing = 0.0; // red or white
    double incoming = 0.0; // blue or green
};

Shares SharesOf(const TImage& frame) {
    size_t outgoing = 0;
    size_t incoming = 0;
    size_t all = 0;
    // Every fourth pixel both ways is enough: 640 x 480 gives 160 x 120 = 19200 samples.
    for (int y = 0; y < frame.GetHeight(); y += 4) {
        for (int x = 0; x < frame.GetWidth(); x += 4) {
            const uint32_t rgb = ColourAt(frame, x, y);
            const uint32_t r = rgb >> 16;
            // Scarlet and snow have red at 230 and 255, navy and leaf at 30, so 128 parts them. A
            // dark pixel counts for neither still, and the two shares can therefore add up to less
            // than 1.
            outgoing += r >= 128 ? 1 : 0;
            incoming += r < 128 && ((rgb >> 8 & 0xFF) >= 128 || (rgb & 0xFF) >= 128) ? 1 : 0;
            ++all;
        }
    }
    return {static_cast<double>(outgoing) / static_cast<double>(all),
            static_cast<double>(incoming) / static_cast<double>(all)};
}

void WriteFrame(const TImage& frame, const std::string& name) {
    // Frames are written for viewing only when the variable names a folder; otherwise nothing is
    // saved and nothing is checked.
    const char* folder = std::getenv("VELMORA_SNAPSHOT_DIR");
    if (folder != nullptr && *folder != '\0') {
        const std::u16string path = Os::Utf8ToUtf16(std::string(folder) + "/" + name + ".png");
        EXPECT_EQ(frame.SetImage(TImagePNG(), path.c_str(), 1), 0);
    }
}

class Scene3DHost : public ScWipeHostTest {
protected:
    void SetUp() override {
        ScWipeHostTest::SetUp();
        WriteText("ptBlank.txt", "15001 Cut\n");
        const std::string library = Folder() + "/ptScene3D.so";
        std::filesystem::copy_file(PTSCENE3D_LIBRARY, library);
        std::filesystem::copy_file(PTSCENE3D_NAMES, Folder() + "/ptScene3D.txt");
        m_temporary = Folder() + "/tmp";
        std::filesystem::create_directory(m_temporary);
        // Set before any effect exists, so that temporary files land in a folder only this test
        // uses.
        setenv("TMPDIR", m_temporary.c_str(), 1);
        // Held for the whole test, so that the library stays loaded while objects come and go.
        m_library = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
    }
    void TearDown() override {
        if (m_library != nullptr) {
            // Tests release their objects before this, as the effects' code may be unmapped once
            // the last handle is closed.
            dlclose(m_library);
        }
        unsetenv("TMPDIR");
        ScWipeHostTest::TearDown();
    }
    std::unique_ptr<SceneChange> Make(int id) {
        auto object = std::make_unique<SceneChange>(WideFolder());
        // Each call writes both stills anew under the same names, so objects made one after
        // another get identical clips.
        object->SetClips(MarkedStill("from.png", 64, 48, kScarlet, kSnow, true), 0,
                         MarkedStill("to.png", 64, 48, kNavy, kLeaf, false), 0);
        object->SelectEffect(id);
        return object;
    }
    int SceneFiles() const {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_temporary)) {
            // Counts names that start with "xsi", in subfolders as well.
            count += entry.path().filename().string().rfind("xsi", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    std::string m_temporary;
    void* m_library = nullptr;
};

const char* const kNames[] = {"Flying pieces", "Film strip",     "Rolling film",  "Film roll",
                              "Turning tiles", "Turning squares", "Swinging grid", "Stretching panels"};
// In the same order as kNames; entry i here is index i + 1 in the object's list, because the cut
// holds index 0.
const int kIds[] = {0x20434658, 0x52534D58, 0x54534D58, 0x42534D58, 0x31435258, 0x32435258, 0x20545358, 0x20575358};

TEST_F(Scene3DHost, TheEightAreListedAfterTheCutByNameWithTheirGuids) {
    SceneChange object(WideFolder());
    ASSERT_EQ(object.GetEffectCount(), 9);
    const GUID flyingPieces = {0x28CD0105, 0x059C, 0x4735, {0xAD, 0xE2, 0xCB, 0x23, 0x05, 0x00, 0xA4, 0x9F}};
    EXPECT_TRUE(TransitionKind::SameGuid(object.GetEffectGuid(1), flyingPieces));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(kNames[i]);
        EXPECT_EQ(object.GetEffectId(i + 1), kIds[i]);
        EXPECT_EQ(object.GetEffectName(i + 1), LString(Os::Utf8ToUtf16(kNames[i]).c_str()));
        // Looked up by id, while the name above is looked up by index; both ways have to reach the
        // same effect.
        EXPECT_EQ(object.GetEffectDuration(kIds[i]), 5000);
        const GUID guid = object.GetEffectGuid(i + 1);
        // The first field is the id XOR a fixed value: 0x20434658 ^ 0x088E475D = 0x28CD0105, the
        // first field of flyingPieces above.
        EXPECT_EQ(guid.Data1, static_cast<uint32_t>(kIds[i]) ^ 0x088E475Du);
        // Goes the other way, from the GUID back to the name.
        EXPECT_EQ(object.GetEffectNameByGuid(&guid), object.GetEffectName(i + 1));
    }
}

TEST_F(Scene3DHost, EachLeavesTheOutgoingStillUprightPassesThroughBothAndEndsOnTheIncomingOne) {
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(kNames[i]);
        const std::unique_ptr<SceneChange> object = Make(kIds[i]);
        ASSERT_EQ(object->GetLength(), 90);
        TImage* first = object->RenderFrameMode0(1, 640, 480);
        ASSERT_NE(first, nullptr);
        // Frame 1 is already at position 11 of 1000, so a little movement is allowed for.
        EXPECT_GT(SharesOf(*first).outgoing, 0.98);
        // The still is enlarged ten times, so its 16 x 12 block covers 160 x 120 pixels: (60, 50)
        // lies inside a block at the top left, and (580, 430) inside one at the bottom right,
        // which starts at (480, 360).
        EXPECT_EQ(ColourAt(*first, 60, 50), kSnow) << "upright: the white block at the top left";
        EXPECT_EQ(ColourAt(*first, 580, 430), kScarlet);
        TImage* middle = object->RenderFrameMode0(45, 640, 480);
        ASSERT_NE(middle, nullptr);
        const Shares both = SharesOf(*middle);
        EXPECT_GT(both.outgoing, 0.2) << "neither still alone: a fifth of each at least";
        EXPECT_GT(both.incoming, 0.2);
        WriteFrame(*middle, std::string("Scene3DHost-") + std::to_string(i) + "-middle");
        // Frame 89 is position 988, just before the end, so the effect itself is still drawing the
        // incoming still.
        TImage* last = object->RenderFrameMode0(89, 640, 480);
        ASSERT_NE(last, nullptr);
        EXPECT_GT(SharesOf(*last).incoming, 0.98);
        EXPECT_EQ(ColourAt(*last, 580, 430), kLeaf) << "upright: the green block at the bottom right";
        EXPECT_EQ(ColourAt(*last, 60, 50), kNavy);
    }
    // Counted after the loop, when each object has been destroyed along with its effects.
    EXPECT_EQ(SceneFiles(), 0) << "no scene file is left in the temporary folder";
}

TEST_F(Scene3DHost, ReleasingEveryEffectAndMakingNewOnesRendersTheSameFrames) {
    TImage before;
    {
        // The inner scope destroys the object and its effects before the second one is made, while
        // the fixture's handle keeps the library and its static data loaded.
        const std::unique_ptr<SceneChange> object = Make(kIds[4]);
        ASSERT_NE(object->RenderFrameMode0(40, 640, 480), nullptr);
        // Copied by value, since the returned picture doesn't outlive the object. The call before
        // it checks for null ahead of this dereference.
        before = *object->RenderFrameMode0(40, 640, 480);
    }
    const std::unique_ptr<SceneChange> again = Make(kIds[4]);
    TImage* after = again->RenderFrameMode0(40, 640, 480);
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetSize(), before.GetSize());
    EXPECT_EQ(std::memcmp(after->GetBits(), before.GetBits(), before.GetSize()), 0);
    const Shares both = SharesOf(*after);
    // Two blank frames would also be equal, so this makes sure that the stills fill nearly all of
    // the picture.
    EXPECT_GT(both.outgoing + both.incoming, 0.9);
}

} // namespace
} // namespace Velmora
