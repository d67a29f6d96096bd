// The engine object wrappers: value translations, records that cross to the engine, trimmed
// appends, audio descriptions, devices, preview, disc description and the project's objects.
#include "AsBridge/LAsAudio.h"
#include "AsBridge/LAsDDP.h"
#include "AsBridge/LAsDevice.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsPreview.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsSubtitleUnit.h"
#include "AsTranslate.h"
#include "BridgeTestSupport.h"

#include "MediaFixtures/FixturePath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace BridgeTest;
using Velmora::LString;

namespace {

// One line of a translation table: the value put in and the value expected out.
struct Row {
    int in;
    int out;
};

// Runs one translation over its table.
template <class F> void ExpectTable(const char* name, F&& translate, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<int>(translate(row.in)), row.out) << name << " " << row.in;
    }
}

// The wrappers come back through raw pointer references that a unique_ptr cannot bind to. This
// takes ownership right after the call, with the type deduced.
template <class W> std::unique_ptr<W> Own(W* wrapper) { return std::unique_ptr<W>(wrapper); }

} // namespace

// Each table lists the regular values first and then some outside them, which pin down the
// fallback. A changed fallback is as much a failure as a changed mapping.
TEST(Translations, ObjectWrapperTables) {
    // The translation yields an empty optional where the engine has no counterpart, shown here as
    // -1. That holds for type 2 as well as for values out of range.
    ExpectTable("track out", [](int v) { return AsTranslate::TrackToEngine(v).value_or(-1); },
                {{0, 1}, {1, 2}, {3, 4}, {2, -1}, {4, -1}, {-1, -1}});
    // Engine types that are not known come back as 2, the very value the outward direction
    // refuses. The other three survive a round trip: 3 goes out as 4 and returns as 3.
    ExpectTable("track back", AsTranslate::TrackFromEngine, {{1, 0}, {2, 1}, {4, 3}, {3, 2}, {0, 2}, {5, 2}});
    // Not a plain shift: 2 to 4 become 0 to 2, but 1 becomes 4 and 7 becomes 3. The gap at 5 and
    // values outside give 6.
    ExpectTable("program", AsTranslate::ProgramFromEngine,
                {{1, 4}, {2, 0}, {3, 1}, {4, 2}, {6, 5}, {7, 3}, {5, 6}, {0, 6}, {8, 6}});
    ExpectTable("stream", AsTranslate::StreamFromEngine, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 5}, {6, 5}});
    ExpectTable("quality out", AsTranslate::QualityToEngine, {{0, 0}, {1, 32}, {2, 63}, {7, 63}});
    // Only the exact ends 0 and 63 are recognised on the way back. Anything else tried here, even
    // the neighbours 1 and 64, reads as the middle quality.
    ExpectTable("quality back", AsTranslate::QualityFromEngine, {{0, 0}, {63, 2}, {32, 1}, {1, 1}, {64, 1}});
    // Values outside 0 to 3 fall back to 4, the same result as for 3.
    ExpectTable("button next", AsTranslate::NextToEngine, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {9, 4}, {-1, 4}});
    // 1 to 6 move up by one. 0 and 7 give 1, a result that no regular value produces.
    ExpectTable("colour set", AsTranslate::ColorSetToEngine,
                {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {0, 1}, {7, 1}});
    ExpectTable("audio out", [](int v) { return AsTranslate::AudioFormatToEngine(v).value_or(-1); },
                {{0, 1}, {1, 2}, {2, 3}, {3, -1}, {-1, -1}});
    // Here the fallback 2 is also a regular result, so an unknown engine format cannot be told
    // from engine format 3.
    ExpectTable("audio back", AsTranslate::AudioFormatFromEngine, {{1, 0}, {2, 1}, {3, 2}, {0, 2}, {4, 2}});
    ExpectTable("align", AsTranslate::AlignToEngine, {{1, 2}, {2, 3}, {3, 4}, {0, 1}, {4, 1}});
}

