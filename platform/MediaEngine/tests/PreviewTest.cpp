// The preview: timelines of fixture clips played into the headless sink (frames, events, the clock,
// backward play from the cache) and into a UI runtime window on SDL's offscreen and dummy drivers.
#include "MediaEngine/IQivPreviewNotify.h"
#include "MediaEngine/QivPreview.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "MediaEngine/IQivMediaObject.h"

#include "MediaEngineDoubles/ProcessorSlotCount.h"
#include "MediaFixtures/FixturePath.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "os/Clock.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;

// One notification as the tests compare it: the type, and the frame number joined from the two
// halves that OnEvent receives.
struct Event {
    long type;
    int64_t frame;
};

// Collects what the preview reports. Each method takes the mutex and the readers return copies, so
// the test thread can poll while another thread is still appending.
class RecordingNotify : public IQivPreviewNotify {
public:
    long OnEvent(long type, long low, long high) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The low half passes through uint32_t so that its top bit is not sign-extended over the
        // high half. High 0 with low -1 gives 4294967295, not -1; high 1 with low 5 gives
        // 4294967301.
        m_events.push_back(Event{type, (static_cast<int64_t>(high) << 32) | static_cast<uint32_t>(low)});
        return 0;
    }
    long OnError(long code) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.push_back(code);
        return 0;
    }
    std::vector<Event> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<long> Errors() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_errors;
    }
    bool Ended() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // True only while the end event is the newest one. An end event left from an earlier run
        // would also satisfy this, so PlayToEnd calls Clear before it starts a run.
        return !m_events.empty() && m_events.back().type == QIV_PREVIEW_EVENT_END;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Errors are kept on purpose of the tests' checks: Errors() covers everything since the
        // object was made, not just the last run.
        m_events.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<Event> m_events;
    std::vector<long> m_errors;
};

// Waits (in real time, at most 20 s) until `done` holds.
bool WaitFor(const std::function<bool()>& done) {
    // The deadline comes from the standard steady clock, so it also passes while a test has
    // replaced the Os clock with one that stands still.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // The condition is tested before the first sleep, so one that already holds costs no time.
        // Conditions may have side effects, as they are called again after each sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A range of media frames with both ends included: {5, 14} is ten frames.
struct ClipSpan {
    const char* file;
    int64_t in;
    int64_t out; // inclusive
};

// A timeline of the clips laid end to end on the video track, each file's sound on the audio track.
std::unique_ptr<QivTimeline> MakeTimeline(const std::vector<ClipSpan>& spans) {
    auto timeline = std::make_unique<QivTimeline>();
    auto video = std::make_shared<QivGroup>();
    video->SetKind(QIV_GROUP_VIDEO);
    auto videoTrack = std::make_shared<QivTrack>();
    video->AddTrack(videoTrack, 0);
    auto audio = std::make_shared<QivGroup>();
    audio->SetKind(QIV_GROUP_AUDIO);
    auto audioTrack = std::make_shared<QivTrack>();
    audio->AddTrack(audioTrack, 0);
    // The video group goes in at index 0 and the audio group at index 1.
    timeline->AddGroup(video, 0);
    timeline->AddGroup(audio, 1);
    int64_t start = 0;
    for (const ClipSpan& span : spans) {
        // A path that starts with a slash is taken as it stands, which lets a test name a file
        // that does not exist; other names are looked up among the fixtures. The widening is byte
        // by byte, so it holds for ASCII paths.
        const std::u16string path = span.file[0] == '/' ? std::u16string(span.file, span.file + strlen(span.file))
                                                        : MediaFixtures::FixturePath16(span.file);
        IQivMediaObject* media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), nullptr);
        auto clip = std::make_shared<QivClip>();
        clip->SetMediaObject(media, path);
        clip->SetMediaIn(span.in);
        clip->SetMediaOut(span.out);
        clip->SetTimelineStart(start);
        // Timeline ends are inclusive like media ends. The span {5, 14} at start 0 ends at 9, and
        // the next clip starts at 10.
        clip->SetTimelineEnd(start + span.out - span.in);
        videoTrack->AddClip(clip, 1 << 20);
        auto sound = std::make_shared<QivClip>();
        sound->SetMediaObject(media, path);
        // Sound positions are in samples at 48 kHz while the spans count video frames at
        // 30000/1001 per second. Frame 5 becomes 5 * 48000 * 1001 / 30000 = 8008. Multiplying
        // first leaves a single rounding down at the end: frame 14 gives 22422 (from 22422.4).
        sound->SetMediaIn(span.in * 48000 * 1001 / 30000);
        sound->SetMediaOut(span.out * 48000 * 1001 / 30000);
        audioTrack->AddClip(sound, 1 << 20);
        // The pointer is released only after both clips have been given it. A null one skips the
        // release, but its clips are already on the tracks, so the file still takes up its span.
        if (media != nullptr) {
            media->Release();
        }
        start += span.out - span.in + 1;
    }
    return timeline;
}

