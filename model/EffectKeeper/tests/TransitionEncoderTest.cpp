// The transition encoder: the renderers' frame schedule, the frame store, and real runs of effects
// (a page plug-in through the real loader, and effects of the test's own) into clips checked by ffprobe.
#include "EffectKeeper.h"
#include "FrameStore.h"
#include "TransitionEncoder.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/LGlyphCoordinate.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "TestSupport/ScratchFolder.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LTextProperty.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/ChildProgram.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Tests the transition encoder from its planning arithmetic up to finished clips. The plan tests
// call the schedule, the renderer count, the frame store and the format helpers directly, without
// encoding. The run tests hand an effect to TransitionEncoder, whose results reach ResultLog; the
// test waits there for the end and then usually reads the clip back with ffprobe. LoggingEffect
// and its clones write into one shared RenderLog, which shows which thread drew which frame, while
// PageProbeTest gets its effects from a real plug-in through EffectKeeper. A finished run keeps
// the encoder held, so the next start on it needs ReleaseEncoder first.
const GUID PAGE_PROBE = {0x00005005, 0x7E57, 0x4B1D, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}};

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end()); // test paths are ASCII
}

// The first video stream of `path` as ffprobe reads it, every frame counted: "720,480,30000/1001,30".
std::string Probe(const std::string& path) {
    Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v",           u"error", u"-count_frames", u"-select_streams",
                       u"v:0",          u"-show_entries",
                       u"stream=width,height,r_frame_rate,nb_read_frames", u"-of", u"csv=p=0",
                       Os::FromNativePath(path)};
    setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
    Os::ChildProgram ffprobe;
    // Expectations rather than assertions, because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_EQ(ffprobe.Start(setup), 0);
    EXPECT_TRUE(ffprobe.Wait(60000));
    // A transport stream lists its stream again under its program: the first line is enough.
    std::string text = ffprobe.CapturedOutput();
    text = text.substr(0, text.find_first_of("\r\n"));
    // Turns "720,480,30000/1001,30," into "720,480,30000/1001,30". With nothing but commas, or no
    // text, npos + 1 is 0 and the result is an empty string.
    text.erase(text.find_last_not_of(',') + 1);
    return text;
}

// The results of one encoder, and the wait for the last one.
class ResultLog : public QelObserver {
public:
    // Takes every record to be an LEncodeCommandResult, so this observer may only be added to an
    // encoder. The lock is needed because results can arrive while the test thread is inside
    // WaitForEnd.
    void update(QelObservable&, void* record) override {
        const auto* result = static_cast<const LEncodeCommandResult*>(record);
        std::lock_guard lock(m_mutex);
        ids.push_back(result->GetCommandId());
        results.push_back(result->GetResult());
        // A later result without an item leaves the stored one in place; item stays null only if
        // no result carried a clip.
        if (result->GetAssetItem()) {
            item = result->GetAssetItem();
        }
        m_changed.notify_all();
    }
    // The last result once the run has ended (completed, aborted or failed), or -1 after 60 s.
    int WaitForEnd() {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before the first sleep, so a run that ended earlier returns at
        // once. It relies on the ending results being numbered from COMMAND_RESULT_COMPLETED
        // upwards.
        const bool ended = m_changed.wait_for(lock, std::chrono::seconds(60), [&] {
            return !results.empty() && results.back() >= COMMAND_RESULT_COMPLETED;
        });
        return ended ? results.back() : -1;
    }