// Many of these engine codes are the wrapper's plus one, but the fallbacks differ from table to
// table, so each is checked on its own.
TEST(Translations, DevicePreviewAndDiscTables) {
    // Codes 1, 4 and 7 share the result 2, while 5 and 6 keep the shift by two to 3 and 4.
    ExpectTable("media state", AsTranslate::MediaStateFromEngine,
                {{2, 0}, {3, 1}, {5, 3}, {6, 4}, {1, 2}, {4, 2}, {7, 2}});
    // Samples of a shift by one: 1 gives 0 and 13 gives 12. Just outside, 0 and 14 both give 13.
    ExpectTable("media type", AsTranslate::MediaTypeFromEngine, {{1, 0}, {7, 6}, {13, 12}, {0, 13}, {14, 13}});
    ExpectTable("device state", AsTranslate::DeviceStateFromEngine, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 4}, {5, 4}});
    ExpectTable("device type", AsTranslate::DeviceTypeFromEngine, {{1, 0}, {2, 1}, {3, 2}, {0, 3}, {4, 3}});
    ExpectTable("edit", AsTranslate::EditToEngine, {{1, 2}, {0, 1}, {2, 1}});
    std::vector<Row> buttons;
    for (int button = 0; button <= 15; ++button) {
        buttons.push_back({button, button + 1});
    }
    // A loop of its own, because ExpectTable takes an initializer list and a vector does not
    // convert to one.
    for (const Row& row : buttons) {
        EXPECT_EQ(AsTranslate::PreviewButtonToEngine(row.in), row.out) << row.in;
    }
    // Beyond the sixteen buttons the result is 4, which is also what button 3 gives.
    ExpectTable("preview button", AsTranslate::PreviewButtonToEngine, {{16, 4}, {-1, 4}});
    ExpectTable("preview state", AsTranslate::PreviewStateFromEngine, {{2, 1}, {3, 2}, {4, 3}, {1, 0}, {5, 0}});
    ExpectTable("preview audio", AsTranslate::PreviewAudioFromEngine, {{1, 2}, {2, 3}, {3, 1}, {0, 0}, {4, 0}});
    ExpectTable("aps", AsTranslate::ApsToEngine, {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {4, 0}});
    // The outputs skip 1: inputs 2 and 3 pass unchanged and the others tried give 0.
    ExpectTable("cgms", AsTranslate::CgmsToEngine, {{1, 0}, {2, 2}, {3, 3}, {0, 0}, {4, 0}});
    ExpectTable("layer 1 direction", AsTranslate::Layer1DirToEngine, {{1, 1}, {0, 0}, {2, 0}});
    ExpectTable("layer and side counts", AsTranslate::CountToEngine, {{2, 2}, {1, 1}, {0, 1}, {3, 1}});
    // The fallback is the higher value here, unlike for the counts above: only 1 stays 1, and 0
    // and 3 become 2.
    ExpectTable("side", AsTranslate::SideToEngine, {{1, 1}, {2, 2}, {0, 2}, {3, 2}});
    // 0x1FE loses its ninth bit and becomes 0xFE, while 3 passes unchanged.
    ExpectTable("region", [](int v) { return AsTranslate::RegionToEngine(static_cast<unsigned long>(v)); },
                {{0x1FE, 0xFE}, {3, 3}});
}

// Creates one track of each kind and follows its type to the engine and back; then checks that the
// type without a counterpart is stopped early.
TEST_F(ProjectBridge, TrackTypesReachTheEngineAndTypeTwoIsRefused) {
    LAsMovie* made = nullptr;
    ASSERT_FALSE(project->CreateMovie(made).IsError());
    auto movie = Own(made);
    const Row rows[] = {{LAsTrack::TRACK_AUDIO, 1}, {LAsTrack::TRACK_SUBTITLE, 2}, {LAsTrack::TRACK_VIDEO, 4}};
    for (const Row& row : rows) {
        LAsTrack* track = nullptr;
        ASSERT_FALSE(movie->CreateTrack(static_cast<LAsTrack::Type>(row.in), track).IsError()) << row.in;
        auto owned = Own(track);
        int32_t engineType = 0;
        // Asks the engine directly through the wrapper's handle. Checking only through GetType
        // would let two matching mistakes in the translations cancel out.
        ASSERT_EQ(AS_Track_GetType(static_cast<const AS_Track*>(track->GetCImpl()), &engineType), AS_OK);
        EXPECT_EQ(engineType, row.out);
        // Starts as unknown, so an output left untouched fails the comparison.
        LAsTrack::Type back = LAsTrack::TRACK_UNKNOWN;
        ASSERT_FALSE(track->GetType(back).IsError());
        EXPECT_EQ(back, row.in);
    }
    // Drops the calls made for the three good tracks, so that the check below sees only the
    // refused one.
    Hooks::ClearRecordedCalls();
    // The log keeps growing, so the count is taken before and after instead of being compared with
    // a fixed number.
    const size_t logged = Count(SuiteLog(), "AuthorScript Error! 20,");
    LAsTrack* none = nullptr;
    // Error 20 arises before the engine is asked: its create function is not called, the output
    // stays null and one log line is added.
    EXPECT_EQ(movie->CreateTrack(LAsTrack::TRACK_UNKNOWN, none).GetErrorNum(), 20);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(Called("AS_Program_CreateTrack"));
    EXPECT_EQ(Count(SuiteLog(), "AuthorScript Error! 20,"), logged + 1);
}