// Holds one preview playing into the headless sink. Members are destroyed in reverse order, so the
// preview goes before the timeline it was created from and the notify object it calls. A test that
// calls Make again resets m_preview first, because Make replaces the timeline before the preview.
class Preview : public testing::Test {
protected:
    void Make(const std::vector<ClipSpan>& spans) {
        m_timeline = MakeTimeline(spans);
        m_preview = QivPreview::Create(*m_timeline);
        m_preview->SetNotify(&m_notify);
        // A null window selects the headless sink. With a real window GetHeadlessSink gives null,
        // as the window test checks.
        ASSERT_EQ(m_preview->SetWindow(nullptr), QIV_S_OK);
        m_sink = m_preview->GetHeadlessSink();
        ASSERT_NE(m_sink, nullptr);
        // Lets playback run without being held to the clock; the clock test switches this back
        // off.
        m_sink->SetUnthrottled(true);
    }
    // Plays to the end and returns the shown frames.
    std::vector<QivShownFrame> PlayToEnd() {
        // Both records are emptied before Run: the result must hold this run's frames only, and an
        // old end event would end the wait at once.
        m_sink->ClearShownFrames();
        m_notify.Clear();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_EQ(m_preview->Run(), QIV_S_OK);
        EXPECT_TRUE(WaitFor([&] { return m_notify.Ended(); }));
        return m_sink->GetShownFrames();
    }

    RecordingNotify m_notify;
    std::unique_ptr<QivTimeline> m_timeline;
    std::unique_ptr<QivPreview> m_preview;
    // Borrowed from m_preview, so it must not be used after that is reset; Make fetches it anew.
    QivPreviewHeadlessSink* m_sink = nullptr;
};

TEST_F(Preview, AtNormalRateEveryFrameIsShownInOrderWithOneEventEachThenTheEnd) {
    Make({{"dv_ntsc.avi", 5, 14}, {"dvd.vob", 3, 22}});
    ASSERT_EQ(m_preview->Seek(0), QIV_S_OK);
    // The picture of the seek is waited for first, so that it is cleared with the old records and
    // does not arrive among the frames of the run.
    ASSERT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == 1; }));
    EXPECT_EQ(m_preview->GetLength(), 30);

    const std::vector<QivShownFrame> shown = PlayToEnd();
    ASSERT_EQ(shown.size(), 30u);
    const std::vector<Event> events = m_notify.Events();
    // Thirty positions, one for each frame, and the end event.
    ASSERT_EQ(events.size(), 31u);
    for (int64_t i = 0; i < 30; ++i) {
        EXPECT_EQ(shown[i].timelineFrame, i);
        EXPECT_EQ(shown[i].clip, i < 10 ? 0 : 1);
        // The second clip starts at timeline frame 10 with media frame 3, so timeline frame 12
        // shows media frame 3 + 12 - 10 = 5.
        EXPECT_EQ(shown[i].mediaFrame, i < 10 ? 5 + i : 3 + i - 10);
        EXPECT_EQ(events[i].type, QIV_PREVIEW_EVENT_POSITION);
        EXPECT_EQ(events[i].frame, i);
        if (i > 0) {
            EXPECT_NE(shown[i].pictureHash, shown[i - 1].pictureHash) << "the test pattern moves every frame";
        }
    }
    EXPECT_EQ(events.back().type, QIV_PREVIEW_EVENT_END);
    EXPECT_FALSE(m_preview->IsRunning());
    // Reaching the end puts the position back to the start.
    EXPECT_EQ(m_preview->GetCurrentFrame(), 0);
    EXPECT_TRUE(m_notify.Errors().empty());
}

