// Tests of the AC-3 lists: the output format of each render, the main, left and right lists of titles,
// the runs of combinable cuts, slide-show music, and failures and aborts, over cut lists of the real
// structure model and a scripted timeline render.
#include "Ac3FileListCreator.h"
#include "ConvertNotifier.h"
#include "ConvertObservable.h"
#include "LayoutTestSupport.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItem/ILAssetItemManager.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "QelThread/QelObserver.h"

#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <fstream>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;
using LayoutTest::Movie;
using LayoutTest::Sound;
using LayoutTest::Structure;

// What the scripted renders were given.
struct RenderLog {
    // Guards the vectors, which render starts append to and tests read. The two counters are
    // atomic instead, because tests poll them without the lock.
    std::mutex mutex;
    std::vector<LAudioFormat> outputs;
    std::vector<unsigned> unitCounts;
    std::vector<bool> oneChannel;
    bool failNext = false;     // the next render reports failure (error 7)
    bool holdUntilAbort = false; // renders report only when aborted
    int holdFrom = -1;           // so do the renders from this one on (0 the first)
    bool refuseStart = false;
    std::atomic<int> started{0};
    std::atomic<int> ended{0}; // renders that sent their end
};

// Stands in for a real timeline. A successful start records what the render was given, then a
// thread sends one progress report of 50 and exactly one end: completed, failed with error 7, or,
// when held, failed with error 1 after an abort.
class ScriptedRender : public ISkeldaTimeline {
public:
    ScriptedRender(RenderLog& log, bool oneChannel) : m_log(log) {
        std::lock_guard lock(log.mutex);
        log.oneChannel.push_back(oneChannel);
    }
    ~ScriptedRender() override {
        {
            // A held render waits for this flag, so it is set before the join; without it the join
            // would never return. The join itself is needed because destroying a std::thread that
            // is still joinable terminates the program.
            std::lock_guard lock(m_mutex);
            m_aborted = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    unsigned SetInputMediaUnitList(ILStructMediaUnitList& units) override {
        // The number of units is all that is kept of the list, and it is what the tests compare.
        m_units = units.GetMediaUnitCount();
        return m_units;
    }
    void SetOutputFormat(const LMediaFormat& format) override {
        m_output = *dynamic_cast<const LAudioFormat*>(&format);
    }
    void addObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    void removeObserver(QelObserver* observer) override { m_observable.removeObserver(observer); }
    void removeObservers() override { m_observable.removeObservers(); }
    void NotifyObservers(LQivTimelineCommandResult& result) override { m_observable.Send(&result); }
    void ReleaseTimelineObjects() override {}
    bool StartConversion(bool) override {
        bool fail = false;
        bool hold = false;
        {
            std::lock_guard lock(m_log.mutex);
            // A refused start leaves no trace: no format, no unit count and no rise of `started`,
            // and no thread is created.
            if (m_log.refuseStart) {
                return false;
            }
            m_log.outputs.push_back(m_output);
            m_log.unitCounts.push_back(m_units);
            fail = m_log.failNext;
            // Cleared on use, so one setting fails one render and the next one runs normally.
            m_log.failNext = false;
            // `started` is read before it is raised below and so is the zero-based number of this
            // render. With holdFrom at 1, the first render sees 0 and runs through, while the
            // second sees 1 and is held.
            hold = m_log.holdUntilAbort || (m_log.holdFrom >= 0 && m_log.started.load() >= m_log.holdFrom);
        }
        ++m_log.started;
        // Both decisions are copied into the thread, so a test that changes the log later does not
        // affect a render that is already running.
        m_thread = std::thread([this, fail, hold] {
            LQivTimelineCommandResult progress;
            progress.SetResult(COMMAND_RESULT_PROGRESS);
            progress.SetProgress(50);
            // Sent before the thread looks at how it should end, so failed and held renders report
            // this progress too.
            m_observable.Send(&progress);
            LQivTimelineCommandResult end;
            // Holding takes precedence over failing when both are asked for.
            if (hold) {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_aborted; });
                end.SetResult(COMMAND_RESULT_FAILED);
                end.SetError(static_cast<ERROR_CODE>(1));
            } else if (fail) {
                end.SetResult(COMMAND_RESULT_FAILED);
                end.SetError(static_cast<ERROR_CODE>(7));
            } else {
                end.SetResult(COMMAND_RESULT_COMPLETED);
                end.SetMediaItem(Sound(u"/tmp/AUD000001.ac3", 0, 1000));
            }
            m_observable.Send(&end);
            // Raised after Send has returned, so a test that has waited for this count knows that
            // the observers have already been handed the end.
            ++m_log.ended;
        });
        return true;
    }
    bool Abort() override {
        {
            std::lock_guard lock(m_mutex);
            // The first abort alone answers true; a repeated one has nothing left to stop.
            if (m_aborted) {
                return false;
            }
            m_aborted = true;
        }
        m_wake.notify_all();
        return true;
    }

private:
    RenderLog& m_log;
    ConvertObservable m_observable;
    unsigned m_units = 0;
    LAudioFormat m_output;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_aborted = false;
};