// What reaches the engine's player: button numbers, the area, states and codes.
TEST_F(ProjectBridge, PreviewButtonsAndAreaReachTheEngine) {
    LAsPreview* created = nullptr;
    ASSERT_FALSE(project->CreatePreview(created).IsError());
    ASSERT_NE(created, nullptr);
    std::unique_ptr<LAsPreview> preview(created);
    std::vector<Row> rows;
    for (int button = 0; button <= 15; ++button) {
        rows.push_back({button, button + 1});
    }
    rows.push_back({16, 4});
    rows.push_back({3, 4});
    for (const Row& row : rows) {
        // Without this, the arguments of the previous push could satisfy the check when the
        // current push never reached the engine.
        Hooks::ClearLastArguments();
        EXPECT_EQ(preview->PushButton(static_cast<LAsPreview::Button>(row.in)).GetErrorNum(), AS_ERR_NOT_LOADED);
        EXPECT_EQ(Hooks::GetLastArguments("AS_Preview_Button"), std::vector<double>{static_cast<double>(row.out)})
            << row.in;
    }
    // The window rectangle is given as left, top, right, bottom, but the engine receives top,
    // left, bottom, right: 10, 20, 110, 70 arrives as 20, 10, 70, 110.
    EXPECT_FALSE(preview->SetWindow(Velmora::HWND(), Velmora::RECT{10, 20, 110, 70}).IsError());
    EXPECT_EQ(Hooks::GetLastArguments("AS_Preview_SetWindow"), (std::vector<double>{20, 10, 70, 110}));
    LAsPreview::State state = LAsPreview::STATE_3;
    ASSERT_FALSE(preview->GetState(state).IsError());
    EXPECT_EQ(state, LAsPreview::STATE_NONE); // not loaded
    // Delete ends the engine's preview but not the wrapper object, which unique_ptr still frees at
    // the end.
    EXPECT_FALSE(preview->Delete().IsError());
    // Set to a value other than the last one read, to show that a failing GetState leaves its
    // output alone.
    state = LAsPreview::STATE_3;
    EXPECT_TRUE(preview->GetState(state).IsError());
    EXPECT_EQ(state, LAsPreview::STATE_3);
    const size_t logged = Count(SuiteLog(), "AuthorScript Error! 3,");
    // The handle is gone after the first Delete, so a second one reports an invalid handle.
    EXPECT_EQ(preview->Delete().GetErrorNum(), AS_ERR_INVALID_HANDLE);
    EXPECT_EQ(Count(SuiteLog(), "AuthorScript Error! 3,"), logged); // Delete logs nothing
}

// Checks the record that crosses to the engine, and that copies of it own their font name.
TEST(SubtitleUnit, LayoutRecord) {
    LAsSubtitleUnit unit;
    unit.SetRect(Velmora::RECT{10, 20, 110, 70});
    unit.SetAlign(LAsSubtitleUnit::ALIGN_3);
    // Of the four bits set only the lower three arrive: 0x0F becomes 7.
    unit.SetFontStyle(static_cast<LAsSubtitleUnit::Style>(0x0F));
    EXPECT_EQ(unit.GetLayout().rect.top, 20);
    EXPECT_EQ(unit.GetLayout().rect.left, 10);
    EXPECT_EQ(unit.GetLayout().rect.bottom, 70);
    EXPECT_EQ(unit.GetLayout().rect.right, 110);
    EXPECT_EQ(unit.GetLayout().align, 4);
    EXPECT_EQ(unit.GetLayout().fontStyle, 7);
    EXPECT_EQ(unit.GetLayout().fontName, nullptr); // the engine's default font
    unit.SetFontName(u"Serif");
    ASSERT_NE(unit.GetLayout().fontName, nullptr);
    // Five letters and the terminator make six units of two bytes each.
    EXPECT_EQ(unit.GetLayout().fontName->length, 12u); // bytes with the terminator
    // Both copies are made before the name is cleared below. If they shared the font text with the
    // original, the later reads of the name would fail.
    AS_Layout* copy = unit.GetCopiedLayout();
    const LAsSubtitleUnit other(unit);
    // An empty name takes the record back to a null font name instead of an empty string.
    unit.SetFontName(u"");
    EXPECT_EQ(unit.GetLayout().fontName, nullptr);
    ASSERT_NE(copy->fontName, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(copy->fontName->text)), u"Serif");
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(other.GetLayout().fontName->text)), u"Serif");
    // A copied layout belongs to the caller and is released through this function, its
    // counterpart.
    LAsSubtitleUnit::FreeCopiedLayout(copy);
}