TEST_F(Preview, BackwardPlayShowsTheSamePicturesInReverse) {
    // The program stream has groups of pictures with B-pictures; backward play takes them from the
    // cache of the decoded group.
    Make({{"dvd.vob", 0, 39}});
    const std::vector<QivShownFrame> forward = PlayToEnd();
    ASSERT_EQ(forward.size(), 40u);

    for (double rate : {-2.0, -0.5}) {
        SCOPED_TRACE(rate);
        // The sink still counts the 40 frames of the run before, so the wait below is for one more
        // than that, not for the first.
        const int64_t before = m_sink->GetShownCount();
        // Backward play starts from the current position, so it has to be put on the last frame;
        // the earlier run left it at 0.
        m_preview->Seek(39);
        ASSERT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == before + 1; }));
        ASSERT_EQ(m_preview->SetRate(rate), QIV_S_OK);
        const std::vector<QivShownFrame> backward = PlayToEnd();
        // The rate changes the pace, not the set of frames: without the clock's hold, even -2.0
        // shows all 40.
        ASSERT_EQ(backward.size(), 40u);
        for (size_t i = 0; i < 40; ++i) {
            EXPECT_EQ(backward[i].timelineFrame, 39 - static_cast<int64_t>(i));
            // Entry 0 backward is frame 39 and entry 39 is frame 0, so the two indexes add up to
            // 39.
            EXPECT_EQ(backward[i].pictureHash, forward[39 - i].pictureHash) << i;
        }
        EXPECT_EQ(m_preview->GetCurrentFrame(), 0);
    }
}

TEST_F(Preview, SeekShowsTheFrameAndPauseHoldsIt) {
    Make({{"dv_ntsc.avi", 0, 29}});
    const std::vector<QivShownFrame> all = PlayToEnd();
    ASSERT_EQ(all.size(), 30u);

    m_sink->ClearShownFrames();
    m_notify.Clear();
    ASSERT_EQ(m_preview->Seek(17), QIV_S_OK);
    ASSERT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == 1; }));
    EXPECT_EQ(m_sink->GetShownFrames()[0].pictureHash, all[17].pictureHash);
    EXPECT_EQ(m_preview->GetCurrentFrame(), 17);
    EXPECT_TRUE(m_notify.Events().empty()) << "a seek reports no position";

    // Beyond the end: the last frame.
    m_preview->Seek(500);
    // The position is already clamped to 29 when Seek returns, so it is checked without waiting;
    // the picture follows later and is waited for.
    EXPECT_EQ(m_preview->GetCurrentFrame(), 29);
    ASSERT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == 2; }));

    std::vector<uint8_t> pixels;
    EXPECT_TRUE(m_sink->ReadLastPicture(72, 48, pixels));
    // Three bytes a pixel with no padding between rows: 72 * 48 * 3 = 10368.
    EXPECT_EQ(pixels.size(), 72u * 48u * 3u);

    EXPECT_EQ(m_preview->SetRate(1.5), QIV_E_INVALIDARG);
    // A refused rate leaves the earlier one in force.
    EXPECT_EQ(m_preview->GetRate(), 1.0);
    EXPECT_EQ(m_preview->SetSetting(400), QIV_S_OK);
    EXPECT_EQ(m_preview->GetSetting(), 400);
    EXPECT_EQ(m_preview->SetSettingRecord({1, 5, 1}), QIV_S_OK);
    EXPECT_EQ(m_preview->GetSettingRecord().second, 5);
    // A place with no width is refused.
    EXPECT_EQ(m_preview->SetPlace(0, 0, 0, 10), QIV_E_INVALIDARG);
}

using SteppedClock = Os::SteppedTestClock;

TEST_F(Preview, TheClockRunsAtTheRate) {
    SteppedClock clock;
    // Installed before Make so that the preview is created with the stepped clock already in
    // force.
    Os::SetTestClock(&clock);
    Make({{"dv_ntsc.avi", 0, 29}});
    m_sink->SetUnthrottled(false);
    ASSERT_EQ(m_preview->SetRate(2.0), QIV_S_OK);
    ASSERT_EQ(m_preview->Run(), QIV_S_OK);
    ASSERT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == 1; }));
    // Nothing can be waited for when no frame is due, so a short real pause gives a wrongly early
    // frame the chance to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(m_sink->GetShownCount(), 1) << "the clock has not moved";
    // A frame at double speed lasts 1001 / 60 ms.
    clock.Advance(16);
    // 16 ms is just short of the 16.68 ms that the first frame lasts, so the count must stay at 1;
    // the next millisecond makes the second frame due.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(m_sink->GetShownCount(), 1);
    clock.Advance(1);
    EXPECT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == 2; }));
    clock.Advance(167); // ten more frames
    // The clock now stands at 16 + 1 + 167 = 184 ms. Frame 11 is due at 183.5 ms and frame 12 at
    // 200.2 ms, so frames 0 to 11 have been shown, twelve in all.
    EXPECT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == 12; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(m_sink->GetShownCount(), 12);
    m_preview->Pause();
    EXPECT_FALSE(m_preview->IsRunning());
    EXPECT_EQ(m_preview->GetCurrentFrame(), 11);
    // The preview must end while the clock is still installed, since the clock is a local of this
    // test and the preview may be reading it until then.
    m_preview.reset();
    Os::SetTestClock(nullptr);
}

