// The scene-change object's frames: the chosen effect driven at one position per frame between two
// clips fitted into 640 x 480, the stage black outside frames 1 to the length, and Clone.
#include "SceneChange.h"

#include "ScWipeHostFixture.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "TBaseU/TImage.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Velmora {
namespace {

// Drives a SceneChange through RenderFrameMode0 and checks it from two sides: the pixels of the
// frames it returns and the calls the probe effect logged on the way. Clips are set first, then a
// length or rate where a test needs one, then the effect, and frames are asked for last. Flat red
// and blue stills make it plain which clip a pixel came from, and bytes of 0 stand for the bare
// stage or a band.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

class FrameRendering : public ScWipeHostTest {
protected:
    void SetUp() override {
        // The base makes the folder, so it runs first; the names file and the probe have to be
        // there before the object that lists them is made.
        ScWipeHostTest::SetUp();
        WriteText("ptBlank.txt", "15001 Cut\n");
        InstallProbe("ptProbe.so");
        m_object = std::make_unique<SceneChange>(WideFolder());
    }
    void TearDown() override {
        // The object goes before the base removes the folder and the log variable that its effects
        // use.
        m_object.reset();
        ScWipeHostTest::TearDown();
    }
    TImage* Frame(int frame) { return m_object->RenderFrameMode0(frame, 640, 480); }
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> calls;
        for (const std::string& line : LogLines()) {
            // rfind with position 0 matches only at the start of the line. With the prefix "PRBW "
            // a line "PRBW Render 500" becomes "Render 500".
            if (line.rfind(prefix, 0) == 0) {
                calls.push_back(line.substr(prefix.size()));
            }
        }
        return calls;
    }

    std::unique_ptr<SceneChange> m_object;
};

TEST_F(FrameRendering, AStillGivesNinetyFramesAtOneThousandthsOfTheirNumber) {
    m_object->SetClips(Still("from.png", 64, 48, kRed), 0, Still("to.png", 64, 48, kBlue), 0);
    EXPECT_EQ(m_object->GetLength(), 90);
    m_object->SelectEffect(kProbeWipe);
    // Only the shown picture is black here: the effect is still driven at position 0, as the
    // expected log below has it.
    ASSERT_TRUE(IsBlack(*Frame(0))) << "frame 0 is the stage's black picture";
    for (int frame = 1; frame <= 90; ++frame) {
        TImage* picture = Frame(frame);
        ASSERT_NE(picture, nullptr);
        if (frame == 45) {
            // Frame 45 is position 45 * 1000 / 90 = 500, so half of the 640 columns have changed:
            // x 100 is already blue and x 600 still red.
            EXPECT_EQ(ColourAt(*picture, 100, 240), kBlue) << "the wipe has passed x 100 at its middle";
            EXPECT_EQ(ColourAt(*picture, 600, 240), kRed);
        }
    }
    EXPECT_TRUE(IsBlack(*Frame(91)));
    std::vector<std::string> expected = {"Prepare 640 480", "SetFrom", "SetTo"};
    for (int frame = 0; frame <= 91; ++frame) {
        // Frame 91's position (1011) is refused: the clock stays one frame past its end.
        const unsigned position = frame <= 90 ? static_cast<unsigned>(frame) * 1000u / 90u : 1033u;
        expected.push_back("Render " + std::to_string(position));
    }
    EXPECT_EQ(Calls("PRBW "), expected) << "SetFrom before SetTo, once for stills; 11, 22, ..., 1000";
    EXPECT_TRUE(Calls("PRBF ").empty()) << "only the chosen effect is prepared";
}

TEST_F(FrameRendering, PicturesAreFittedWithBandsAndTurnedUpright) {
    // bandX and bandY name a pixel that must lie in a band; -1 means the picture fills the stage
    // and its corners are checked instead.
    struct Case {
        int width;
        int height;
        int rotation;
        int bandX;
        int bandY;
    };
    // 160 x 90 grows by 4 to 640 x 360, leaving bands 60 high, so y 30 is in the upper one. 64 x
    // 48 on its side is 48 x 64 and grows to 360 x 480, leaving bands 140 wide, so x 50 is in the
    // left one and x 600 in the right one.
    const Case cases[] = {
        {640, 480, 0, -1, -1}, // 4:3 fills the stage
        {160, 90, 0, 320, 30}, // 16:9: bands above and below
        {64, 48, 1, 50, 240},  // turned left: upright, bands left and right
        {64, 48, 3, 600, 240}, // turned right
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        auto object = std::make_unique<SceneChange>(WideFolder());
        // The case number in the names gives each case its own files, and the outgoing still stays
        // red so that it would show if it were drawn.
        object->SetClips(Still("a" + std::to_string(n) + ".png", 64, 48, kRed), 0,
                         Still("b" + std::to_string(n) + ".png", c.width, c.height, kBlue), c.rotation);
        ++n;
        object->SelectEffect(0); // the cut shows the incoming picture at every frame
        for (int frame : {1, 45, 90}) {
            TImage* picture = object->RenderFrameMode0(frame, 640, 480);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(ColourAt(*picture, 320, 240), kBlue) << frame;
            if (c.bandX < 0) {
                EXPECT_EQ(ColourAt(*picture, 0, 0), kBlue);
                EXPECT_EQ(ColourAt(*picture, 639, 479), kBlue);
            } else {
                EXPECT_EQ(ColourAt(*picture, c.bandX, c.bandY), 0u);
            }
        }
    }
}