// Each quality is set through the wrapper, read straight from the engine's record and then read
// back through the wrapper.
TEST_F(ProjectBridge, VideoQualityCodes) {
    const Row rows[] = {{LAsBase::TRANSCODE_QUALITY_LOW, 0}, {LAsBase::TRANSCODE_QUALITY_MIDDLE, 32},
                        {LAsBase::TRANSCODE_QUALITY_HIGH, 63}};
    for (const Row& row : rows) {
        ASSERT_FALSE(project->SetVideo(static_cast<LAsBase::TranscodeQuality>(row.in), 6000000).IsError());
        // Reads the engine's own record, so the code that crossed over is checked apart from the
        // translation back.
        AS_Video video{};
        ASSERT_EQ(AS_Project_GetVideo(static_cast<const AS_Project*>(project->GetCImpl()), 1, &video), AS_OK);
        EXPECT_EQ(video.quality, row.out) << row.in;
        EXPECT_EQ(video.value, 6000000u);
        // Starts as -1, which is none of the three qualities, so an output left unwritten shows
        // up.
        LAsBase::TranscodeQuality back = static_cast<LAsBase::TranscodeQuality>(-1);
        unsigned long value = 0;
        ASSERT_FALSE(project->GetVideo(back, value, 1).IsError());
        EXPECT_EQ(back, row.in);
    }
    const size_t logged = Count(SuiteLog(), "AuthorScript Error! 2,");
    // The engine's invalid argument code comes back to the caller for this value, whereas 6000000
    // was taken unchanged above.
    EXPECT_EQ(project->SetVideo(LAsBase::TRANSCODE_QUALITY_HIGH, 99000000).GetErrorNum(), AS_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(Count(SuiteLog(), "AuthorScript Error! 2,"), logged); // SetVideo logs nothing
}

// Checks the translated arguments where the engine call is recorded; for the remaining setters it
// checks only that they succeed.
TEST_F(ProjectBridge, DiscDescriptionValuesReachTheEngine) {
    LAsMovie* movieMade = nullptr;
    ASSERT_FALSE(project->CreateMovie(movieMade).IsError());
    auto movie = Own(movieMade);
    LAsDDP* ddpMade = nullptr;
    ASSERT_FALSE(project->GetDDP(ddpMade).IsError());
    auto ddp = Own(ddpMade);
    const Row cgms[] = {{LAsDDP::CGMS_1, 0}, {LAsDDP::CGMS_2, 2}, {LAsDDP::CGMS_3, 3}, {LAsDDP::CGMS_OFF, 0}};
    // The first setting and the off setting both reach the engine as 0, so the two cannot be told
    // apart there.
    for (const Row& row : cgms) {
        EXPECT_FALSE(ddp->SetCGMS(*movie, static_cast<LAsDDP::CGMS>(row.in)).IsError()) << row.in;
        EXPECT_EQ(Hooks::GetLastArguments("AS_DDP_SetCGMS"), std::vector<double>{static_cast<double>(row.out)});
    }
    // A value outside the enum is not refused: it goes to the engine as 0.
    EXPECT_FALSE(ddp->SetAPS(*movie, static_cast<LAsDDP::APS>(7)).IsError());
    EXPECT_EQ(Hooks::GetLastArguments("AS_DDP_SetAPS"), std::vector<double>{0});
    // Neither 5 layers nor side 0 is an error, as values out of range are translated before they
    // reach the engine.
    EXPECT_FALSE(ddp->SetDiscLayerCount(static_cast<LAsDDP::DiscLayerCount>(5)).IsError());
    EXPECT_FALSE(ddp->SetDiscSide(static_cast<LAsDDP::DiscSide>(0)).IsError());
    EXPECT_FALSE(ddp->SetDiscSideCount(LAsDDP::SIDE_COUNT_2).IsError());
    EXPECT_FALSE(ddp->SetDiscRegion(0x1FE).IsError());
}

// Reads drives from a simulated table, so no hardware is needed, and then makes single calls fail
// to see what happens to the outputs.
TEST_F(ProjectBridge, DevicesFromTheSimulatedTable) {
    struct Case {
        int32_t engineType;
        LAsDevice::MediaType expected;
    };
    // Both edges of the known media types and the first value beyond each: 13 and 1 are
    // translated, 0 and 14 are unknown.
    const Case cases[] = {{13, static_cast<LAsDevice::MediaType>(12)}, {0, LAsDevice::MEDIA_TYPE_UNKNOWN},
                          {14, LAsDevice::MEDIA_TYPE_UNKNOWN}, {1, LAsDevice::MEDIA_TYPE_FIRST}};
    std::vector<Hooks::SimulatedDevice> drives;
    // One drive per case and in the same order, so the device index below is also the index of its
    // case.
    for (const Case& c : cases) {
        Hooks::SimulatedDevice drive;
        drive.mediaType = c.engineType;
        drive.attrs = AS_MediaAttrs{1, 0, 1, 1};
        // This engine state should come back as MEDIA_COMPLETE further down.
        drive.mediaState = 5;
        drives.push_back(drive);
    }
    Hooks::SetDevices(drives);
    for (size_t i = 0; i < drives.size(); ++i) {
        LAsDevice* made = nullptr;
        ASSERT_FALSE(LAsDevice::SelectDevice(static_cast<unsigned long>(i), &made).IsError());
        auto device = Own(made);
        LAsDevice::MediaType type = LAsDevice::MEDIA_TYPE_FIRST;
        ASSERT_FALSE(device->GetMediaType(type).IsError());
        EXPECT_EQ(type, cases[i].expected) << cases[i].engineType;
    }
    LAsDevice* made = nullptr;
    ASSERT_FALSE(LAsDevice::SelectDevice(0, &made).IsError());
    auto device = Own(made);
    LAsDevice::MediaAttrs attrs;
    ASSERT_FALSE(device->GetMediaAttrs(attrs).IsError());
    EXPECT_EQ(attrs.isBlank, 1);
    EXPECT_EQ(attrs.isErasable, 1);
    EXPECT_EQ(attrs.isFormattable, 1);
    EXPECT_EQ(attrs.isWritable, 1);
    EXPECT_EQ(attrs.isDoubleLayer, 0);
    // Starts different from the expected state, so the check cannot pass on an unwritten output.
    LAsDevice::MediaState state = LAsDevice::MEDIA_NONE;
    ASSERT_FALSE(device->GetMediaState(state).IsError());
    EXPECT_EQ(state, LAsDevice::MEDIA_COMPLETE);
    LString vendor, product, version;
    ASSERT_FALSE(device->GetIDStrings(vendor, product, version).IsError());
    EXPECT_EQ(vendor.Text() + u"/" + product.Text() + u"/" + version.Text(), u"VELMORA/DVD-RW SIM/1.00");
    unsigned long long capacity = 0;
    ASSERT_FALSE(device->GetMediaCapacity(capacity).IsError());
    EXPECT_EQ(capacity, 4700372992ull);

    // Failures clear the flags and leave other outputs alone; spin-up never reaches the engine.
    Hooks::InjectError("AS_Device_GetMediaAttrs", 13, 1);
    Hooks::InjectError("AS_Device_GetCaps", 13, 1);
    Hooks::InjectError("AS_Device_GetMediaState", 13, 1);
    LAsDevice::Caps caps;
    // Set by hand, since an untouched flag could not show that the failure cleared it.
    caps.canReadDvd = 1;
    EXPECT_EQ(device->GetMediaAttrs(attrs).GetErrorNum(), 13);
    EXPECT_EQ(device->GetCaps(caps).GetErrorNum(), 13);
    EXPECT_EQ(attrs.isBlank + attrs.isErasable + attrs.isFormattable + attrs.isWritable + attrs.isDoubleLayer, 0);
    EXPECT_EQ(caps.canReadDvd, 0);
    EXPECT_EQ(device->GetMediaState(state).GetErrorNum(), 13);
    // Unlike the flag records, the state keeps what the last successful read gave.
    EXPECT_EQ(state, LAsDevice::MEDIA_COMPLETE);
    // Cleared first, so an empty call list can only mean that the spin-up setting made no engine
    // call.
    Hooks::ClearRecordedCalls();
    EXPECT_FALSE(device->SetMediaSpinup(true).IsError());
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(device->CallProgressProcFunc(0.5, u"Writing files")); // no function set
    // The table lies outside this test's objects, so it is emptied again to keep these drives out
    // of later tests.
    Hooks::SetDevices({});
}

// Goes through the defaults, the values each setter accepts and the text built from them. The
// steps build on one another, since one object is used throughout.
TEST(Audio, AcceptedValuesAndSpecText) {
    LAsAudio audio;
    EXPECT_EQ(audio.GetFormat(), LAsAudio::FORMAT_PCM);
    EXPECT_EQ(audio.GetPCMBits(), 16u);
    EXPECT_EQ(audio.GetPCMRate(), 48000u);
    EXPECT_EQ(audio.GetSpecString().Text(), u"Format:PCM, SampleRate:48KHzBitsDepth:16");
    EXPECT_EQ(audio.GetAC3Bitrate(), 32000u); // 16 bits stored is no AC-3 rate

    const unsigned long ac3[] = {64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000, 448000};
    for (unsigned long rate : ac3) {
        // Each rate in the list must come back unchanged. The last one, 448000, stays stored for
        // the refusals that follow.
        audio.SetAC3Bitrate(rate);
        EXPECT_EQ(audio.GetAC3Bitrate(), rate);
    }
    for (unsigned long refused : {32000ul, 0ul, 500000ul, 64001ul}) {
        // A refused rate leaves the stored one in place, so the getter keeps answering 448000,
        // even for 64001, one above a valid rate.
        audio.SetAC3Bitrate(refused);
        EXPECT_EQ(audio.GetAC3Bitrate(), 448000u) << refused;
    }
    audio.SetFormat(LAsAudio::FORMAT_AC3);
    audio.SetFormat(static_cast<LAsAudio::Format>(5)); // ignored
    EXPECT_EQ(audio.GetFormat(), LAsAudio::FORMAT_AC3);
    EXPECT_EQ(audio.GetAudioConst().format, 1);
    EXPECT_EQ(audio.GetSpecString().Text(), u"Format:AC3, Bitrate:448kHz");
    // Writes to the record directly, past the check in SetAC3Bitrate. The text divides 448000 down
    // to 448, but prints this value as it is stored.
    audio.GetAudio().bitrate = 32000;
    EXPECT_EQ(audio.GetSpecString().Text(), u"Format:AC3, Bitrate:32000kHz");

    // 100000 is not taken over: the getter answers 384000. The next call shows a rate that is.
    audio.SetMPGBitrate(100000);
    EXPECT_EQ(audio.GetMPGBitrate(), 384000u);
    audio.SetMPGBitrate(192000);
    EXPECT_EQ(audio.GetMPGBitrate(), 192000u);
    audio.SetPCMBits(18);
    // 44100 is not accepted either, and the rate still reads 48000.
    audio.SetPCMRate(44100);
    EXPECT_EQ(audio.GetPCMRate(), 48000u);
    // The format is AC3 until here, and the text describes the active format, so it has to be
    // switched back before the PCM values can show.
    audio.SetFormat(LAsAudio::FORMAT_PCM);
    audio.SetPCMBits(24);
    audio.SetPCMRate(96000);
    EXPECT_EQ(audio.GetSpecString().Text(), u"Format:PCM, SampleRate:96KHzBitsDepth:24");
}

// The suite's stream types are the engine's less one: sound 0, motion video 2, a still picture 3.
TEST_F(ProjectBridge, StreamTypesOfSoundMovieAndStill) {
    struct Case {
        const char* file;
        std::vector<int> types;
    };
    // Each file is imported into the same project, and its list of types must match in number and
    // order: the movie gives its picture stream before its sound.
    for (const Case& c : {Case{"tone.wav", {0}}, Case{"dvd.vob", {2, 0}}, Case{"still.png", {3}}}) {
        SCOPED_TRACE(c.file);
        LAsSession* made = nullptr;
        ASSERT_FALSE(project->ImportMedia(LString(MediaFixtures::FixturePath16(c.file)), made).IsError());
        std::unique_ptr<LAsSession> imported(made);
        unsigned long count = 0;
        ASSERT_FALSE(imported->GetStreamCount(count).IsError());
        std::vector<int> types;
        // The wrappers for the streams are owned by the caller and freed on each pass, before the
        // session that they came from.
        for (unsigned long i = 0; i < count; ++i) {
            LAsStream* raw = nullptr;
            ASSERT_FALSE(imported->GetStream(i, raw).IsError());
            std::unique_ptr<LAsStream> stream(raw);
            LAsStream::Type type = LAsStream::STREAM_UNKNOWN;
            ASSERT_FALSE(stream->GetType(type).IsError());
            types.push_back(type);
        }
        EXPECT_EQ(types, c.types);
    }
}

// An imported movie with its video stream, the movie and its video track.
class StreamBridge : public ProjectBridge {
protected:
    // The base goes first because it provides the project. If an assertion fails in here, the test
    // framework skips the test body, so tests can use the members without null checks.
    void SetUp() override {
        ProjectBridge::SetUp();
        LAsSession* made = nullptr;
        ASSERT_FALSE(project->ImportMedia(LString(MediaFixtures::FixturePath16("dvd.vob")), made).IsError());
        session.reset(made);
        unsigned long count = 0;
        ASSERT_FALSE(session->GetStreamCount(count).IsError());
        // Stops at the first video stream. Candidates that are not video are deleted here, as
        // nothing else owns them.
        for (unsigned long i = 0; i < count && !stream; ++i) {
            LAsStream* candidate = nullptr;
            ASSERT_FALSE(session->GetStream(i, candidate).IsError());
            LAsStream::Type type = LAsStream::STREAM_UNKNOWN;
            ASSERT_FALSE(candidate->GetType(type).IsError());
            if (type == LAsStream::STREAM_VIDEO) {
                stream.reset(candidate);
            } else {
                EXPECT_EQ(type, LAsStream::STREAM_AUDIO);
                delete candidate;
            }
        }
        ASSERT_TRUE(stream);
        ASSERT_FALSE(stream->GetDuration(duration).IsError());
        ASSERT_GT(duration, 0.6); // room for the trims and a chapter at 0.5
        LAsMovie* movieMade = nullptr;
        ASSERT_FALSE(project->CreateMovie(movieMade).IsError());
        movie.reset(movieMade);
        LAsTrack* trackMade = nullptr;
        // A newly created movie already has a video track at index 0, so none is created.
        ASSERT_FALSE(movie->GetTrack(LAsTrack::TRACK_VIDEO, 0, trackMade).IsError());
        track.reset(trackMade);
        // Wipes the engine calls made during the setup, so that tests see only their own.
        Hooks::ClearRecordedCalls();
        Hooks::ClearLastArguments();
    }
    // Members are destroyed in reverse order: track, movie, stream and then the session, all of
    // them before the base's project.
    std::unique_ptr<LAsSession> session;
    std::unique_ptr<LAsStream> stream;
    std::unique_ptr<LAsMovie> movie;
    std::unique_ptr<LAsTrack> track;
    double duration = 0.0;
};

// The fixture is shorter than ten seconds: the trims are scaled to it.
TEST_F(StreamBridge, AppendStreamTrimsBothEnds) {
    const double start = 0.2, end = 0.3;
    ASSERT_FALSE(track->AppendStream(*stream, start, end).IsError());
    const std::vector<double> segment = Hooks::GetLastArguments("AS_Track_AppendSegment");
    ASSERT_EQ(segment.size(), 2u);
    EXPECT_DOUBLE_EQ(segment[0], start);
    // The engine takes a start and a length, not an end: with trims of 0.2 and 0.3 the length is
    // the duration less 0.5. The setup's check for more than 0.6 keeps it above zero.
    EXPECT_DOUBLE_EQ(segment[1], duration - start - end);

    Hooks::ClearRecordedCalls();
    const size_t logged = Count(SuiteLog(), "AuthorScript Error! 28,");
    // An end trim two seconds longer than the stream leaves nothing to append, so error 28 comes
    // back without an engine call.
    EXPECT_EQ(track->AppendStream(*stream, 0.0, duration + 2.0).GetErrorNum(), 28);
    EXPECT_FALSE(Called("AS_Track_AppendSegment"));
    EXPECT_EQ(Count(SuiteLog(), "AuthorScript Error! 28,"), logged + 1);
    bool appended = false;
    EXPECT_EQ(track->AppendStreamForMultiSegment(*stream, 0.0, duration + 2.0, *movie, appended, true, false).GetErrorNum(), 28);
    // A refused append must not claim success through the flag.
    EXPECT_FALSE(appended);
}

TEST_F(StreamBridge, MultiSegmentBreaksOnlyWhenSeamless) {
    for (bool seamless : {true, false}) {
        Hooks::ClearRecordedCalls();
        bool appended = false;
        // Cutting one quarter in front and two behind leaves a quarter of the stream, so every
        // pass really appends something.
        const double part = duration / 4;
        for (int file = 0; file < 3; ++file) {
            // The flag is declared outside the loop, so each call is given what the one before
            // left in it.
            ASSERT_FALSE(
                track->AppendStreamForMultiSegment(*stream, part, duration - 2 * part, *movie, appended, seamless, true)
                    .IsError());
            EXPECT_TRUE(appended);
        }
        std::vector<std::string> order;
        for (const std::string& call : Calls()) {
            // Other engine calls are left out, because only the order of segments and breaks
            // matters.
            if (call == "AS_Track_AppendSegment" || call == "AS_Movie_AddSeamyBreak") {
                order.push_back(call);
            }
        }
        // Breaks stand between segments, not before the first or after the last: three segments
        // have two breaks, or none without the seamless flag.
        const std::vector<std::string> expected =
            seamless ? std::vector<std::string>{"AS_Track_AppendSegment", "AS_Movie_AddSeamyBreak", "AS_Track_AppendSegment",
                                                "AS_Movie_AddSeamyBreak", "AS_Track_AppendSegment"}
                     : std::vector<std::string>{"AS_Track_AppendSegment", "AS_Track_AppendSegment", "AS_Track_AppendSegment"};
        EXPECT_EQ(order, expected) << seamless;
    }
}

// Covers a movie made in one call from a stream, the type each object reports, and what remains
// when that call fails halfway.
TEST_F(StreamBridge, MovieFromAStreamAndItsObjects) {
    LAsMovie* made = nullptr;
    ASSERT_FALSE(project->CreateMovie(*stream, made).IsError());
    auto whole = Own(made);
    double length = 0.0;
    ASSERT_FALSE(whole->GetDuration(length).IsError());
    EXPECT_NEAR(length, duration, 1e-6);
    const std::vector<double> segment = Hooks::GetLastArguments("AS_Track_AppendSegment");
    // Without trims the segment starts at 0 and runs for the whole duration.
    EXPECT_EQ(segment, (std::vector<double>{0.0, duration}));

    LAsChapter* chapterMade = nullptr;
    ASSERT_FALSE(whole->AddChapter(0.5, chapterMade).IsError());
    auto chapter = Own(chapterMade);
    double at = 0.0;
    ASSERT_FALSE(chapter->GetTime(at).IsError());
    EXPECT_DOUBLE_EQ(at, 0.5);
    // Starts as another type, so each check shows that the output was written.
    LAsProgram::Type type = LAsProgram::PROGRAM_OTHER;
    ASSERT_FALSE(chapter->GetType(type).IsError());
    EXPECT_EQ(type, LAsProgram::PROGRAM_CHAPTER);
    ASSERT_FALSE(whole->GetType(type).IsError());
    EXPECT_EQ(type, LAsProgram::PROGRAM_MOVIE);
    EXPECT_FALSE(whole->IsNullProgram());
    LAsProgram* nullMade = nullptr;
    ASSERT_FALSE(project->GetNullProgram(nullMade).IsError());
    auto nullProgram = Own(nullMade);
    EXPECT_TRUE(nullProgram->IsNullProgram());
    unsigned long movies = 0;
    ASSERT_FALSE(project->GetMovieCount(movies).IsError());
    // The movie from the setup and the one made here.
    EXPECT_EQ(movies, 2u);

    // A failing append leaves the movie made and handed out.
    Hooks::InjectError("AS_Track_AppendSegment", 21, 1);
    LAsMovie* partial = nullptr;
    EXPECT_EQ(project->CreateMovie(*stream, partial).GetErrorNum(), 21);
    ASSERT_NE(partial, nullptr);
    // The caller owns the wrapper even though the call reported an error.
    delete partial;
    ASSERT_FALSE(project->GetMovieCount(movies).IsError());
    // Deleting the wrapper does not remove the movie from the project: the partly made one is
    // still counted after the delete.
    EXPECT_EQ(movies, 3u);
}

// An exception raised inside the engine call must not escape: it becomes an error code, a null
// session and two log lines.
TEST_F(ProjectBridge, AFaultingImportIsCodeSevenWithItsLine) {
    Hooks::InjectException("AS_Project_ImportMedia");
    LAsSession* session = nullptr;
    const LString path(u"/media/holiday.mpg");
    EXPECT_EQ(project->ImportMedia(path, session).GetErrorNum(), AS_ERR_IMPORT_FAILED);
    EXPECT_EQ(session, nullptr);
    const std::string log = SuiteLog();
    // This line names the path, which the general error line checked next is not expected to
    // contain.
    EXPECT_NE(log.find("AsProjectImpl::ImportMedia - Failed to import /media/holiday.mpg."), std::string::npos);
    EXPECT_NE(log.find("AuthorScript Error! 7, description is"), std::string::npos);
    // An import the engine refuses passes its own code through.
    LAsSession* refused = nullptr;
    // The file does not exist in the work folder. Only the failure and the null output are
    // checked, not a particular code.
    EXPECT_TRUE(project->ImportMedia(LString(workFolder.Text() + u"/missing.mpg"), refused).IsError());
    EXPECT_EQ(refused, nullptr);
}