// A sound item whose copies (the units of a render's list hold copies) keep its format.
class CopyableSound : public LayoutTest::AudioItem {
public:
    using AudioItem::AudioItem;
    std::shared_ptr<ILAssetItem> Clone() override { return std::shared_ptr<CopyableSound>(new CopyableSound(*this)); }
};

// A sound item of `channels` channels at `bitRate`.
std::shared_ptr<LayoutTest::AudioItem> Audio(unsigned channels, unsigned bitRate) {
    // The span of 0 to 4000 is the 4 seconds that the estimate test counts on.
    auto item = std::make_shared<CopyableSound>(u"/media/sound.ac3", 0, 4000);
    auto format = std::make_unique<LAudioFormat>();
    format->codec = LAudioFormat::AC_AC3;
    format->channels = channels;
    format->bitRate = bitRate;
    format->samplingRate = 48000;
    item->SetSource(std::move(format));
    return item;
}

// Gives each test its own structure, notifier and render log. Renders made through Factory() write
// into the shared `renders`, so a test steers them by setting its flags and afterwards reads there
// what they were given.
class Ac3FileList : public testing::Test {
protected:
    void SetUp() override {
        // The video system is set through a static call and not on an object of this fixture, so
        // each test sets it again rather than rely on what ran before.
        LVideoTime::SetVideoSystem(VS_NTSC);
        notifier = std::make_unique<ConvertNotifier>(observable);
        reports = std::make_unique<StageReports>(*notifier);
        estimate.seconds = {0, 100, 0, 0, 0, 0};
        abort.SetEventInActive();
        LayoutTest::RemakeUniqueFolders();
    }
    AudioTimelineRenderFactory Factory() {
        // The lambda keeps a pointer to the fixture, so the creators and converters that hold it
        // have to end before the test does, as the local ones here do.
        return [this](bool oneChannel) { return std::make_unique<ScriptedRender>(renders, oneChannel); };
    }
    // Adds one cut per sound. All cuts show the same four seconds of the same movie, and the
    // bilingual mark goes on the unit of each cut.
    ILStructCutList& TitleOf(std::vector<std::shared_ptr<LayoutTest::AudioItem>> sounds, bool bilingual = false) {
        ILStructCutList& title = structure.NewTitle();
        for (auto& sound : sounds) {
            ILStructCut& cut = Structure::AddCut(title, Movie(u"/media/movie.mpg", 0, 4000), sound);
            Structure::UnitOf(cut).SetBilingual(bilingual);
        }
        return title;
    }

    Structure structure;
    // The notifier refers to the observable and the reports refer to the notifier. Declared in
    // this order, they are destroyed in reverse, so none outlives what it refers to.
    ConvertObservable observable;
    std::unique_ptr<ConvertNotifier> notifier;
    std::unique_ptr<StageReports> reports;
    StageTimeEstimate estimate;
    LSignalEvent abort;
    RenderLog renders;
};

