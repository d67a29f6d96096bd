// The feed source from its module over the 2-s TV recording (352 x 240 MPEG-2 video, 32 kHz MPEG
// audio): its pins and types, the whole stream into two dump sinks, seeking, the growing query over
// the bookmark file, a capsule that grows while it plays, one that shrinks, and files it refuses.
#include "BookmarkFixture/BookmarkFile.h"
#include "CapsuleFilterTests.h"
#include "CapsuleGraphFilters/CapsuleGraphFilters.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "MediaFixtures/FixturePath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;
using MediaFixtures::FixturePath;

using namespace CapsuleFilterTests;

// Plays a recording through the feed source into two dump sinks and judges the source by the files
// they write: the stream bytes in "video" and "audio", and a text log of segments and stream ends
// beside them. A test makes the source, hands it the bookmark file if the capsule is to grow,
// loads the capsule and then calls Wire, which needs the pins that a refused file does not give.
// After that it runs the graph, waits for the closing event, stops and reads the dumps. Each test
// works in a folder of its own.
class FeedSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("feedsrc-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    ComPtr<IBaseFilter> MakeSource() {
        return FromModule("libMpegFeedSrc.so", CLSID_MpegFeedSource);
    }
    // Gives a failure code instead of using a null pointer when the source lacks the interface, so
    // the caller's check on the result reports it.
    HRESULT Load(const ComPtr<IBaseFilter>& source, const fs::path& file) {
        auto load = source.As<IFileSourceFilter>(IID_IFileSourceFilter);
        return load ? load->Load(Wide(file.string()).c_str(), nullptr) : E_NOINTERFACE;
    }
    HRESULT SetBookmark(const ComPtr<IBaseFilter>& source, const fs::path& bookmark) {
        auto control = source.As<IMpegFeedControl>(IID_IMpegFeedControl);
        const std::u16string index = Wide((m_folder / "c.nlix").string());
        const std::u16string path = Wide(bookmark.string());
        // The structure only points into the two strings above, so they are named variables that
        // live until SetSideFiles has returned.
        const FeedSideFiles files{0, index.c_str(), path.c_str()};
        return control ? control->SetSideFiles(&files) : E_NOINTERFACE;
    }
    DWORD Growing(const ComPtr<IBaseFilter>& source) {
        auto control = source.As<IMpegFeedControl>(IID_IMpegFeedControl);
        // Starts at a value that is neither 0 nor 1, so an answer that was never written shows up
        // in the caller's comparison.
        DWORD growing = 99;
        EXPECT_EQ(control->GetGrowing(&growing), S_OK);
        return growing;
    }

    // The source in a graph with both pins on dump sinks ("video" and "audio" in the folder).
    struct Played {
        // Declared first and so destroyed last, after the pointers to the source and the sinks
        // have been released.
        TestGraph graph;
        ComPtr<IBaseFilter> source;
        ComPtr<IBaseFilter> videoSink;
        ComPtr<IBaseFilter> audioSink;
    };
    // A failing ASSERT here ends only Wire and marks the test as failed; the calling test itself
    // goes on. The dump paths are the same on each call, so two graphs in one test must be used
    // one after the other.
    void Wire(Played& played) {
        ASSERT_EQ(CreateDumpSink(Wide((m_folder / "video").string()), played.videoSink.Out()), S_OK);
        ASSERT_EQ(CreateDumpSink(Wide((m_folder / "audio").string()), played.audioSink.Out()), S_OK);
        ASSERT_EQ(played.graph.Add(played.source.get(), u"Mpeg Feed Source"), S_OK);
        ASSERT_EQ(played.graph.Add(played.videoSink.get(), u"Video"), S_OK);
        ASSERT_EQ(played.graph.Add(played.audioSink.get(), u"Audio"), S_OK);
        ASSERT_EQ(played.graph.Connect(played.source.get(), played.videoSink.get(), u"Video"), S_OK);
        ASSERT_EQ(played.graph.Connect(played.source.get(), played.audioSink.get(), u"Audio"), S_OK);
    }
    // The default for bytes is the largest uintmax_t, which the min below cuts to the fixture's
    // size, so leaving it out copies the whole file.
    fs::path Copy(const char* fixture, const char* name, uintmax_t bytes = ~uintmax_t{0}) {
        const std::string all = ReadAll(FixturePath(fixture));
        const fs::path path = m_folder / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(path, std::ios::binary).write(all.data(), static_cast<std::streamsize>(std::min<uintmax_t>(bytes, all.size())));
        return path;
    }

    fs::path m_folder;
};

