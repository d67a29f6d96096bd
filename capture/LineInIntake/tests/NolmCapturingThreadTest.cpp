// The media-platform recording thread against a platform of its own: the core's bags, a tuner and a
// recorder that do nothing but keep the thread's converter callback, so that a test raises the
// platform's events through that callback itself and writes the recording and its bookmark side file
// as the record graph would leave them.
#include "NolmCapturingThread.h"
#include "ReportLog.h"

#include "BookmarkFixture/BookmarkFile.h"
#include "MediaFixtures/FixturePath.h"
#include "OsDoubles/TestClock.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"

#include "COM/ModuleLoader.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

void Anchor() {}

// The tuner converter: every call succeeds.
class TunerDouble final : public NolmMulti<INolmConverter, INolmTvTuner> {
public:
    TunerDouble() : NolmMulti(IID_INolmConverter, IID_INolmTvTuner) {}
    HRESULT SetConverterCsManager(REFIID, IUnknown*) override { return S_OK; }
    HRESULT SetConverterSource(REFIID, INolmMedia*) override { return S_OK; }
    HRESULT SetConverterDestination(REFIID, INolmMedia*) override { return S_OK; }
    HRESULT SetConverterCallback(INolmConverterCallback*) override { return S_OK; }
    HRESULT OpenConverter(LONG) override { return S_OK; }
    HRESULT CloseConverter() override { return S_OK; }
    HRESULT Initialize(LONG) override { return S_OK; }
    HRESULT Uninitialize(LONG) override { return S_OK; }
    HRESULT SetChannel(REFIID, IUnknown*) override { return S_OK; }
    HRESULT GetChannel(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetAvailableAudioFunction(LONG*, LONG**) override { return E_NOTIMPL; }
    HRESULT GetAudioFunction(LONG*) override { return E_NOTIMPL; }
    HRESULT SetAudioFunction(LONG) override { return S_OK; }
};

// The recorder converter: plays and stops, keeping the callback it was given for the test.
class RecorderDouble final : public NolmMulti<INolmConverter, INolmPlayer, INolmOutput> {
public:
    explicit RecorderDouble(std::atomic<INolmConverterCallback*>& callback)
        : NolmMulti(IID_INolmConverter, IID_INolmPlayer, IID_INolmOutput), m_callback(callback) {}
    HRESULT SetConverterCsManager(REFIID, IUnknown*) override { return S_OK; }
    HRESULT SetConverterSource(REFIID, INolmMedia*) override { return S_OK; }
    HRESULT SetConverterDestination(REFIID, INolmMedia*) override { return S_OK; }
    HRESULT SetConverterCallback(INolmConverterCallback* callback) override {
        m_callback = callback;
        return S_OK;
    }
    HRESULT OpenConverter(LONG) override { return S_OK; }
    HRESULT CloseConverter() override { return S_OK; }
    HRESULT Play() override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT SetParam(REFIID, INolmMedia*) override { return S_OK; }

private:
    std::atomic<INolmConverterCallback*>& m_callback;
};

// The platform: the core's bags; the tuner for a destination without a kind, the recorder for a file.
class PlatformDouble final : public NolmUnknown<INolmCsManager> {
public:
    explicit PlatformDouble(NolmRef<INolmManager> core) : NolmMulti(IID_INolmManager), m_core(std::move(core)) {}
    HRESULT Initialize(LONG, LONG, LONG, LONG) override { return S_OK; }
    HRESULT GetConverter(REFIID, INolmMedia*, REFIID, INolmMedia* destination, REFIID iid,
                         void** converter) override {
        VARIANT kind;
        VariantInit(&kind);
        destination->GetProperty(NOLM_PROPERTY_MEDIA_KIND, &kind);
        NolmRef<INolmConverter> made;
        if (kind.vt == VT_EMPTY) {
            made = NolmRef<INolmConverter>(new TunerDouble());
        } else if (kind.lVal == NOLM_MEDIA_FILE) {
            made = NolmRef<INolmConverter>(new RecorderDouble(callback));
        }
        VariantClear(&kind);
        return made ? NolmHand(made.Get(), iid, converter) : E_FAIL;
    }
    HRESULT CreateMedia(LONG kind, REFIID iid, void** media) override { return m_core->CreateMedia(kind, iid, media); }
    HRESULT FindClasses(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetObject(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT Unused8() override { return E_NOTIMPL; }
    HRESULT Unused9() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT CreateAudioRenderer(REFIID, INolmMedia*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT Unused12() override { return E_NOTIMPL; }
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT CreateObject(LONG kind, REFIID iid, void** object) override { return m_core->CreateObject(kind, iid, object); }
    HRESULT CreatePictureObject(REFIID, void**) override { return E_NOTIMPL; }

    // The recording thread's callback, once the recorder was given it.
    std::atomic<INolmConverterCallback*> callback{nullptr};

private:
    NolmRef<INolmManager> m_core;
};

class NolmCapturingThreadTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(TestSupport::MakeScratchFolder("nolm-thread"));
        NolmRef<INolmManager> core;
        ASSERT_TRUE(SUCCEEDED(CreateInstanceBesideModule(reinterpret_cast<const void*>(&Anchor), NOLM_CORE_LIBRARY,
                                                         CLSID_NolmManager, nullptr, 1, IID_INolmManager,
                                                         core.Out())));
        ASSERT_TRUE(SUCCEEDED(core->Initialize(0, 4, 0, 0)));
        platform_ = NolmRef<PlatformDouble>(new PlatformDouble(std::move(core)));
        observable_.addObserver(&reports_);
        Os::SetTestClock(&clock_);
        // The captured file's hand-over and the chapter pictures on NTSC's frame grid.
        system_ = LVideoTime::GetVideoSystem();
        LVideoTime::SetVideoSystem(VS_NTSC);
    }
    void TearDown() override {
        if (block_) {
            block_->stop.Set();
            block_->done.Wait(10000);
        }
        Os::SetTestClock(nullptr);
        LVideoTime::SetVideoSystem(system_);
    }

    NolmRef<INolmMedia> Bag() {
        NolmRef<INolmMedia> bag;
        EXPECT_TRUE(SUCCEEDED(platform_->CreateMedia(1, IID_INolmMedia, bag.Out())));
        return bag;
    }
    // A two-minute recording into `recording` (a copy of the 50-s TV stream fixture), running once
    // its first progress came and the recorder holds the callback.
    void Record(const fs::path& recording) {
        fs::copy_file(MediaFixtures::FixturePath("cue_tv_50s.mpg"), recording, fs::copy_options::overwrite_existing);
        block_ = std::make_shared<NolmRecordingBlock>();
        LFile file(LString(Os::Utf8ToUtf16(recording.string()).c_str()), 0);
        file.SetFileRemovedAfterDestroy(true);
        block_->file.Set(file);
        NolmRecordingInputs inputs{NolmRef<INolmManager>::Share(platform_.Get()), u"Tuner A", Bag(), HWND(), Bag(), 2};
        ASSERT_TRUE(NolmCapturingThread::Start(std::make_unique<NolmCapturingThread>(std::move(inputs), observable_, block_)));
        ASSERT_EQ(reports_.WaitFor(2).error, 0);
        reports_.WaitFor(5);
        ASSERT_NE(platform_->callback.load(), nullptr);
    }
    void Event(int32_t code, int32_t flag) {
        VARIANT empty;
        VariantInit(&empty);
        platform_->callback.load()->OnConverterEvent(nullptr, code, flag, empty);
    }
    // Ends the recording as its device does, and waits for the thread's end.
    void Stop() {
        block_->stop.Set();
        ASSERT_EQ(block_->done.Wait(20000), Os::WaitStatus::Signalled);
    }
    // The statuses after the recording started, progress left out.
    std::vector<std::pair<int32_t, int32_t>> Ending() {
        std::vector<std::pair<int32_t, int32_t>> ending;
        for (const Report& report : reports_.Reports()) {
            if (report.status != 2 && report.status != 5) {
                ending.emplace_back(report.status, report.error);
            }
        }
        return ending;
    }

    fs::path folder_;
    NolmRef<PlatformDouble> platform_;
    AnalogDeviceManagerObservable observable_{nullptr};
    ReportLog reports_;
    Os::SteppedTestClock clock_;
    std::shared_ptr<NolmRecordingBlock> block_;
    VIDEO_SYSTEM system_ = VS_NTSC;
};

TEST_F(NolmCapturingThreadTest, ThePlatformsEventsEndOrAbortTheRecordingOrChangeNothing) {
    struct Case {
        const char* name;
        int32_t code;
        int32_t flag;
        std::vector<std::pair<int32_t, int32_t>> ending;
        bool fileKept;
    };
    const Case cases[] = {
        {"stopped by the platform", NOLM_EVENT_STOPPED, 0, {{4, 413006}, {3, 413006}}, true},
        {"the tuner went away", NOLM_EVENT_DEVICE_GONE, 0, {{4, 413006}, {3, 413006}}, true},
        {"aborted", NOLM_EVENT_ABORTED, 1, {{3, 413003}}, false},
        {"an abort notice without its flag", NOLM_EVENT_ABORTED, 0, {{4, 0}}, true},
        {"a platform error", NOLM_EVENT_ERROR, 0, {{3, 413009}, {4, 0}}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.Clear();
        platform_->callback = nullptr;
        const fs::path recording = folder_ / ("Rlq00000" + std::to_string(++n) + ".mpg");
        ASSERT_NO_FATAL_FAILURE(Record(recording));
        Event(c.code, c.flag);
        const bool goesOn = c.ending.back() == std::make_pair(4, 0);
        if (goesOn) {
            // The recording goes on (a progress report more) until it is asked to stop.
            const size_t before = reports_.Reports().size();
            clock_.Advance(1000);
            ASSERT_TRUE(reports_.WaitUntil([&](const std::vector<Report>& reports) {
                return reports.size() > before && reports.back().status == 5;
            }));
        }
        Stop();
        EXPECT_EQ(Ending(), c.ending);
        LVideoSource source;
        EXPECT_EQ(HandOverCapturedFile(block_->file.Get(), source), c.fileKept ? 0 : 413005);
        block_->file.Forget();
        block_.reset();
    }
}

TEST_F(NolmCapturingThreadTest, TheCommercialsOfTheBookmarkSideFileBecomeChapterPointsBeforeItGoes) {
    // The record graph's marker filter found a 15-s commercial 20 s into the 50-s recording.
    const fs::path recording = folder_ / "Rlq000001.mpg";
    const fs::path bookmarks = folder_ / "Rlq000001.nlbm";
    ASSERT_NO_FATAL_FAILURE(Record(recording));
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(bookmarks.string(), 50000, {{20054, 35054}}));
    Stop();
    EXPECT_EQ(Ending(), (std::vector<std::pair<int32_t, int32_t>>{{4, 0}}));
    EXPECT_FALSE(fs::exists(bookmarks)) << "read, then removed";
    // Each at the picture whose start is nearest.
    std::vector<long long> pictures;
    for (const int64_t point : block_->chapters.Get()) {
        pictures.push_back(ChapterPicture(point).GetFrameIndex());
    }
    EXPECT_EQ(pictures, (std::vector<long long>{601, 1051}));
}

} // namespace
} // namespace Velmora
