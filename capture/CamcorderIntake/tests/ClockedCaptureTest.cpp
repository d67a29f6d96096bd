// The rules that count time, on a clock the test steps by hand: the progress timer leaves paused
// time out, "MaxRecordingTime" ends an automatic capture five minutes after the set time, and a DV
// scan abort waits 15 s for a camcorder that never answers. With the scan parts' busy flag over a
// scripted cassette interface.
#include "CamcorderFixture.h"

#include "CaptureControllers.h"
#include "TapeScan.h"

#include "COM/Unknown.h"
#include "CaptureLibrary/CaptureInterfaces.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "OsDoubles/TestClock.h"
#include "Utility/LVideoTime.h"

#include <atomic>
#include <thread>

namespace Velmora::CamcorderTest {
namespace {

// A clock stepped by hand that counts the looks taken at the time it was last moved to, so that a
// test knows when a waiting thread has seen it.
class WatchedClock final : public Os::TestClock {
public:
    uint64_t NowMilliseconds() override {
        const uint64_t now = m_now.load();
        if (now >= m_mark.load()) {
            ++m_looks;
        }
        return now;
    }
    void Advance(uint64_t milliseconds) {
        const uint64_t next = m_now.load() + milliseconds;
        // A look that read the old time is not counted.
        m_mark = next;
        m_looks = 0;
        m_now = next;
    }
    // Waits until the clock was looked at `count` times since it was last moved.
    bool Looked(int count) const {
        return Eventually([&] { return m_looks.load() >= count; });
    }

private:
    std::atomic<uint64_t> m_now{1000000};
    std::atomic<uint64_t> m_mark{0};
    std::atomic<int> m_looks{0};
};

// Keeps the elapsed times a progress timer reports.
class ElapsedLog final : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        std::lock_guard hold(m_lock);
        m_values.push_back(*static_cast<uint32_t*>(record));
        m_changed.notify_all();
    }
    // The `count`th elapsed time (from 1), or UINT32_MAX when it did not come.
    uint32_t Await(size_t count) {
        std::unique_lock hold(m_lock);
        if (!m_changed.wait_for(hold, kPatience, [&] { return m_values.size() >= count; })) {
            return UINT32_MAX;
        }
        return m_values[count - 1];
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<uint32_t> m_values;
};

TEST(CamcorderClock, TheProgressTimerLeavesPausedTimeOut) {
    WatchedClock clock;
    ClockInstalled installed(clock);
    ElapsedLog log;
    CamcorderIntakeWaitableTimer timer(1000, &log);
    timer.StartTimer();
    // Its start and the due time of its first period.
    ASSERT_TRUE(clock.Looked(2));
    clock.Advance(1000);
    EXPECT_EQ(log.Await(1), 1000u);
    timer.PauseTimer(true);
    // The next period ends (one look) and the timer takes the time it begins to wait (another).
    clock.Advance(0);
    ASSERT_TRUE(clock.Looked(2)) << "the timer waits for its next period";
    clock.Advance(1000);
    ASSERT_TRUE(clock.Looked(2)) << "the timer is held";
    clock.Advance(60000);
    timer.PauseTimer(false);
    EXPECT_EQ(log.Await(2), 2000u) << "the minute held is not counted";
    timer.StopTimer();
}

void SaveGeneralNumber(const char16_t* name, unsigned long value) {
    LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\General")).Save(LString(name), value);
}

class ClockedCaptureTest : public CamcorderFixture {
protected:
    template <class Match> size_t Count(Match match) const {
        size_t found = 0;
        for (const Seen& seen : m_recorder.All()) {
            found += match(seen) ? 1 : 0;
        }
        return found;
    }
    std::string KindsText() const {
        std::string text;
        for (const Seen& seen : m_recorder.All()) {
            text += std::to_string(seen.kind) + "/" + std::to_string(seen.error) + " ";
        }
        return text;
    }
};

TEST_F(ClockedCaptureTest, MaxRecordingTimeEndsAnAutomaticCaptureFiveMinutesLater) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    SaveGeneralNumber(u"MaxRecordingTime", 1);
    Use(SimCamUnit(Persona::Dv).Mode(3).Recording(30, "2026-05-01 10:00:00"));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
    manager.SetCaptureOptions(2);
    ASSERT_TRUE(manager.StartTapeScan());
    ASSERT_TRUE(m_recorder.WaitFor(13));
    ASSERT_GT(manager.GetScannedDuration(), 0) << "the limit is checked at each progress report";