// The pins in their order with their types; the whole recording comes out, the video beginning with
// its sequence header, with an end of stream on both; a seek to 1 s sends less video from a new
// segment at 1 s.
TEST_F(FeedSourceTest, PinsTypesStreamAndSeek) {
    Played played;
    played.source = MakeSource();
    ASSERT_TRUE(played.source);
    ASSERT_EQ(Load(played.source, FixturePath("cue_tv_32k.mpg")), S_OK);
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(played.source->EnumPins(pins.Out()), S_OK);
    std::vector<std::u16string> names;
    for (IPin* pin = nullptr; pins->Next(1, &pin, nullptr) == S_OK; pin->Release()) {
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        names.emplace_back(info.achName);
        if (info.pFilter != nullptr) {
            info.pFilter->Release();
        }
        ComPtr<IEnumMediaTypes> types;
        ASSERT_EQ(pin->EnumMediaTypes(types.Out()), S_OK);
        AM_MEDIA_TYPE* type = nullptr;
        ASSERT_EQ(types->Next(1, &type, nullptr), S_OK);
        // The name was added just above, so a size of 1 means this is the first pin, which has to
        // be the video.
        if (names.size() == 1) {
            EXPECT_EQ(type->subtype, MEDIASUBTYPE_MPEG2_VIDEO);
            // Makes sure the block reaches as far as the sequence header before the width and
            // height are copied from fixed offsets in front of it.
            ASSERT_GE(type->cbFormat, Mpeg2FormatLayout::kSequenceHeader);
            LONG width = 0;
            LONG height = 0;
            std::memcpy(&width, type->pbFormat + Mpeg2FormatLayout::kBitmapWidth, 4);
            std::memcpy(&height, type->pbFormat + Mpeg2FormatLayout::kBitmapHeight, 4);
            EXPECT_EQ(width, 352);
            EXPECT_EQ(height, 240);
        } else {
            EXPECT_EQ(type->subtype, MEDIASUBTYPE_MPEG1_PAYLOAD);
            WAVEFORMATEX format{};
            std::memcpy(&format, type->pbFormat, sizeof format);
            EXPECT_EQ(format.nSamplesPerSec, 32000u);
        }
        // Next hands over an allocated type, and this frees both the structure and its format
        // block.
        DeleteMediaType(type);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Video", u"Audio"}));
    Wire(played);

    EXPECT_EQ(Growing(played.source), 0u); // no bookmark file given
    ComPtr<IPin> videoPin;
    ASSERT_EQ(played.source->FindPin(u"Video", videoPin.Out()), S_OK);
    auto pinSeeking = videoPin.As<IMediaSeeking>(IID_IMediaSeeking);
    ASSERT_TRUE(pinSeeking);
    LONGLONG duration = 0;
    ASSERT_EQ(pinSeeking->GetDuration(&duration), S_OK);
    // Times are in units of 100 ns, so 2e7 is 2 s and the tolerance of 2e6 allows 1.8 to 2.2 s.
    EXPECT_NEAR(static_cast<double>(duration), 2e7, 2e6);

    GraphEvent event{};
    ASSERT_EQ(played.graph.Run(), S_OK);
    ASSERT_TRUE(played.graph.WaitFor(EC_COMPLETE, event, 10000));
    played.graph.Stop();
    // Kept in memory because the second run below writes to the same dump, and its share is found
    // by comparing with this size.
    const std::string whole = ReadAll(m_folder / "video");
    ASSERT_GT(whole.size(), 4u);
    // The length is given because the text begins with zero bytes, at which a plain C string would
    // end. 00 00 01 B3 is the start code of an MPEG video sequence header.
    EXPECT_EQ(whole.substr(0, 4), std::string("\0\0\1\xB3", 4));
    EXPECT_GT(fs::file_size(m_folder / "audio"), 1000u);
    EXPECT_NE(ReadAll(m_folder / "video.txt").find("eos"), std::string::npos);

    LONGLONG second = 10'000'000;
    ASSERT_EQ(pinSeeking->SetPositions(&second, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
              S_OK);
    ASSERT_EQ(played.graph.Run(), S_OK);
    ASSERT_TRUE(played.graph.WaitFor(EC_COMPLETE, event, 10000));
    played.graph.Stop();
    const std::string log = ReadAll(m_folder / "video.txt");
    EXPECT_NE(log.find("newsegment 10000000"), std::string::npos) << log;
    // The sink adds the second run to the first, so the difference is what came after the seek:
    // with 900 bytes before and 1400 now, the seek sent 500.
    const size_t afterSeek = fs::file_size(m_folder / "video") - whole.size();
    EXPECT_GT(afterSeek, 0u);
    EXPECT_LT(afterSeek, whole.size());
}

// Growing while the bookmark's status reads 0 or 7; a capsule given half its bytes plays on when the
// rest arrives and ends once the recording ended, with all of its video.
TEST_F(FeedSourceTest, GrowingCapsulePlaysWhatArrives) {
    const fs::path bookmark = m_folder / "c.nlbm";
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(bookmark.string(), 1000, {}));
    std::string full;
    {
        // This plays the complete file once for reference. The enclosing block ends the graph and
        // its sinks before the second graph writes to the same dump paths.
        Played whole;
        whole.source = MakeSource();
        ASSERT_EQ(Load(whole.source, Copy("cue_tv_32k.mpg", "whole.mpg")), S_OK);
        Wire(whole);
        GraphEvent event{};
        ASSERT_EQ(whole.graph.Run(), S_OK);
        ASSERT_TRUE(whole.graph.WaitFor(EC_COMPLETE, event, 10000));
        whole.graph.Stop();
        full = ReadAll(m_folder / "video");
    }
    const std::string all = ReadAll(FixturePath("cue_tv_32k.mpg"));
    const fs::path capsule = Copy("cue_tv_32k.mpg", "c.mpg", all.size() / 2);
    Played played;
    played.source = MakeSource();
    ASSERT_EQ(SetBookmark(played.source, bookmark), S_OK);
    // The list ends on 7, so the bookmark reads as growing when the half file is loaded next.
    for (const auto& [status, growing] : {std::pair{0, 1u}, std::pair{2, 0u}, std::pair{10, 0u}, std::pair{7, 1u}}) {
        ASSERT_TRUE(BookmarkFixture::UpdateBookmarkStatus(bookmark.string(), status, 1000));
        EXPECT_EQ(Growing(played.source), growing) << status;
    }
    ASSERT_EQ(Load(played.source, capsule), S_OK);
    ComPtr<IPin> videoPin;
    ASSERT_EQ(played.source->FindPin(u"Video", videoPin.Out()), S_OK);
    LONGLONG duration = 0;
    // The bookmark's length is in milliseconds: 20000 * 10'000 = 200'000'000 units, or 20 s. The
    // file holds only half of a 2-s recording, so this value can come only from the bookmark.
    ASSERT_TRUE(BookmarkFixture::UpdateBookmarkStatus(bookmark.string(), 7, 20000));
    ASSERT_EQ(videoPin.As<IMediaSeeking>(IID_IMediaSeeking)->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 200'000'000); // the recorder's length while it grows
    Wire(played);
    ASSERT_EQ(played.graph.Run(), S_OK);
    // Once video came, the rest of the recording arrives and the recording ends.
    for (int i = 0; i < 1000 && (!fs::exists(m_folder / "video") || fs::file_size(m_folder / "video") == 0); ++i) {
        // Waits at most 1000 * 10 ms = 10 s for the first video bytes, so the rest arrives only
        // after playing has really begun on the half file.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        // The block closes the file, and so writes out its buffer, before the status changes
        // below. If the recording were marked as ended first, the source could stop before the
        // last bytes were there.
        std::ofstream rest(capsule, std::ios::binary | std::ios::app);
        rest.write(all.data() + all.size() / 2, static_cast<std::streamsize>(all.size() - all.size() / 2));
    }
    ASSERT_TRUE(BookmarkFixture::UpdateBookmarkStatus(bookmark.string(), 2, 2000));
    GraphEvent event{};
    ASSERT_TRUE(played.graph.WaitFor(EC_COMPLETE, event, 10000));
    played.graph.Stop();
    // Compared byte for byte with the reference run, so a gap or a repeat where the two halves
    // meet would fail.
    EXPECT_EQ(ReadAll(m_folder / "video"), full);
}

// A growing capsule that becomes shorter than what was read aborts the stream.
TEST_F(FeedSourceTest, ShrinkingCapsuleAborts) {
    const fs::path bookmark = m_folder / "c.nlbm";
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(bookmark.string(), 2000, {}));
    const fs::path capsule = Copy("cue_tv_32k.mpg", "c.mpg");
    Played played;
    played.source = MakeSource();
    ASSERT_EQ(SetBookmark(played.source, bookmark), S_OK);
    ASSERT_EQ(Load(played.source, capsule), S_OK);
    Wire(played);
    // Cut between Load and Run, so the source has opened the capsule at its full length and finds
    // only 1024 bytes when it streams.
    fs::resize_file(capsule, 1024);
    ASSERT_EQ(played.graph.Run(), S_OK);
    GraphEvent event{};
    // The wait is for the abort event; a graph that treated the short file as a normal end would
    // not send it.
    ASSERT_TRUE(played.graph.WaitFor(EC_ERRORABORT, event, 10000));
    played.graph.Stop();
}

