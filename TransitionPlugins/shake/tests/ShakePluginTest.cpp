// The three shake plug-ins as the effect loader and the hosts see them: records, class tables,
// lengths, the music file, and the frames of their scripts over solid-colour stills, rendered small
// and only at the frames that tell.
#include "ShakeTestSupport.h"

#include "CoreKit/LString.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "TestSupport/ScratchFolder.h"
#include "TransitionInterface/TransitionInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace Velmora {
namespace {

using namespace ShakeTesting;
using Library = Testing::PluginLibrary;

TEST(ShakePlugins, RecordsClassTablesAndLengths) {
    for (const ShakeCase& c : kShakes) {
        SCOPED_TRACE(c.library);
        Library library(PluginPath(c.library));
        ASSERT_TRUE(library.IsLoaded());
        const TransitionInfo info = library.Info();
        EXPECT_EQ(info.category, static_cast<int32_t>(TransitionCategory::MovieShake));
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(std::u16string(info.displayName), c.displayName);
        EXPECT_TRUE(TransitionKind::SameGuid(info.pluginId, c.id));
        for (bool pal : {false, true}) {
            Shake shake(library, pal);
            ASSERT_NE(shake.get(), nullptr);
            EXPECT_NE(shake.shake(), nullptr);
            EXPECT_EQ(shake->GetLength(), pal ? 375 : 450);
            EXPECT_TRUE(TransitionKind::SameGuid(*shake->GetKind(), TransitionKind::Shake));
        }
        EXPECT_EQ(library.Create(TransitionKind::Titler, false), nullptr);
        EXPECT_EQ(library.Create(TransitionKind::Titler, true), nullptr);
        EXPECT_EQ(library.CreateWithoutKind(), nullptr);
    }
}

TEST(ShakePlugins, TheMusicFileIsInTheThemesMusicFolder) {
    const std::string settings = std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg";
    struct Case {
        const char* folder; // null: no value
        const char16_t* prefix; // null: no music file
    };
    const Case cases[] = {{"/music", u"/music/"}, {"/music/", u"/music/"}, {"", nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder != nullptr ? c.folder : "no value");
        std::string text = "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme]\n";
        if (c.folder != nullptr) {
            text += std::string("\"MenuBgmFolder\"=\"") + c.folder + "\"\n";
        }
        TestSupport::WriteFileBytes(settings, text);
        for (const ShakeCase& shake : kShakes) {
            Library library(PluginPath(shake.library));
            Shake effect(library, false);
            ASSERT_NE(effect.shake(), nullptr);
            const std::u16string expected = c.prefix != nullptr ? std::u16string(c.prefix) + shake.music : u"";
            EXPECT_EQ(effect.shake()->GetSoundFile().Text(), expected) << shake.library;
        }
    }
    std::remove(settings.c_str());
}

// A colour blended over another as the stage draws it: `alpha` of `top` over `bottom`, per channel.
uint32_t Over(uint32_t top, int alpha, uint32_t bottom) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int t = static_cast<int>(top >> shift & 0xFF);
        const int b = static_cast<int>(bottom >> shift & 0xFF);
        result |= static_cast<uint32_t>((t * alpha + b * (255 - alpha)) / 255) << shift;
    }
    return result;
}

// Colours equal to within one step per channel (blending rounds).
::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>(actual >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF)) > 1) {
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected << std::dec;
        }
    }
    return ::testing::AssertionSuccess();
}

// One frame's expectation: a stage point (or the whole frame when x is negative) and its colour.
struct Spot {
    int x;
    int y;
    uint32_t colour;
};
struct FrameCase {
    const char* library;
    bool pal;
    int frame;
    std::vector<Spot> spots;
};