// The expected rates show that a source rate is kept when it is one of the steps and otherwise
// raised to the next: 160000 gives 192000 and 200000 gives 256000. The masks carry one bit per
// channel, so 3 stands for two channels and 0x3F for six.
TEST_F(Ac3FileList, TheBitRateFollowsTheFirstPlainUnitsSound) {
    struct Case {
        unsigned channels;
        unsigned source;
        bool fiveOne;
        unsigned bitRate;
        uint32_t mask;
        unsigned outputChannels;
    } const cases[] = {
        {2, 128000, false, 128000, 3, 2}, {2, 160000, false, 192000, 3, 2}, {2, 192000, false, 192000, 3, 2},
        {2, 200000, false, 256000, 3, 2}, {6, 448000, true, 448000, 0x3F, 6},
    };
    for (const Case& c : cases) {
        ILStructCutList& title = TitleOf({Audio(c.channels, c.source)});
        const LAudioFormat format =
            [&] {
                ILStructMediaUnitList* units = ILStructMediaUnitList::Create();
                units->AddMediaUnit(*title.GetStructCut(0)->GetMediaUnit(0));
                LAudioFormat out = Ac3OutputFormat(*units, c.fiveOne, 0);
                // The list is reference counted and not held by a smart pointer. It is released
                // once the format has been returned by value, which does not need the units any
                // more.
                units->Release();
                return out;
            }();
        EXPECT_EQ(format.codec, LAudioFormat::AC_AC3);
        EXPECT_EQ(format.samplingRate, 48000u);
        EXPECT_EQ(format.bitRate, c.bitRate) << c.source;
        EXPECT_EQ(format.channelMask, c.mask);
        EXPECT_EQ(format.channels, c.outputChannels);
    }
    ILStructMediaUnitList* empty = ILStructMediaUnitList::Create();
    // With no unit to take a rate from, the format falls back to 256000.
    EXPECT_EQ(Ac3OutputFormat(*empty, false, 0).bitRate, 256000u) << "no plain unit";
    empty->Release();
}