// A recording cut short plays to its end; a file that is no MPEG program stream, or none at all, is
// refused.
TEST_F(FeedSourceTest, TruncatedPlaysOthersRefused) {
    const std::string all = ReadAll(FixturePath("cue_tv_32k.mpg"));
    {
        Played played;
        played.source = MakeSource();
        // The cut takes no account of packet limits, so the file may end in the middle of one. The
        // end must still arrive as EC_COMPLETE and not as an error.
        ASSERT_EQ(Load(played.source, Copy("cue_tv_32k.mpg", "cut.mpg", all.size() / 3 + 77)), S_OK);
        Wire(played);
        GraphEvent event{};
        ASSERT_EQ(played.graph.Run(), S_OK);
        ASSERT_TRUE(played.graph.WaitFor(EC_COMPLETE, event, 10000));
        played.graph.Stop();
        EXPECT_GT(fs::file_size(m_folder / "video"), 0u);
    }
    // The sound file is copied under the name tone.mpg, so its refusal has to come from its
    // content and not from its extension. The second path is never created.
    for (const fs::path& file : {Copy("tone.wav", "tone.mpg"), m_folder / "missing.mpg"}) {
        ComPtr<IBaseFilter> source = MakeSource();
        EXPECT_TRUE(FAILED(Load(source, file))) << file;
        // After a refused load the source must show no pins, so nothing can be connected to a
        // source without a stream.
        int pinCount = 0;
        ComPtr<IEnumPins> pins;
        ASSERT_EQ(source->EnumPins(pins.Out()), S_OK);
        for (IPin* pin = nullptr; pins->Next(1, &pin, nullptr) == S_OK; pin->Release()) {
            ++pinCount;
        }
        EXPECT_EQ(pinCount, 0) << file;
    }
}

} // namespace
} // namespace Velmora