    Os::SteppedTestClock clock;
    ClockInstalled installed(clock);
    ASSERT_TRUE(manager.StartAutoCapture());
    // The capture rewinds first and waits up to 3 s for a rewinding state the unit skips.
    ASSERT_TRUE(AdvanceUntil(clock, m_recorder, [](const Seen& seen) { return seen.kind == 15; }))
        << KindsText();
    // Moves the clock on by `step` until the next progress report comes (a move while the timer
    // reports counts only with the next one); the report's elapsed time.
    auto report = [&](uint64_t step) {
        auto isProgress = [](const Seen& seen) { return seen.kind == 19; };
        const size_t before = Count(isProgress);
        for (int attempt = 0; attempt < 100; ++attempt) {
            clock.Advance(step);
            step = 1000;
            if (m_recorder.WaitUntil(isProgress, before + 1, std::chrono::milliseconds(500))) {
                uint32_t elapsed = 0;
                for (const Seen& seen : m_recorder.All()) {
                    elapsed = seen.kind == 19 ? seen.elapsed : elapsed;
                }
                return elapsed;
            }
        }
        return uint32_t{0};
    };
    constexpr uint32_t kLimit = (1 + 5) * 60000;
    const uint32_t first = report(1000);
    ASSERT_GT(first, 0u) << KindsText();
    uint32_t elapsed = report(kLimit - 3000 - first);
    EXPECT_LT(elapsed, kLimit);
    while (elapsed != 0 && elapsed < kLimit) {
        EXPECT_EQ(Count([](const Seen& seen) { return seen.kind == 18; }), 0u) << "stopped at " << elapsed;
        elapsed = report(1000);
    }
    ASSERT_TRUE(m_recorder.WaitFor(18));
    int32_t error = -1;
    int pastTheLimit = 0;
    for (const Seen& seen : m_recorder.All()) {
        if (seen.kind == 19) {
            pastTheLimit += seen.elapsed >= kLimit ? 1 : 0;
        } else if (seen.kind == 18) {
            error = seen.error;
            break;
        }
    }
    EXPECT_EQ(error, 0) << "a time limit is no fault";
    EXPECT_EQ(pastTheLimit, 1) << "it stopped at the first report past the limit";
}

// One recording the scripted cassette lists: its tape positions and duration.
class ScriptedRecording final : public CUnknown, public IMediaRecInfo {
public:
    ScriptedRecording(DWORD start, DWORD end, DWORD durationMs)
        : CUnknown(u"scripted recording", nullptr), m_start(start), m_end(end), m_duration(durationMs) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IMediaRecInfo) {
            return GetInterface(static_cast<IMediaRecInfo*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }
    HRESULT GetRecID(DWORD* id) override {
        *id = 0;
        return S_OK;
    }
    HRESULT GetRecPoint(DWORD* start, DWORD* end) override {
        *start = m_start;
        *end = m_end;
        return S_OK;
    }
    HRESULT GetRecTime(WORD*, WORD*, WORD*, WORD*, WORD*, WORD*, WORD*) override { return E_FAIL; }
    HRESULT GetRecDuration(DWORD* durationMs) override {
        *durationMs = m_duration;
        return S_OK;
    }
    HRESULT GetRecTitle(LPOLESTR* title) override {
        *title = nullptr;
        return S_OK;
    }

private:
    DWORD m_start, m_end, m_duration;
};

