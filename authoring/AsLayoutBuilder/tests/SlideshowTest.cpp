// Mediate slide shows: slides with their durations and transitions, the running total, date
// subtitles and the background music laid under the show.
#include "AsMediateSlideshowStruct.h"
#include "AsProgramRegistry.h"
#include "CreatorTestSupport.h"
#include "EffectDoubles.h"

#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsTrack.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace LayoutTest;
using namespace Velmora;

namespace {

// A silent 48 kHz stereo WAV file of `seconds`.
std::string WriteWav(const std::string& path, unsigned seconds) {
    const uint32_t dataBytes = 48000u * 4u * seconds;
    std::string bytes = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>(v >> (8 * i)));
        }
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(16);
    bytes += "data";
    u32(dataBytes);
    bytes.append(dataBytes, '\0');
    TestSupport::WriteFileBytes(path, bytes);
    return path;
}

class MediateSlideshowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        structure.manager->MakeStillList();
        album = structure.manager->GetStillList(0);
        for (int i = 0; i < 3; ++i) {
            album->MakeStructStill(Picture(Fixture("still.png")));
        }
        album->CreateSlideShow();
        album->GetSlideShow()->BuildCells();
        const char16_t* names[] = {u"Wipe", u"Wipe_preview", u"Spin_preview"};
        ASSERT_EQ(AS_Host_SetPluginTransitions(names, 3), 0);
    }
    void TearDown() override {
        const char16_t* none[] = {nullptr};
        AS_Host_SetPluginTransitions(none, 0);
        EngineTest::TearDown();
    }
    // The transition unit of cell `index`, lasting `ms` (kept in whole frames) and naming `effect`.
    ILStructStillTransitionUnit& Transition(unsigned index, long long ms, uint32_t effect) {
        ILStructSlideCell* cell = album->GetSlideShow()->GetSlideCell(index);
        cell->MakeStillTransitionUnit();
        ILStructStillTransitionUnit& unit = *cell->GetStillTransitionUnit();
        unit.SetFirstTime(LVideoTime(0));
        unit.SetSecondTime(LVideoTime(ms));
        unit.SetPluginGuid(LGuid(TestGuid(1)));
        unit.SetTransitionGuid(LGuid(TestGuid(effect)));
        return unit;
    }
    ILStructBase* Still(unsigned index) { return album->GetStructStill(index); }
    LAsSlide* EngineSlide(unsigned index) { return dynamic_cast<LAsSlide*>(registry.FindFirst(Still(index))); }

    Structure structure;
    ILStructStillList* album = nullptr;
    AsProgramRegistry registry;
    FakeEffectKeeper effects{TestGuid(1),
                             {{FakeSceneChange::Key(TestGuid(10)), LString(u"Wipe")},
                              {FakeSceneChange::Key(TestGuid(11)), LString(u"Spin")}}};
};

TEST_F(MediateSlideshowTest, TheTotalCountsTheDefaultPerSlideAndTheMusicIsTrimmedToIt) {
    const std::string folder = TestSupport::MakeScratchFolder("music");
    AsMediateSlideshowStruct show(registry);
    show.m_defaultSeconds = 5.0;
    show.m_node = album->GetSlideShow();
    show.GenerateSlide(Wide(Os::Utf16ToUtf8(Fixture("still.png")))).m_node = Still(0);
    AsMediateSlideStruct& second = show.GenerateSlide(Wide(Os::Utf16ToUtf8(Fixture("still.png"))));
    second.m_node = Still(1);
    second.m_seconds = 2.0; // its own time does not change the total
    second.SetIncomingTransition(Transition(0, 1502, 10), effects);
    EXPECT_EQ(second.GetTransitionName(), LString(u"Wipe"));
    EXPECT_EQ(effects.released, 1);
    for (unsigned seconds : {8u, 6u, 4u}) {
        show.AddBackgroundMusic(Wide(WriteWav(folder + "/m" + std::to_string(seconds) + ".wav", seconds)));
    }
    double total = 0.0;
    LAsSlideshow* engineShow = show.GenerateAsSlideshow(*project, total, true);
    ASSERT_NE(engineShow, nullptr);
    EXPECT_NEAR(total, 11.5, 0.01); // whole frames of the transition
    EXPECT_EQ(registry.FindFirst(album->GetSlideShow()), engineShow);
    show.GenerateAsBackgroundMusic(*project, *engineShow, total, true);

    const Manifest manifest = BuildManifest(*project);
    ASSERT_EQ(manifest.shows.size(), 1u);
    ASSERT_EQ(manifest.shows[0].slides.size(), 2u);
    EXPECT_DOUBLE_EQ(manifest.shows[0].slides[0].duration, 5.0);
    EXPECT_DOUBLE_EQ(manifest.shows[0].slides[1].duration, 2.0);
    ASSERT_EQ(manifest.shows[0].music.size(), 2u);
    EXPECT_NEAR(manifest.shows[0].music[0].length, 8.0, 0.01);
    EXPECT_NEAR(manifest.shows[0].music[1].length, 3.5, 0.02);
    EXPECT_NE(manifest.shows[0].music[1].file.find("m6.wav"), std::string::npos);
}