// The scripts over the stills red, green and blue, rendered at a quarter of the stage (a point
// (x, y) of the stage is the pixel (x / 4, y / 4)).
TEST(ShakeFrames, TheScriptsShowTheirPicturesWhereAndHowOpaqueTheySay) {
    const FrameCase cases[] = {
        {"shGentle", false, 1, {{-1, 0, kWhite}}},
        {"shGentle", false, 30, {{-1, 0, kRed}}},
        {"shGentle", false, 200, {{320, 240, Over(kBlue, 141, kGreen)}}},
        {"shGentle", false, 420, {{-1, 0, kBlack}}},
        {"shGentle", true, 300, {{320, 240, 0x282896}}},
        {"shRegular", false, 1, {{-1, 0, Over(kRed, 51, kWhite)}}},
        {"shRegular", false, 445, {{320, 240, Over(kGreen, 28, kBlack)}, {4, 4, Over(kGreen, 28, kBlack)}}},
        {"shStrong", false, 3, {{-1, 0, kGreen}}},
        {"shStrong", false, 8, {{-1, 0, kBlue}}},
        {"shStrong", false, 13, {{-1, 0, kRed}}},
        // The bands: shot 13 (green, opaque) at the top from x -100, shot 11 (blue, 70 %) below from x 100.
        {"shStrong", false, 41, {{80, 80, kGreen}, {580, 80, kBlack}, {320, 400, Over(kBlue, 178, kBlack)},
                                 {40, 400, kBlack}}},
        // Their first jolt: shot 11 at 63 %, shot 13 at 93 % moved 9 pixels down.
        {"shStrong", false, 120, {{320, 400, Over(kBlue, 160, kBlack)}, {320, 120, Over(kGreen, 237, kBlack)},
                                  {8, 4, kBlack}}},
        // The columns: shot 17 (blue, 70 %) on the left, shot 15 (red, opaque) on the right.
        {"shStrong", false, 219, {{160, 240, Over(kBlue, 178, kBlack)}, {480, 240, kRed}}},
        // The diagonals: shot 19 (green, 80 %) at the top right, shot 21 (red, 90 %) over it from the
        // bottom left.
        {"shStrong", false, 240, {{620, 40, Over(kGreen, 204, kBlack)}, {20, 460, Over(kRed, 229, kBlack)},
                                  {320, 240, Over(kRed, 229, Over(kGreen, 204, kBlack))}, {620, 460, kBlack}}},
        {"shStrong", false, 430, {{-1, 0, kBlack}}},
        {"shStrong", true, 5, {{-1, 0, kBlack}}},
        {"shStrong", true, 6, {{-1, 0, kBlue}}},
        {"shStrong", true, 9, {{-1, 0, kBlack}}},
        {"shStrong", true, 13, {{-1, 0, kBlack}}},
        {"shStrong", true, 17, {{-1, 0, kBlack}}},
    };
    const ILAssetItemList stills = RedGreenBlue();
    std::map<const char*, std::unique_ptr<Library>> libraries;
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string(c.library) + (c.pal ? " PAL " : " NTSC ") + std::to_string(c.frame));
        auto& library = libraries[c.library];
        if (library == nullptr) {
            library = std::make_unique<Library>(PluginPath(c.library));
        }
        Shake shake(*library, c.pal);
        ASSERT_NE(shake.shake(), nullptr);
        shake.shake()->SetMediaList(&stills);
        const TImage* frame = shake->RenderFrameMode0(c.frame, 160, 120);
        ASSERT_NE(frame, nullptr);
        for (const Spot& spot : c.spots) {
            if (spot.x < 0) {
                EXPECT_TRUE(AllOf(frame, spot.colour)) << std::hex << spot.colour << " " << PixelAt(frame, 80, 60);
            } else {
                EXPECT_TRUE(Near(PixelAt(frame, spot.x / 4, spot.y / 4), spot.colour)) << spot.x << ", " << spot.y;
            }
        }
    }
}

// PAL frame 35 shows shot 11 resampled from NTSC frames 41 and 42: its left edge still at x 100.
TEST(ShakeFrames, APalFrameOfShakeHardIsResampledBetweenItsRows) {
    Library library(PluginPath("shStrong"));
    Shake shake(library, true);
    const ILAssetItemList stills = RedGreenBlue();
    shake.shake()->SetMediaList(&stills);
    const TImage* frame = shake->RenderFrameMode0(35, 640, 480);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(PixelAt(frame, 99, 300), kBlack);
    EXPECT_TRUE(Near(PixelAt(frame, 100, 300), Over(kBlue, 178, kBlack)));
}