// A camcorder's cassette interface as a test scripts it: each ReadMIC answers the next scripted
// result; the recordings it lists last the scripted milliseconds; a scan started is never answered,
// nor is its abort.
class ScriptedCassette final : public IBasicDevice, public IMediaInformation {
public:
    explicit ScriptedCassette(bool informs = true, std::vector<HRESULT> reads = {})
        : m_informs(informs), m_reads(std::move(reads)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IBasicDevice || iid == IID_IUnknown) {
            *object = static_cast<IBasicDevice*>(this);
            return S_OK;
        }
        if (iid == IID_IMediaInformation && m_informs) {
            *object = static_cast<IMediaInformation*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT RegisterNotifyWindow(HWND, DWORD*) override { return E_NOTIMPL; }
    HRESULT UnregisterNotify(DWORD) override { return E_NOTIMPL; }

    HRESULT GetTapeID(ULONGLONG*) override { return E_FAIL; }
    HRESULT GetLastRecID(DWORD*) override { return E_FAIL; }
    HRESULT ReadMIC() override {
        const size_t at = m_readCount++;
        return at < m_reads.size() ? m_reads[at] : S_OK;
    }
    HRESULT GetCassetteLabel(LPOLESTR* label) override {
        *label = nullptr;
        return S_OK;
    }
    HRESULT IsCleaningTape(BOOL* cleaning) override {
        *cleaning = FALSE;
        return S_OK;
    }
    HRESULT GetRecInfoCount(LONG* count) override {
        *count = static_cast<LONG>(m_durations.size());
        return S_OK;
    }
    HRESULT GetRecInfo(LONG count, IMediaRecInfo** infos, LONG* fetched) override {
        *fetched = 0;
        for (LONG i = 0; i < count && i < static_cast<LONG>(m_durations.size()); ++i, ++*fetched) {
            const DWORD start = 1000u * static_cast<DWORD>(i);
            auto* recording = new ScriptedRecording(start, start + 900, m_durations[static_cast<size_t>(i)]);
            recording->NonDelegatingQueryInterface(IID_IMediaRecInfo, reinterpret_cast<void**>(&infos[i]));
        }
        return S_OK;
    }
    HRESULT ScanTape(DWORD bits) override {
        m_scanBits.push_back(bits);
        return S_OK;
    }
    HRESULT ScanAbort() override {
        ++m_aborts;
        return S_OK;
    }

    std::vector<DWORD> m_durations; // of the listed recordings
    std::vector<DWORD> m_scanBits;
    std::atomic<int> m_aborts{0};
    size_t m_readCount = 0;

private:
    bool m_informs;
    std::vector<HRESULT> m_reads;
};

// A DV or HDV scan's total: the recordings the camcorder lists, and one ten-frame allowance each by
// the video system (60000 + 30000 ms on NTSC: 90668).
TEST(CamcorderScanParts, ADvScanTotalsTheListedRecordingsAndAnAllowanceEach) {
    struct Case {
        std::vector<DWORD> durations;
        int32_t videoSystem;
        uint32_t total;
    };
    const Case cases[] = {
        {{60000, 30000}, 1, 90668},
        {{60000, 30000}, 2, 90800},
        {{}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.durations.size() << " recordings, system " << c.videoSystem);
        ScriptedCassette cassette;
        cassette.m_durations = c.durations;
        DvVideoDeviceTapeScan scan(cassette);
        RecordingList list;
        list.Reset(c.videoSystem);
        list.blankTape = true;
        scan.Fill(list);
        ASSERT_EQ(list.entries.size(), c.durations.size());
        list.AddAllowance(ScanAllowance(c.videoSystem));
        EXPECT_EQ(list.totalDuration, c.total);
        EXPECT_FALSE(list.blankTape) << "a DV scan tells no blank tape";
    }
}

TEST(CamcorderScanParts, AMicroMvScanThatFailsToStartLeavesThePartIdle) {
    struct Case {
        const char* what;
        bool informs;
        std::vector<HRESULT> reads;
    };
    const Case cases[] = {
        {"the cassette memory cannot be read", true, {E_FAIL}},
        {"no cassette interface", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedCassette cassette(c.informs, c.reads);
        MmvVideoDeviceTapeScan scan(cassette);
        EXPECT_FALSE(scan.StartScan(true, false));
        EXPECT_FALSE(scan.IsBusy());
        if (c.informs) {
            EXPECT_TRUE(scan.StartScan(true, false)) << "a second try reads the memory";
            EXPECT_TRUE(scan.IsBusy());
            EXPECT_FALSE(scan.StartScan(true, false)) << "one scan at a time";
            EXPECT_EQ(cassette.m_readCount, 2u);
        }
    }
}

TEST(CamcorderScanParts, ADvScanAbortWaitsFifteenSecondsForASilentCamcorder) {
    WatchedClock clock;
    ClockInstalled installed(clock);
    ScriptedCassette cassette;
    DvVideoDeviceTapeScan scan(cassette);
    ASSERT_TRUE(scan.StartScan(false, true));
    EXPECT_FALSE(scan.StartScan(true, false)) << "one scan at a time";
    EXPECT_EQ(cassette.m_scanBits, std::vector<DWORD>{22u + 0x20u}) << "the second start asked nothing";
    std::atomic<bool> returned{false};
    std::thread aborting([&] {
        scan.AbortScan();
        returned = true;
    });
    ASSERT_TRUE(Eventually([&] { return cassette.m_aborts.load() == 1; }));
    // The wait took its due time and looked again.
    clock.Advance(0);
    ASSERT_TRUE(clock.Looked(3));
    clock.Advance(14999);
    ASSERT_TRUE(clock.Looked(2));
    EXPECT_FALSE(returned.load()) << "still waiting just before 15 s";
    clock.Advance(1);
    EXPECT_TRUE(Eventually([&] { return returned.load(); }));
    aborting.join();
    EXPECT_FALSE(scan.IsBusy());
    EXPECT_TRUE(scan.StartScan(true, false)) << "idle again";
    EXPECT_EQ(cassette.m_scanBits.back(), 5u);
}

// Through the manager: the abort of a DV scan whose camcorder never answers returns after 15 s on
// the clock, and the next scan may start.
TEST_F(ClockedCaptureTest, AbortingTheScanOfASilentDvUnitReturnsAfterFifteenSeconds) {
    Use(SimCamUnit(Persona::Dv).Mode(3).SilentScan().Recording(600));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    ASSERT_TRUE(manager.StartTapeScan());
    Os::SteppedTestClock clock;
    ClockInstalled installed(clock);
    std::atomic<bool> returned{false};
    std::thread aborting([&] {
        manager.AbortTapeScan();
        returned = true;
    });
    ASSERT_TRUE(Eventually([&] { return !Calls("ScanAbort").empty(); }));
    int seconds = 0;
    while (!returned.load() && seconds < 40) {
        clock.Advance(1000);
        ++seconds;
        Eventually([&] { return returned.load(); }, std::chrono::milliseconds(100));
    }
    aborting.join();
    EXPECT_TRUE(returned.load());
    EXPECT_GE(seconds, 15);
    EXPECT_LE(seconds, 20) << "moves before the wait took its due time do not count";
    EXPECT_EQ(Count([](const Seen& seen) { return seen.kind == 13 || seen.kind == 14; }), 0u);
    EXPECT_TRUE(manager.StartTapeScan()) << "the scan part is idle again";
}

TEST(CamcorderScanParts, ADvScanAbortEndsWhenTheScanEnds) {
    ScriptedCassette cassette;
    DvVideoDeviceTapeScan scan(cassette);
    ASSERT_TRUE(scan.StartScan(true, false));
    std::thread answering([&] {
        Eventually([&] { return cassette.m_aborts.load() == 1; });
        scan.EndScan();
    });
    const auto before = std::chrono::steady_clock::now();
    scan.AbortScan();
    answering.join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(scan.IsBusy());
}

} // namespace
} // namespace Velmora::CamcorderTest