    // The entries of ids and results at the same index belong to one result. The tests read these
    // fields without the mutex, after the run has ended.
    std::vector<LCommandId> ids;
    std::vector<LCommandResultId> results;
    std::shared_ptr<ILAssetItem> item;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// An effect of the test's own: every clone records the frames it renders and the thread it renders on.
struct RenderLog {
    std::mutex mutex;
    // The frame numbers count from 0 and stand in the order in which the thread rendered them.
    std::map<std::thread::id, std::vector<int>> framesByThread;
};

// Draws each frame in one flat grey and logs it. The length and the ordered flag come from the
// test, so one class serves both the single-thread and the shared runs.
class LoggingEffect : public ITransition {
public:
    LoggingEffect(RenderLog& log, int length, bool ordered) : m_log(log), m_length(length), m_ordered(ordered) {}
    // Fits only instances made with new, as Clone makes them. The tests' own effects are local
    // variables and must not be released this way.
    void Release() override { delete this; }
    // The clone shares the log but has its own m_picture, so renderers on different threads do not
    // draw into the same buffer.
    ITransition* Clone() override { return new LoggingEffect(m_log, m_length, m_ordered); }
    const GUID* GetKind() override { return &TransitionKind::SceneChange; }
    void SetFrameRate(int, int) override {}
    TImage* RenderFrameMode0(int frame, int width, int height) override {
        {
            std::lock_guard lock(m_log.mutex);
            // The encoder numbers frames from 1 and the log from 0: frame 1 is stored as 0.
            m_log.framesByThread[std::this_thread::get_id()].push_back(frame - 1);
        }
        m_picture.Create(width, height, TPixelFormatRGB24);
        // Frame 1 is filled with 8, frame 2 with 16; at frame 32 the value wraps to 0.
        std::memset(m_picture.GetBits(), (frame * 8) & 0xFF, m_picture.GetSize());
        // The picture stays the effect's own and is overwritten by the next frame drawn on the
        // same instance.
        return &m_picture;
    }
    // Modes 1 and 2 go through mode 0, so a frame is logged whichever mode is asked for.
    TImage* RenderFrameMode1(int frame, int width, int height) override {
        return RenderFrameMode0(frame, width, height);
    }
    TImage* RenderFrameMode2(int frame, int width, int height) override {
        return RenderFrameMode0(frame, width, height);
    }
    int GetLength() override { return m_length; }
    bool NeedsOrderedRendering() override { return m_ordered; }

private:
    // Held by reference: the log must outlive the effect and all its clones.
    RenderLog& m_log;
    int m_length;
    bool m_ordered;
    TImage m_picture;
};

TEST(TransitionEncoderPlan, ThirtyFramesOnTwoThreadsGoInRunsOfFour) {
    // Thirty frames make eight runs, the last one cut to 28 and 29. Thread 0 gets the even runs
    // and thread 1 the odd ones.
    const std::vector<std::vector<int64_t>> expected = {
        {0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27},
        {4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29}};
    for (int thread = 0; thread < 2; ++thread) {
        // The arguments are the first frame, the frames to skip after a run, and the run length.
        // With two threads the skip is 2 * 4 - 4 = 4, so thread 1 draws 4 to 7, passes over 8 to
        // 11 and goes on at 12.
        FrameSchedule schedule(thread * kRendererChunk, 2 * kRendererChunk - kRendererChunk, kRendererChunk);
        std::vector<int64_t> frames;
        // The schedule is not told the length, so the caller has to stop at the last frame.
        for (; schedule.GetIndex() < 30; schedule.Advance()) {
            frames.push_back(schedule.GetIndex());
        }
        EXPECT_EQ(frames, expected[static_cast<size_t>(thread)]) << "thread " << thread;
    }
    struct Case {
        unsigned long cpus;
        int threads;
        bool transport;
        bool ordered;
        int renderers;
    };
    // For a program stream, 2 processors hold 6 threads down to 2 renderers, and 16 of each give
    // 8. A transport stream takes the 6 threads in spite of the 2 processors. An ordered effect
    // gets one renderer whatever the rest says, and zeros still give one.
    for (const Case& c : {Case{2, 6, false, false, 2}, Case{2, 6, true, false, 6}, Case{16, 16, false, false, 8},
                          Case{16, 16, true, true, 1}, Case{0, 0, false, false, 1}}) {
        EXPECT_EQ(ChooseRendererCount(c.cpus, c.threads, c.transport, c.ordered), c.renderers);
    }
}

TEST(TransitionEncoderPlan, TheStoreHoldsAtMostItsWindowAheadAndHandsOverInOrder) {
    // The window: 64 frames unless a run sets fewer (its renderers' runs), never more than 64.
    struct Case {
        int64_t set; // 0: left as it is
        int64_t window;
    };
    // Values outside the range are clamped: 500 becomes 64 and -3 becomes 1.
    for (const Case& c : {Case{0, 64}, Case{8, 8}, Case{16, 16}, Case{500, 64}, Case{-3, 1}}) {
        SCOPED_TRACE(c.set);
        FrameStore store;
        if (c.set != 0) {
            store.SetWindow(c.set);
        }
        for (int64_t i = 0; i < c.window; ++i) {
            // Frames 0 to window - 1 must all go in without waiting, since nothing takes a frame
            // yet and a wait here would hang the test.
            ASSERT_TRUE(store.Put(i, std::make_unique<TImage>()));
        }
        std::atomic<bool> stored{false};
        // This Put is expected to block, so it needs its own thread. With a window of 8, frames 0
        // to 7 are stored and frame 8 has to wait.
        std::thread ahead([&] {
            store.Put(c.window, std::make_unique<TImage>());
            stored.store(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(stored.load()) << "the frame past the window waits while frame 0 is still stored";
        EXPECT_EQ(store.GetCount(), static_cast<size_t>(c.window));
        std::unique_ptr<TImage> picture;
        // Taking frame 0 moves the window on by one, which lets the waiting Put finish and the
        // join return.
        EXPECT_EQ(store.Take(0, picture), FrameStore::Taken::Frame);
        ahead.join();
        EXPECT_TRUE(stored.load());
        // A null picture marks a frame that could not be rendered. Frame 1 already has a picture
        // here (with a window of 1 the other thread stored it), so the null has to win over it.
        ASSERT_TRUE(store.Put(1, nullptr));
        EXPECT_EQ(store.Take(1, picture), FrameStore::Taken::Failed) << "an unrenderable frame";
        store.Abort();
        // Frame 200 was never stored: after Abort, Take answers instead of waiting for it.
        EXPECT_EQ(store.Take(200, picture), FrameStore::Taken::Aborted);
        store.Stop();
        // Frame 1000 is far past the window, yet after Stop the Put returns false rather than
        // blocking.
        EXPECT_FALSE(store.Put(1000, std::make_unique<TImage>()));
    }
}

TEST(TransitionEncoderPlan, ARunHoldsAtMostItsRenderersRunsInPictures) {
    // A run of r renderers at 720 x 480: the window of r runs of 4, the picture each draws, 8 spares
    // and the one lent to the MPEG encoder, 24-bit.
    constexpr uint64_t kPicture = 720 * 480 * 3;
    // Five pictures for the renderer, its run of 4 and the one being drawn, plus 9 shared: 14 *
    // 1,036,800 = 14,515,200 bytes.
    EXPECT_EQ(GetTransitionRunPictureBytes(1, 720, 480), (5 + 9) * kPicture);
    EXPECT_EQ(GetTransitionRunPictureBytes(8, 720, 480), (40 + 9) * kPicture);
    // Zero renderers count as one.
    EXPECT_EQ(GetTransitionRunPictureBytes(0, 720, 480), GetTransitionRunPictureBytes(1, 720, 480));
    EXPECT_EQ(GetTransitionRunPictureBytes(2, 720, 576), (10 + 9) * uint64_t{720 * 576 * 3});
}

TEST(TransitionEncoderPlan, TheDefaultFormatFollowsTheVideoSystem) {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(false);
    auto pal = MakeDefaultTransitionFormat();
    // Frame rates are in hundredths of a frame per second, so 2500 is 25.
    EXPECT_EQ((std::vector<uint32_t>{pal->width, pal->height, pal->frameRate, pal->bitRate, pal->maxBitRate,
                                     pal->aspectX, pal->aspectY}),
              (std::vector<uint32_t>{720, 576, 2500, 8000000, 8000000, 4, 3}));
    EXPECT_EQ(pal->codec, 7);
    EXPECT_FALSE(IsTransportStream(*pal));
    LVideoFormat hdv(LVideoFormat::VC_MPEG2_TS, 1);
    // The codec is the same in both checks; transportStreamKind alone turns the answer from true
    // to false.
    hdv.transportStreamKind = 4;
    EXPECT_TRUE(IsTransportStream(hdv));
    hdv.transportStreamKind = 1;
    EXPECT_FALSE(IsTransportStream(hdv));
}

class TransitionEncoderTest : public testing::Test {
protected:
    void SetUp() override {
        // The setting is shared by the whole process and some tests switch it to PAL. The 480-line
        // clips expected below depend on putting it back to NTSC before each test.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        // The process's LUnique makes its work-and-capture folder, where the clips go, once; a test
        // that shares the process with earlier ones finds the environment's folders emptied, so the
        // folder is made again here.
        fs::create_directories(Narrow(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text()));
        encoder = std::make_unique<TransitionEncoder>();
        // Added before any run starts, so the log also gets the very first result.
        encoder->AddObserver(&log);
    }
    void TearDown() override { encoder.reset(); }

    // The clip's file name must be "MOV" + six hexadecimal digits + `extension` in the
    // work-and-capture folder.
    void ExpectClipName(const LString& path, const char* extension) {
        const fs::path clip(Narrow(path.Text()));
        EXPECT_TRUE(std::regex_match(clip.filename().string(), std::regex(std::string("MOV[0-9a-f]{6}\\.") + extension)))
            << clip;
        const fs::path folder(Narrow(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text()));
        // Both sides are made canonical, so a link or a different spelling of the same folder does
        // not count as a difference.
        EXPECT_EQ(fs::weakly_canonical(clip.parent_path()), fs::weakly_canonical(folder));
    }

    // Declared before the encoder, which reports to it, so that the log is destroyed after it.
    ResultLog log;
    std::unique_ptr<TransitionEncoder> encoder;
};

TEST_F(TransitionEncoderTest, AnOrderedEffectRendersOnOneThreadInFrameOrder) {
    RenderLog renders;
    LoggingEffect effect(renders, 20, true);
    ASSERT_TRUE(encoder->StartEncodeTransition(&effect, nullptr));
    EXPECT_EQ(log.WaitForEnd(), COMMAND_RESULT_COMPLETED);
    ASSERT_EQ(renders.framesByThread.size(), 1u);
    std::vector<int> ascending(20);
    for (int i = 0; i < 20; ++i) {
        ascending[static_cast<size_t>(i)] = i;
    }
    EXPECT_EQ(renders.framesByThread.begin()->second, ascending);
    // The end of a run does not free the encoder; only ReleaseEncoder does.
    EXPECT_FALSE(encoder->StartEncodeTransition(&effect, nullptr)) << "the MPEG encoder is still held";
    EXPECT_TRUE(encoder->ReleaseEncoder());
    // Nothing is held any more, so a second release reports false.
    EXPECT_FALSE(encoder->ReleaseEncoder());
    // The encoder is free at this point, so the refusal is due to the null effect.
    EXPECT_FALSE(encoder->StartEncodeTransition(nullptr, nullptr));
}

TEST_F(TransitionEncoderTest, RenderersShareTheFramesInRuns) {
    RenderLog renders;
    LoggingEffect effect(renders, 40, false);
    ASSERT_TRUE(encoder->StartEncodeTransition(&effect, nullptr));
    EXPECT_EQ(log.WaitForEnd(), COMMAND_RESULT_COMPLETED);
    // The number of renderers depends on the machine, so the test takes the count it finds and
    // checks the pattern against that. Forty frames are ten runs, enough for each of up to eight
    // renderers to get one.
    const size_t threads = renders.framesByThread.size();
    ASSERT_GE(threads, 1u);
    ASSERT_LE(threads, 8u);
    std::vector<int> all;
    for (const auto& [thread, frames] : renders.framesByThread) {
        ASSERT_FALSE(frames.empty());
        for (size_t i = 0; i < frames.size(); ++i) {
            constexpr size_t kRun = kRendererChunk;
            // The thread's first run plus one step of `threads` runs for every 4 frames drawn; the
            // division has to come before the multiplication. With 3 threads and a first frame of
            // 4, entry 5 is in run 1 + 1 * 3 = 4 and is frame 4 * 4 + 1 = 17.
            const int expectedRun = frames[0] / kRendererChunk + static_cast<int>(i / kRun * threads);
            EXPECT_EQ(frames[i], expectedRun * kRendererChunk + static_cast<int>(i % kRun));
        }
        all.insert(all.end(), frames.begin(), frames.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.size(), 40u) << "every frame rendered once";
    // Sorting has put equal numbers side by side. Forty entries without a repeat mean no frame was
    // drawn twice.
    EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end());
    ExpectClipName(encoder->GetOutputPath(), "mpg");
    EXPECT_EQ(Probe(Narrow(encoder->GetOutputPath().Text())), "720,480,30000/1001,40");
    ASSERT_NE(log.item, nullptr);
    for (LCommandId id : log.ids) {
        EXPECT_EQ(id, 13000);
    }
}

TEST_F(TransitionEncoderTest, ARendererLimitKeepsTheRunToThatManyRenderers) {
    // 40 frames: ten runs of 4, so every renderer finds work.
    for (const int limit : {1, 2}) {
        SCOPED_TRACE(limit);
        TransitionEncoder limited;
        ResultLog results;
        limited.AddObserver(&results);
        RenderLog renders;
        LoggingEffect effect(renders, 40, false);
        // Has to be set before the start, since the run is planned there.
        limited.SetRendererLimit(limit);
        ASSERT_TRUE(limited.StartEncodeTransition(&effect, nullptr));
        EXPECT_EQ(results.WaitForEnd(), COMMAND_RESULT_COMPLETED);
        // Only an upper bound, as a machine with one processor may use fewer renderers than the
        // limit allows.
        EXPECT_LE(renders.framesByThread.size(), static_cast<size_t>(limit));
        EXPECT_EQ(Probe(Narrow(limited.GetOutputPath().Text())), "720,480,30000/1001,40");
        // `results` was declared after `limited` and is destroyed first, so it must be taken off
        // the encoder while both exist.
        limited.RemoveObserver(&results);
    }
}

TEST_F(TransitionEncoderTest, WithoutAFormatUnderPalTheClipIs720By576At25) {
    // Overrides the NTSC choice of SetUp. It must come before the run, because the default format
    // is taken from this setting.
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(false);
    RenderLog renders;
    LoggingEffect effect(renders, 12, false);
    // This call returns the finished clip itself, so no WaitForEnd is needed before the log is
    // read.
    std::shared_ptr<ILAssetItem> clip = encoder->EncodeTransition(&effect, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetPathName(), encoder->GetOutputPath());
    ExpectClipName(clip->GetPathName(), "mpg");
    EXPECT_EQ(Probe(Narrow(clip->GetPathName().Text())), "720,576,25/1,12");
    EXPECT_EQ(log.results.front(), COMMAND_RESULT_STARTED);
    EXPECT_EQ(log.results.back(), COMMAND_RESULT_COMPLETED);
    // The caller and the observer get the same object, not two items for one file.
    EXPECT_EQ(log.item, clip);
}

TEST_F(TransitionEncoderTest, ATransportStreamFormatGivesAnM2tClip) {
    RenderLog renders;
    LoggingEffect effect(renders, 10, false);
    LVideoFormat format(LVideoFormat::VC_MPEG2_TS, 1);
    // The kind that IsTransportStream accepts; it is what changes the extension from mpg to m2t.
    format.transportStreamKind = 4;
    format.width = 720;
    format.height = 480;
    format.bitRate = 8000000;
    format.maxBitRate = 8000000;
    format.aspectX = 4;
    format.aspectY = 3;
    // 2997 hundredths is written to the stream as the exact NTSC rate 30000/1001.
    format.frameRate = 2997;
    ASSERT_TRUE(encoder->StartEncodeTransition(&effect, &format));
    EXPECT_EQ(log.WaitForEnd(), COMMAND_RESULT_COMPLETED);
    ExpectClipName(encoder->GetOutputPath(), "m2t");
    EXPECT_EQ(Probe(Narrow(encoder->GetOutputPath().Text())), "720,480,30000/1001,10");
}

class PageProbeTest : public TransitionEncoderTest {
protected:
    void SetUp() override {
        TransitionEncoderTest::SetUp();
        manager = CreateDvdStructManager();
        const std::string root = TestSupport::MakeScratchFolder("pages");
        fs::create_directories(root + "/plugins");
        const std::string target = root + "/plugins/gmPageProbe.so";
        fs::copy_file(std::string(PROBE_PLUGIN_FOLDER) + "/gmPageProbe.so", target);
        // The copy takes over the mode of the built file, which may be group-writable, and such a
        // file is refused as a plug-in. Mode 0644 makes it acceptable.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\Transition");
        ASSERT_TRUE(registry.Save(u"PluginFolderPath", LString(Os::FromNativePath(root + "/plugins"))));
        // Built last, so the plug-in file and the saved folder setting are in place whenever the
        // keeper looks for them.
        keeper = new EffectKeeper(*manager, Os::FromNativePath(root + "/bin/Reelcraft"));
    }
    // The order matters: the encoder goes first, which ends any run still using a page, then the
    // keeper, and last the manager the keeper was built on.
    void TearDown() override {
        TransitionEncoderTest::TearDown();
        keeper->Release();
        manager->Release();
    }
    // The caller owns the page and releases it; the result can be null, so the tests check it
    // before use.
    ITransition* Page(const GUID& kind) { return keeper->CreateTransition(&PAGE_PROBE, &kind); }

    ILDvdStructManager* manager = nullptr;
    EffectKeeper* keeper = nullptr;
};

TEST_F(PageProbeTest, APageOfTheLoadedPlugInBecomesARegisteredClip) {
    ITransition* page = Page(TransitionKind::Top);
    ASSERT_NE(page, nullptr);
    LTextProperty style;
    LGlyphCoordinate box;
    ILStructMenu* menu =
        manager->GetStructDvd()->GetTopMenuGroup()->CreateStructMenu(nullptr, nullptr, box, style);
    menu->GetTitle()->SetText(u"Holiday\r\n2026");
    // The menu interface is separate from ITransition, so it has to be asked for at run time; null
    // would mean the page takes no menus.
    auto* menuPage = dynamic_cast<ITransitionMenu*>(page);
    ASSERT_NE(menuPage, nullptr);
    // The menu has to be set before the start, as rendering begins with the run.
    menuPage->SetMenus(menu, nullptr);
    ASSERT_TRUE(encoder->StartEncodeTransition(page, nullptr));
    EXPECT_EQ(log.WaitForEnd(), COMMAND_RESULT_COMPLETED);
    ASSERT_NE(log.item, nullptr);
    EXPECT_EQ(Probe(Narrow(log.item->GetPathName().Text())), "720,480,30000/1001,30");
    EXPECT_TRUE(encoder->ReleaseEncoder());
    page->Release();
}

TEST_F(PageProbeTest, AnUnrenderableFrameEndsTheRunFailed) {
    ITransition* page = Page(TransitionKind::Free);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(encoder->StartEncodeTransition(page, nullptr));
    // A failure counts as an end, so the wait returns the result itself and not the -1 of a
    // timeout.
    EXPECT_EQ(log.WaitForEnd(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(log.item, nullptr);
    // A failed run holds the encoder just as a completed one does.
    EXPECT_TRUE(encoder->ReleaseEncoder());
    page->Release();
}

TEST_F(PageProbeTest, AbortingEndsTheRunWithinFiveSeconds) {
    EXPECT_EQ(encoder->AbortEncoding(), 0u) << "no run";
    ITransition* page = Page(TransitionKind::Attack);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(encoder->StartEncodeTransition(page, nullptr));
    // Gives the run time to get under way, so that the abort meets work in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    EXPECT_EQ(encoder->AbortEncoding(), 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(5000));
    const int last = log.WaitForEnd();
    // Either ending is accepted, but completing is not: the abort must have cut the run short.
    EXPECT_TRUE(last == COMMAND_RESULT_ABORTED || last == COMMAND_RESULT_FAILED) << last;
    EXPECT_FALSE(encoder->StartEncodeTransition(page, nullptr)) << "before ReleaseEncoder";
    EXPECT_TRUE(encoder->ReleaseEncoder());
    // After an abort and a release, the same encoder and the same page can be used again.
    ASSERT_TRUE(encoder->StartEncodeTransition(page, nullptr));
    // The page is released only after this, because the run may use it until the encoder is gone.
    // TearDown then resets an empty pointer, which does nothing.
    encoder.reset(); // destroying the encoder during a run ends it
    page->Release();
}

} // namespace
} // namespace Velmora