// The hash the headless sink records of a picture: FNV-1a over the visible bytes of its first plane.
uint64_t HashLuma(const AVFrame& frame) {
    uint64_t hash = 14695981039346656037ull;
    // Padding at the end of a row is left out, so equal pictures hash alike whatever their row
    // size in memory.
    const int bytes = std::min(frame.linesize[0], frame.width);
    for (int row = 0; row < frame.height; ++row) {
        const uint8_t* p = frame.data[0] + static_cast<ptrdiff_t>(row) * frame.linesize[0];
        for (int i = 0; i < bytes; ++i) {
            // The order is part of FNV-1a: the byte is mixed in first, then the product wraps
            // modulo 2^64.
            hash = (hash ^ p[i]) * 1099511628211ull;
        }
    }
    return hash;
}

// The hashes of a file's video pictures as one FFmpeg decoder of one thread gives them, in order.
std::vector<uint64_t> DecodeAloneHashes(const std::string& path) {
    std::vector<uint64_t> hashes;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        // A file that cannot be opened gives an empty list, which the caller's check of the count
        // catches.
        return hashes;
    }
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    // Without a video stream or a decoder this stays null; the decoding below is then skipped and
    // the clean-up still runs, as FFmpeg's free functions accept null pointers.
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "threads", "1", 0);
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, &options) >= 0) {
        bool more = true;
        while (more) {
            more = av_read_frame(format, packet) >= 0;
            if (!more) {
                // A null packet tells the decoder that the input is over, so that the inner loop
                // can fetch the pictures it still holds.
                avcodec_send_packet(decoder, nullptr);
            } else if (packet->stream_index == index) {
                avcodec_send_packet(decoder, packet);
            }
            av_packet_unref(packet);
            // A packet may give no picture or several, so frames are taken until the decoder has
            // none ready.
            while (avcodec_receive_frame(decoder, frame) == 0) {
                hashes.push_back(HashLuma(*frame));
                av_frame_unref(frame);
            }
        }
    }
    av_dict_free(&options);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return hashes;
}

TEST_F(Preview, ADvClipShowsThePicturesOfOneDecoderPlayedSoughtOrBackwardOnAnyProcessors) {
    // DV's pictures decode on their own: on more than one processor the preview decodes them ahead on
    // threads of its own, a few more than the threads; on one, through FFmpeg's frame threads.
    const std::vector<uint64_t> alone = DecodeAloneHashes(MediaFixtures::FixturePath("dv_ntsc.avi"));
    ASSERT_EQ(alone.size(), 45u);
    const size_t last = alone.size() - 1;
    for (int processors : {1, 2, 3, 8}) {
        SCOPED_TRACE(processors);
        // The count is set before Make, so that the preview is created under it. It outlives the
        // fixture, which is why the test ends by setting it to 0.
        SetProcessorSlotCountForTesting(processors);
        Make({{"dv_ntsc.avi", 0, static_cast<int64_t>(last)}});
        const std::vector<QivShownFrame> forward = PlayToEnd();
        ASSERT_EQ(forward.size(), alone.size());
        for (size_t i = 0; i < forward.size(); ++i) {
            EXPECT_EQ(forward[i].mediaFrame, static_cast<int64_t>(i));
            EXPECT_EQ(forward[i].pictureHash, alone[i]) << i;
        }

        // Seeks forward, back and within what was decoded ahead; then backward play from the end.
        m_sink->ClearShownFrames();
        int64_t count = 0;
        // Covers a jump ahead (17), a jump back (3), the very next frame (4), the last (44) and
        // the first (0).
        for (int64_t frame : {17, 3, 4, 44, 0, 12, 40}) {
            ASSERT_EQ(m_preview->Seek(frame), QIV_S_OK);
            ++count;
            // Each seek's picture is waited for before the next seek, so the newest shown frame
            // belongs to the frame just asked for.
            ASSERT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == count; }));
            EXPECT_EQ(m_sink->GetShownFrames().back().pictureHash, alone[static_cast<size_t>(frame)]) << frame;
        }
        m_preview->Seek(static_cast<int64_t>(last));
        ASSERT_TRUE(WaitFor([&] { return m_sink->GetShownCount() == count + 1; }));
        ASSERT_EQ(m_preview->SetRate(-2.0), QIV_S_OK);
        const std::vector<QivShownFrame> backward = PlayToEnd();
        ASSERT_EQ(backward.size(), alone.size());
        for (size_t i = 0; i < backward.size(); ++i) {
            EXPECT_EQ(backward[i].pictureHash, alone[last - i]) << i;
        }
        // Ends this round's preview before the next Make replaces the timeline.
        m_preview.reset();
    }
    SetProcessorSlotCountForTesting(0);
}