TEST_F(FrameRendering, WithoutEffectClipsOrLengthEveryFrameIsBlack) {
    m_object->SetClips(Still("from.png", 64, 48, kRed), 0, Still("to.png", 64, 48, kBlue), 0);
    EXPECT_TRUE(IsBlack(*Frame(1))) << "no effect chosen";

    auto noClips = std::make_unique<SceneChange>(WideFolder());
    noClips->SelectEffect(0);
    EXPECT_EQ(noClips->GetLength(), 0);
    EXPECT_TRUE(IsBlack(*noClips->RenderFrameMode0(1, 640, 480)));
    EXPECT_TRUE(IsBlack(*noClips->RenderFrameMode1(2, 0, 0))) << "the stage's own size";

    auto empty = std::make_unique<SceneChange>(WideFolder());
    empty->SetClips(Still("c.png", 64, 48, kRed), 0, Still("d.png", 64, 48, kBlue), 0);
    // SetClips has already given the object a length, so the zero is set after it.
    empty->SetLength(LVideoTime(0));
    empty->SelectEffect(kProbeWipe);
    for (int frame : {0, 1, 2}) {
        EXPECT_TRUE(IsBlack(*empty->RenderFrameMode0(frame, 640, 480))) << "length 0: no division";
    }
}

TEST_F(FrameRendering, ATruncatedStillGivesNothingAndTheOtherClipStillPlays) {
    m_object->SetClips(Still("from.png", 64, 48, kRed, true), 0, Still("to.png", 64, 48, kBlue), 0);
    m_object->SelectEffect(kProbeWipe);
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_NE(Frame(frame), nullptr);
    }
    const auto calls = Calls("PRBW ");
    // The log shows that the effect was never handed a picture for the broken clip, while frames
    // still come out.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetFrom"), 0) << "nothing taken from the broken still";
    EXPECT_LE(std::count(calls.begin(), calls.end(), "SetTo"), 1);

    auto broken = std::make_unique<SceneChange>(WideFolder());
    broken->SetClips(Still("e.png", 64, 48, kRed), 0, Still("f.txt", 64, 48, kBlue, true), 0);
    broken->SelectEffect(0);
    // The cut draws only its incoming work picture, which stays at the zeros Prepare left when the
    // incoming still can't be read.
    EXPECT_TRUE(IsBlack(*broken->RenderFrameMode0(1, 640, 480)));
}

TEST_F(FrameRendering, CloneKeepsClipsTurnsLengthRateAndSelection) {
    m_object->SetClips(Still("from.png", 64, 48, kRed), 0, Still("to.png", 160, 90, kBlue), 1);
    m_object->SetLength(LVideoTime(1500));
    m_object->SetFrameRate(25000, 1000);
    m_object->SelectEffect(kProbeWipe);
    // Rendering builds the original's scene, so the check below shows that this state isn't
    // carried over to the clone.
    Frame(10);
    std::unique_ptr<SceneChange> copy(dynamic_cast<SceneChange*>(m_object->Clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLength(), m_object->GetLength());
    EXPECT_EQ(copy->GetStage().GetFrameRateNumerator(), 25000);
    EXPECT_EQ(copy->GetStage().GetFrameRateDenominator(), 1000);
    EXPECT_TRUE(TransitionKind::SameGuid(*copy->GetKind(), *m_object->GetKind()));
    EXPECT_FALSE(copy->IsSceneBuilt()) << "the clone builds its own scene";
    const int last = m_object->GetLength();
    // One frame before the end the wipe isn't finished, and the turned 160 x 90 still has bands,
    // so a lost turn, clip or length would change the bytes.
    TImage mine = *Frame(last - 1);
    TImage theirs = *copy->RenderFrameMode0(last - 1, 640, 480);
    ASSERT_EQ(mine.GetSize(), theirs.GetSize());
    EXPECT_EQ(std::memcmp(mine.GetBits(), theirs.GetBits(), mine.GetSize()), 0);

    auto bare = std::make_unique<SceneChange>(WideFolder());
    std::unique_ptr<SceneChange> bareCopy(dynamic_cast<SceneChange*>(bare->Clone()));
    EXPECT_TRUE(TransitionKind::SameGuid(*bareCopy->GetKind(), TransitionKind::SceneChange))
        << "nothing chosen: the clone has the cut (index 0)";
    copy.reset();
    bareCopy.reset();
}

} // namespace
} // namespace Velmora