TEST_F(Ac3FileList, ARunOfCombinableCutsGivesOneFile) {
    ILStructCutList& title = structure.NewTitle();
    Structure::AddCut(title, Movie(u"/media/movie.mpg", 0, 4000), Audio(2, 192000));
    Structure::AddCut(title, Movie(u"/media/movie.mpg", 4000, 8000), Audio(2, 192000));
    // The first two cuts are consecutive pieces of one file and can share a render. This one comes
    // from another file with a 16:9 picture and starts a new run, hence two files made from 2 and
    // 1 units.
    Structure::AddCut(title, Movie(u"/media/wide.mpg", 0, 4000, LVideoFormat::VC_MPEG2_PS, 16, 9), Audio(2, 192000));
    Ac3FileListCreator creator(*reports, abort, Factory(), nullptr);

    const ILAssetItemList main = creator.CreateAc3(true, title, 0, 1, estimate, nullptr);

    ASSERT_EQ(main.items.size(), 2u);
    EXPECT_NE(main.items[0], nullptr);
    EXPECT_NE(main.items[1], nullptr);
    std::lock_guard lock(renders.mutex);
    EXPECT_EQ(renders.unitCounts, (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(renders.outputs[0].bitRate, 192000u);
}

TEST_F(Ac3FileList, ABilingualMultichannelTitleHasEmptyChannelListsAndA51MainList) {
    ILStructCutList& title = TitleOf({Audio(6, 448000), Audio(6, 448000)}, true);
    Ac3FileListCreator creator(*reports, abort, Factory(), nullptr);

    // The numbers before the estimate are the step and the step count: left is 0, main 1 and right
    // 2 of the title's three.
    const ILAssetItemList left = creator.CreateLeftAc3(true, title, 0, 3, estimate, nullptr);
    const ILAssetItemList main = creator.CreateAc3(true, title, 1, 3, estimate, nullptr);
    const ILAssetItemList right = creator.CreateRightAc3(true, title, 2, 3, estimate, nullptr);

    ASSERT_EQ(left.items.size(), 2u);
    ASSERT_EQ(right.items.size(), 2u);
    // A channel list that is not rendered still has one entry per cut, each null, so its size is 2
    // here and not 0.
    EXPECT_EQ(left.items[0], nullptr);
    EXPECT_EQ(right.items[1], nullptr);
    ASSERT_FALSE(main.items.empty());
    std::lock_guard lock(renders.mutex);
    // The test leaves open how many files the two cuts give and just asks for one render per main
    // entry, which proves that the left and right lists started none.
    ASSERT_EQ(renders.outputs.size(), main.items.size()) << "only the main list is rendered";
    EXPECT_EQ(renders.outputs[0].channels, 6u);
    EXPECT_EQ(renders.outputs[0].channelMask, 0x3Fu);
    EXPECT_EQ(renders.outputs[0].bitRate, 448000u);
}

TEST_F(Ac3FileList, ABilingualStereoTitleRendersEachChannelThroughTheOneChannelRender) {
    ILStructCutList& title = TitleOf({Audio(2, 128000)}, true);
    Ac3FileListCreator creator(*reports, abort, Factory(), nullptr);
    ASSERT_EQ(creator.CreateLeftAc3(true, title, 0, 3, estimate, nullptr).items.size(), 1u);
    ASSERT_EQ(creator.CreateRightAc3(true, title, 2, 3, estimate, nullptr).items.size(), 1u);
    std::lock_guard lock(renders.mutex);
    ASSERT_EQ(renders.outputs.size(), 2u);
    // Left selects the first channel with mask 1 and right the second with mask 2. The output
    // still has two channels; what differs from a main list is the mask and the one-channel render
    // asked of the factory.
    EXPECT_EQ(renders.outputs[0].selectedChannelMask, 1u);
    EXPECT_EQ(renders.outputs[1].selectedChannelMask, 2u);
    EXPECT_EQ(renders.outputs[0].channels, 2u);
    EXPECT_EQ(renders.oneChannel, (std::vector<bool>{true, true}));
}

// Covers three ways for a render not to deliver. A failure reported by the render throws and
// passes its error on, a refused start records a project error but returns a list with a null
// entry, and a missing factory throws.
TEST_F(Ac3FileList, AFailedRenderThrowsAndARefusedOneLeavesAnEmptyEntry) {
    ILStructCutList& title = TitleOf({Audio(2, 128000)});
    Ac3FileListCreator creator(*reports, abort, Factory(), nullptr);
    renders.failNext = true;
    EXPECT_THROW(creator.CreateAc3(true, title, 0, 1, estimate, nullptr), ConversionFailedException);
    EXPECT_EQ(notifier->GetResult().GetError(), static_cast<ERROR_CODE>(7));

    // The failure flag cleared itself in the first render, so the refusal is all that affects this
    // second call on the same creator.
    renders.refuseStart = true;
    const ILAssetItemList main = creator.CreateAc3(true, title, 0, 1, estimate, nullptr);
    ASSERT_EQ(main.items.size(), 1u);
    EXPECT_EQ(main.items[0], nullptr);
    EXPECT_EQ(notifier->GetResult().GetError(), ASLAYOUTBUILDER_ERROR_PROJECT);

    Ac3FileListCreator without(*reports, abort, nullptr, nullptr);
    EXPECT_THROW(without.CreateAc3(true, title, 0, 1, estimate, nullptr), ConversionFailedException);
}

// The first title is plain and the second bilingual. With `false`, the preview, both titles get an
// entry in each of the three lists, but just the second title's entries hold files.
TEST_F(Ac3FileList, ThePreviewStageRendersOnlyBilingualTitles) {
    TitleOf({Audio(2, 128000)});
    TitleOf({Audio(2, 128000)}, true);
    AudioTimelineConverter converter(*notifier, *GetAssetItemManager(), *structure.manager, Factory());

    converter.Convert(false, estimate, nullptr);

    ASSERT_EQ(converter.GetMainAc3Lists().size(), 2u);
    ASSERT_EQ(converter.GetLeftAc3Lists().size(), 2u);
    ASSERT_EQ(converter.GetRightAc3Lists().size(), 2u);
    for (const auto* lists : {&converter.GetMainAc3Lists(), &converter.GetLeftAc3Lists(), &converter.GetRightAc3Lists()}) {
        ASSERT_EQ((*lists)[0].items.size(), 1u);
        EXPECT_EQ((*lists)[0].items[0], nullptr) << "the first title is not rendered in a preview";
        ASSERT_EQ((*lists)[1].items.size(), 1u);
        EXPECT_NE((*lists)[1].items[0], nullptr);
    }
    EXPECT_TRUE(converter.GetSlideShowAc3Files().empty());
    // Main, left and right of the bilingual title make three renders; the plain title adds none.
    EXPECT_EQ(renders.started.load(), 3);
    // The full estimate also counts the plain title, so it must be the larger one.
    EXPECT_GT(converter.EstimateTime(), converter.EstimateBilingualTime());
    EXPECT_EQ(converter.EstimateBilingualTime(), 3u) << "one unit of 4 s, at least 1 s, three renders";
}

// The stages and stage percents of the progress results a run sent.
class ProgressLog : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LGenerationResult*>(record);
        // End results are left out, so an empty log means that no progress was sent, not that the
        // run never ended.
        if (result.GetResult() == COMMAND_RESULT_PROGRESS) {
            std::lock_guard lock(m_mutex);
            m_sent.emplace_back(result.GetStage(), result.GetStageProgress());
        }
    }
    // Returns a copy made under the lock, since results may arrive on another thread while the
    // test compares.
    std::vector<std::pair<unsigned, int>> Sent() {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<unsigned, int>> m_sent;
};

void WaitUntil(const std::atomic<int>& count, int value) {
    while (count.load() < value) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A run started before the stage's turn renders at once; what it reports (progress, failure) reaches
// the run's result only in its turn, and a run the stage never takes is stopped and says nothing.
TEST_F(Ac3FileList, AnEarlyRunRendersAtOnceAndReportsOnlyInItsTurn) {
    // Each case pairs how the render behaves with what the stage does about it: it either takes
    // the early run through Convert or stops it through StopEarly.
    enum class Render { Completes, Fails, Waits };
    enum class Then { Taken, Stopped };
    struct Case {
        const char* name;
        Render render;
        Then then;
    } const cases[] = {
        {"completed, taken", Render::Completes, Then::Taken},
        {"failed, taken", Render::Fails, Then::Taken},
        {"still rendering, stopped", Render::Waits, Then::Stopped},
        {"completed, stopped", Render::Completes, Then::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The structure is shared by all cases, so it is emptied first; otherwise the second case
        // would have two titles and the check for a single render would fail.
        structure.manager->ClearStructure();
        TitleOf({Audio(2, 128000)});
        // A fresh log per case starts the counters at 0, which the waits and the final count of 1
        // depend on.
        RenderLog log;
        ProgressLog sent;
        observable.addObserver(&sent);
        notifier = std::make_unique<ConvertNotifier>(observable);
        {
            // The converter lives in an inner block, so it is gone before the observer is removed
            // and before the log it renders into is destroyed.
            AudioTimelineConverter converter(
                *notifier, *GetAssetItemManager(), *structure.manager,
                [&](bool one) { return std::make_unique<ScriptedRender>(log, one); });
            // The behaviour is chosen before StartEarly, because the render reads these flags as
            // it starts.
            log.failNext = c.render == Render::Fails;
            log.holdUntilAbort = c.render == Render::Waits;

            converter.StartEarly(true, estimate, nullptr);
            WaitUntil(log.started, 1);
            // A held render sends no end until it is aborted, so waiting for one here would never
            // finish. For the others the wait makes sure that there really is something held back
            // when the next check finds nothing reported.
            if (c.render != Render::Waits) {
                WaitUntil(log.ended, 1);
            }
            EXPECT_TRUE(sent.Sent().empty()) << "nothing reported before the stage's turn";
            EXPECT_FALSE(notifier->IsFailed());

            if (c.then == Then::Stopped) {
                converter.StopEarly();
            } else if (c.render == Render::Fails) {
                // The failure happened before the stage's turn, yet it is thrown, with the
                // render's own error, only from Convert.
                EXPECT_THROW(converter.Convert(true, estimate, nullptr), ConversionFailedException);
                EXPECT_EQ(notifier->GetResult().GetError(), static_cast<ERROR_CODE>(7));
            } else {
                converter.Convert(true, estimate, nullptr);
                ASSERT_EQ(converter.GetMainAc3Lists().size(), 1u);
                EXPECT_NE(converter.GetMainAc3Lists()[0].items[0], nullptr);
            }
            // Convert takes over the early render instead of starting a second one, and stopping
            // does not start another either.
            EXPECT_EQ(log.started.load(), 1) << "rendered once";
            // The failed case expects the same progress as the completed one, because the scripted
            // render sends its 50 before its end.
            if (c.then == Then::Taken) {
                // The main list is the second of the title's three steps: (100 + 50) / 3.
                EXPECT_EQ(sent.Sent(), (std::vector<std::pair<unsigned, int>>{{2u, 50}}))
                    << "the render's progress, in the stage's turn";
            } else {
                EXPECT_TRUE(sent.Sent().empty());
                EXPECT_FALSE(notifier->IsFailed());
            }
        }
        // The observer is a local of this loop step and must be taken off the shared observable
        // before it goes out of scope.
        observable.removeObserver(&sent);
    }
}

TEST_F(Ac3FileList, AnAbortDuringATitleThrowsAndKeepsTheEarlierTitles) {
    TitleOf({Audio(2, 128000)});
    TitleOf({Audio(2, 128000)});
    AudioTimelineConverter converter(*notifier, *GetAssetItemManager(), *structure.manager, Factory());
    std::thread canceller([&] {
        // Neither title is bilingual, so each needs one render. A count of 2 therefore means that
        // the second title's render has started, and the abort cannot hit the first.
        while (renders.started.load() < 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        converter.Abort();
    });
    // The first title renders (its main list only); the second title's render waits until it is aborted.
    renders.holdFrom = 1;
    // The abort reaches the caller of Convert as a ConversionFailedException, not as a quiet
    // return.
    EXPECT_THROW(converter.Convert(true, estimate, nullptr), ConversionFailedException);
    // The thread refers to the local converter, so it has to end before the converter does.
    canceller.join();
    // The interrupted title leaves no entry at all, while the finished one keeps its file.
    ASSERT_EQ(converter.GetMainAc3Lists().size(), 1u);
    EXPECT_NE(converter.GetMainAc3Lists()[0].items[0], nullptr);
}

// The first two bytes of an AC-3 file are its sync word.
bool StartsWithAc3Sync(const std::shared_ptr<ILAssetItem>& item) {
    // A missing item counts as not being an AC-3 file, so a null entry fails the expectation
    // instead of crashing the test.
    if (!item) {
        return false;
    }
    std::ifstream file(Os::Utf16ToUtf8(item->GetPathName().Text()), std::ios::binary);
    unsigned char sync[2] = {};
    file.read(reinterpret_cast<char*>(sync), 2);
    // The count is checked as well, so a file that cannot be opened or is shorter than two bytes
    // gives false.
    return file.gcount() == 2 && sync[0] == 0x0B && sync[1] == 0x77;
}

TEST_F(Ac3FileList, TheMediaEngineRendersATitleAndSlideShowMusicInMp3) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    const std::u16string movie = LayoutTest::Fixture("dv_ntsc.avi");
    ILStructCutList& title = structure.NewTitle();
    // The same AVI file is registered twice, once for its picture and once for its sound, and the
    // two items form one cut.
    Structure::AddCut(title, GetAssetItemManager()->RegisterVideo(LFile(LString(movie), 0)),
                      GetAssetItemManager()->RegisterAudio(LFile(LString(movie), 0)));
    // Existing albums are removed from the front until none is left, so that index 0 below is
    // certain to be the album made here.
    while (structure.manager->GetStillListCount() > 0) {
        structure.manager->DeleteStillList(0);
    }
    structure.manager->MakeStillList();
    ILStructStillList& album = *structure.manager->GetStillList(0);
    // The album gets a still before its slide show is created, and the music is then added to that
    // slide show.
    album.MakeStructStill(std::dynamic_pointer_cast<ILAssetItemPicture>(
        GetAssetItemManager()->RegisterPicture(LFile(LString(LayoutTest::Fixture("still.png")), 0))));
    album.CreateSlideShow();
    ASSERT_NE(album.GetSlideShow(), nullptr);
    album.GetSlideShow()->AddMusic(std::dynamic_pointer_cast<ILAssetItemAudio>(
        GetAssetItemManager()->RegisterAudio(LFile(LString(LayoutTest::Fixture("tone.mp3")), 0))));
    // No factory is passed, so the converter uses its default render and this test checks files
    // that were really written.
    AudioTimelineConverter converter(*notifier, *GetAssetItemManager(), *structure.manager);

    converter.Convert(true, estimate, nullptr);

    ASSERT_EQ(converter.GetMainAc3Lists().size(), 1u);
    ASSERT_EQ(converter.GetMainAc3Lists()[0].items.size(), 1u);
    EXPECT_TRUE(StartsWithAc3Sync(converter.GetMainAc3Lists()[0].items[0]));
    // A title that is not bilingual still has its left list, with one null entry for its one cut.
    ASSERT_EQ(converter.GetLeftAc3Lists()[0].items.size(), 1u);
    EXPECT_EQ(converter.GetLeftAc3Lists()[0].items[0], nullptr) << "not bilingual";
    ASSERT_EQ(converter.GetSlideShowAc3Files().size(), 1u);
    EXPECT_TRUE(StartsWithAc3Sync(converter.GetSlideShowAc3Files()[0]));
    EXPECT_FALSE(notifier->IsFailed());
}

} // namespace