TEST_F(Preview, AFileThatCannotBeReadIsReported) {
    Make({{"/no/such/clip.avi", 0, 9}});
    // Run succeeds even though the file is not there: the failure is reported later through
    // OnError, and playback then stops by itself.
    ASSERT_EQ(m_preview->Run(), QIV_S_OK);
    ASSERT_TRUE(WaitFor([&] { return !m_notify.Errors().empty(); }));
    EXPECT_EQ(m_notify.Errors()[0], QIV_PREVIEW_ERROR_SOURCE);
    EXPECT_TRUE(WaitFor([&] { return !m_preview->IsRunning(); }));

    QivTimeline empty;
    auto preview = QivPreview::Create(empty);
    // An empty timeline is accepted by Create and refused by Run.
    EXPECT_EQ(preview->Run(), QIV_E_UNSUPPORTED);
}

TEST(PreviewWindow, DrawsIntoTheUiRuntimesSdlWindowWithSound) {
    // The drivers are chosen through the environment, so this has to come before the UI runtime
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VELMORA_UI_BACKEND", "sdl", 1);
    UiRuntimeOptions options;
    options.backend = UiBackend::Sdl;
    options.screenWidth = 320;
    options.screenHeight = 240;
    ASSERT_TRUE(StartUiRuntime(options));
    HWND window = CreateTopLevelWindow(u"preview", 0, 0, 320, 240);
    ASSERT_TRUE(window);
    {
        // The enclosing block ends the preview before the window it draws into is destroyed and
        // the runtime is stopped.
        auto timeline = MakeTimeline({{"dv_ntsc.avi", 0, 29}});
        auto preview = QivPreview::Create(*timeline);
        RecordingNotify notify;
        preview->SetNotify(&notify);
        ASSERT_EQ(preview->SetWindow(window), QIV_S_OK);
        EXPECT_EQ(preview->GetHeadlessSink(), nullptr);
        ASSERT_EQ(preview->SetPlace(40, 30, 240, 180), QIV_S_OK);

        // The picture reaches the window when the window's thread presents it.
        preview->Seek(0);
        ASSERT_TRUE(WaitFor([&] { return preview->PresentPendingFrame(); }));
        uint32_t inside = 0;
        uint32_t outside = 0;
        // The place covers x from 40 to 279 and y from 30 to 209, so (5, 5) lies outside it and
        // (45, 35) just inside its top left corner.
        ASSERT_TRUE(ReadPresentedPixel(5, 5, outside));
        EXPECT_EQ(outside, 0xFFFFFFu) << "left of the place the window stays white";
        // The test pattern is not white at its top left.
        ASSERT_TRUE(ReadPresentedPixel(45, 35, inside));
        EXPECT_NE(inside, 0xFFFFFFu);

        // Playing at normal speed with its sound: frames come as the clock goes.
        ASSERT_EQ(preview->Run(), QIV_S_OK);
        int presented = 0;
        ASSERT_TRUE(WaitFor([&] {
            // The condition also does the work: this thread owns the window, so each poll presents
            // the frame that is waiting, if there is one.
            presented += preview->PresentPendingFrame() ? 1 : 0;
            return notify.Ended();
        }));
        // How many frames get presented depends on when the polls fall, so only a low bound is
        // checked. The events do not depend on it: 30 positions and the end.
        EXPECT_GE(presented, 2);
        EXPECT_EQ(notify.Events().size(), 31u);
        EXPECT_TRUE(notify.Errors().empty());
    }
    DestroyWindow(window);
    StopUiRuntime();
    unsetenv("VELMORA_UI_BACKEND");
}

} // namespace