TEST_F(MediateSlideshowTest, MusicStopsOnceLittleRemainsAndTakesTheNextFileWhenMoreDoes) {
    const std::string folder = TestSupport::MakeScratchFolder("music");
    struct Case {
        double total;
        size_t files;
        double lastLength;
    } cases[] = {{8.3, 1, 8.0}, {8.5, 2, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        AsMediateSlideshowStruct show(registry);
        show.AddBackgroundMusic(Wide(WriteWav(folder + "/a.wav", 8)));
        show.AddBackgroundMusic(Wide(WriteWav(folder + "/b.wav", 6)));
        double total = 0.0;
        LAsSlideshow* engineShow = show.GenerateAsSlideshow(*project, total, false);
        show.GenerateAsBackgroundMusic(*project, *engineShow, c.total, false);
        const Manifest manifest = BuildManifest(*project);
        ASSERT_FALSE(manifest.shows.empty());
        const std::vector<Manifest::Segment>& music = manifest.shows.back().music;
        ASSERT_EQ(music.size(), c.files);
        EXPECT_NEAR(music.back().length, c.lastLength, 0.01);
    }
}

TEST_F(MediateSlideshowTest, TransitionsAreLookedUpInThePluginGroupWithThePreviewSuffix) {
    struct Case {
        bool forBurning;
        uint32_t effect;
        bool found;
        unsigned long index;
    } cases[] = {{true, 10, true, 0}, {false, 10, true, 1}, {true, 11, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.forBurning) + " " + std::to_string(c.effect));
        AsProgramRegistry local;
        AsMediateSlideshowStruct show(local);
        show.m_defaultSeconds = 4.0;
        show.m_node = album;
        AsMediateSlideStruct& first = show.GenerateSlide(Wide(Os::Utf16ToUtf8(Fixture("still.png"))));
        first.m_node = Still(0);
        AsMediateSlideStruct& second = show.GenerateSlide(Wide(Os::Utf16ToUtf8(Fixture("still.png"))));
        second.m_node = Still(1);
        first.SetOutgoingTransitionTime(Transition(0, 1502, c.effect));
        second.SetIncomingTransition(Transition(0, 1502, c.effect), effects);
        Hooks::ClearRecordedCalls();
        double total = 0.0;
        show.GenerateAsSlideshow(*project, total, c.forBurning);
        // The first slide gets the plain cut; the second the effect when the group has its name.
        EXPECT_EQ(CallCount("AS_Slide_SetTransition"), c.found ? 2u : 1u);
        auto* slide = dynamic_cast<LAsSlide*>(local.FindFirst(Still(1)));
        ASSERT_NE(slide, nullptr);
        double seconds = 0.0;
        unsigned long group = 9;
        unsigned long index = 9;
        ASSERT_FALSE(slide->GetTransition(seconds, group, index).IsError());
        if (c.found) {
            EXPECT_NEAR(seconds, 1.5, 0.01);
            EXPECT_EQ(group, 0u);
            EXPECT_EQ(index, c.index);
        }
        auto* firstSlide = dynamic_cast<LAsSlide*>(local.FindFirst(Still(0)));
        ASSERT_FALSE(firstSlide->GetDuration(seconds).IsError());
        EXPECT_NEAR(seconds, 5.5, 0.01);
    }
}

TEST_F(MediateSlideshowTest, ASlideWithoutAnyDurationKeepsTheEnginesTimeAndTransition) {
    AsMediateSlideshowStruct show(registry);
    show.m_defaultSeconds = 0.0;
    show.m_node = album;
    show.GenerateSlide(Wide(Os::Utf16ToUtf8(Fixture("still.png")))).m_node = Still(0);
    Hooks::ClearRecordedCalls();
    double total = 1.0;
    show.GenerateAsSlideshow(*project, total, true);
    EXPECT_DOUBLE_EQ(total, 0.0);
    EXPECT_EQ(CallCount("AS_Slide_SetDuration"), 0u);
    EXPECT_EQ(CallCount("AS_Slide_SetTransition"), 0u);
    EXPECT_NE(registry.FindFirst(Still(0)), nullptr);
}

TEST_F(MediateSlideshowTest, DateSubtitlesGoOnABurntShowOnly) {
    for (bool forBurning : {true, false}) {
        SCOPED_TRACE(forBurning);
        AsProgramRegistry local;
        AsMediateSlideshowStruct show(local);
        show.m_dateSubtitle = true;
        show.m_defaultSeconds = 3.0;
        show.m_node = album;
        for (unsigned i = 0; i < 2; ++i) {
            AsMediateSlideStruct& slide = show.GenerateSlide(Wide(Os::Utf16ToUtf8(Fixture("still.png"))));
            slide.m_node = Still(i);
            slide.m_recorded = LDateTime(2024, 5, 6, 7, 8, 9);
        }
        Hooks::ClearRecordedCalls();
        double total = 0.0;
        LAsSlideshow* engineShow = show.GenerateAsSlideshow(*project, total, forBurning);
        unsigned long tracks = 9;
        ASSERT_FALSE(engineShow->GetTrackCount(LAsTrack::TRACK_SUBTITLE, tracks).IsError());
        EXPECT_EQ(tracks, forBurning ? 1u : 0u);
        EXPECT_EQ(CallCount("AS_Slide_SetSubtitle"), forBurning ? 2u : 0u);
    }
}

TEST_F(MediateSlideshowTest, FailuresOfTheEngineAndBadIndexesThrow) {
    AsMediateSlideshowStruct show(registry);
    show.m_node = album;
    EXPECT_THROW(show.GetSlide(0), ArrayIndexOutOfBoundsException);
    show.GenerateSlide(Wide(TestSupport::MakeScratchFolder("none") + "/missing.png")).m_node = Still(0);
    EXPECT_THROW(show.GetSlide(1), ArrayIndexOutOfBoundsException);
    double total = 0.0;
    EXPECT_THROW(show.GenerateAsSlideshow(*project, total, true), AuthorScriptProjectErrorException);
    Hooks::InjectError("AS_Project_CreateSlideshow", 5, 1);
    EXPECT_THROW(show.GenerateAsSlideshow(*project, total, true), IllegalStateException);
}

} // namespace