// A still of the project (left half red, right half blue, 4:3) in the soft shake's first picture at
// frame 30, turned as the project's albums say and fitted to the stage with black bars.
TEST(ShakeFrames, StillsAreTurnedAsTheProjectSaysAndFitted) {
    const std::u16string file = StillFile("halves.png", 64, 48, kRed, kBlue, 32);
    struct Case {
        const char* label;
        std::vector<std::vector<int>> albums; // the rotations of the still's copies, per album
        bool structure;
        std::vector<Spot> spots;
    };
    // Turned, the picture is 360 wide on the stage, between black bars from x 0 to about 120.
    const Case cases[] = {
        {"one album: turned left", {{900, 2700}}, true, {{320, 100, kBlue}, {320, 380, kRed}, {40, 240, kBlack}}},
        {"two albums: turned right", {{900}, {2700}}, true, {{320, 100, kRed}, {320, 380, kBlue}, {40, 240, kBlack}}},
        {"without a structure: unturned", {{900}}, false, {{40, 240, kRed}, {600, 240, kBlue}}},
    };
    Library library(PluginPath("shGentle"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ILDvdStructManager* manager = CreateDvdStructManager();
        std::u16string upper = file;
        for (char16_t& unit : upper) {
            unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
        }
        for (const std::vector<int>& rotations : c.albums) {
            manager->MakeStillList();
            ILStructStillList* album = manager->GetStillList(manager->GetStillListCount() - 1);
            for (int rotation : rotations) {
                album->MakeStructStill(std::make_shared<StillItem>(upper));
                album->GetStructStill(album->GetStillCount() - 1)->SetRotation(rotation);
            }
        }
        Shake shake(library, false);
        shake.shake()->SetStructManager(c.structure ? manager : nullptr);
        ILAssetItemList list;
        list.items = {std::make_shared<StillItem>(file)};
        shake.shake()->SetMediaList(&list);
        const TImage* frame = shake->RenderFrameMode0(30, 160, 120);
        for (const Spot& spot : c.spots) {
            EXPECT_TRUE(Near(PixelAt(frame, spot.x / 4, spot.y / 4), spot.colour)) << spot.x << ", " << spot.y;
        }
        manager->Release();
    }
}

std::vector<uint8_t> Bytes(const TImage* picture) {
    std::vector<uint8_t> bytes;
    for (int y = 0; picture != nullptr && y < picture->GetHeight(); ++y) {
        const uint8_t* line = picture->GetLine(y);
        bytes.insert(bytes.end(), line, line + picture->GetWidth() * 3);
    }
    return bytes;
}

TEST(ShakeFrames, BadInputGivesBlackOrEmptyPicturesAndAClonesDrawsTheSame) {
    const ILAssetItemList empty;
    for (const ShakeCase& c : kShakes) {
        SCOPED_TRACE(c.library);
        Library library(PluginPath(c.library));
        for (const ILAssetItemList* list : {&empty, static_cast<const ILAssetItemList*>(nullptr)}) {
            Shake shake(library, false);
            shake.shake()->SetMediaList(list);
            EXPECT_TRUE(AllOf(shake->RenderFrameMode0(1, 32, 24), kBlack));
            EXPECT_TRUE(AllOf(shake->RenderFrameMode0(200, 32, 24), kBlack));
        }
    }
    // A picture whose file is gone draws nothing: the soft shake's white background shows.
    Library soft(PluginPath("shGentle"));
    Shake shake(soft, false);
    ILAssetItemList gone;
    gone.items = {std::make_shared<StillItem>(u"/gone/missing.png")};
    shake.shake()->SetMediaList(&gone);
    EXPECT_TRUE(AllOf(shake->RenderFrameMode0(30, 32, 24), kWhite));

    Library hard(PluginPath("shStrong"));
    Shake original(hard, true);
    const ILAssetItemList stills = RedGreenBlue();
    original.shake()->SetMediaList(&stills);
    ITransition* clone = original->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLength(), 375);
    for (int frame : {6, 35, 200, 350}) {
        EXPECT_EQ(Bytes(clone->RenderFrameMode0(frame, 80, 60)), Bytes(original->RenderFrameMode0(frame, 80, 60)))
            << frame;
    }
    clone->Release();
}

} // namespace
} // namespace Velmora
