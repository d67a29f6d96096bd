// The contents downloader: a queue of items, one worker that plays each item from its media server
// into a ring of three slots, and the output that empties the ring: the writer into a work file, or
// the analyzer (FetchAnalyzerOutput) into one work file per part.
#include "ItemFetcher/CreateItemFetcher.h"
#include "ItemFetcher/LContentsDownloadCommandResult.h"

#include "FetchAnalyzerOutput.h"
#include "FetchParts.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileWriter.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "QelThread/QelObservable.h"
#include "Utility/BilingualShare.h"
#include "Utility/LContentsDownloadContext.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSource.h"
#include "kovouppc/VwcFilmRoll.h"
#include "kovouppc/VwcLocalPlayback.h"
#include "os/Clock.h"
#include "kovouppc/VwcPasswordSetting.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {

namespace {
// A media server's film roll of one item: its entries until the roll is complete. Every wait also
// ends on an abort or a failure of the item, and after 30 seconds.
class FetchFilmRoll final : public VwcFilmRoll {
public:
    explicit FetchFilmRoll(FetchControl& control) : m_control(control) {}
    FetchFilmRoll(const FetchFilmRoll&) = delete;
    FetchFilmRoll& operator=(const FetchFilmRoll&) = delete;
    // No callback comes once the subscription has ended.
    ~FetchFilmRoll() override { Unsubscribe(); }

    // True once the roll at `url` came complete.
    bool Read(const LContentsDownloadContext& item) {
        if (!FetchSetPasswords(item, *this)) {
            return false;
        }
        {
            // Cleared before Subscribe, because entries may arrive on the roll's thread before
            // that call returns.
            std::lock_guard lock(m_control.mutex);
            m_done = false;
            m_complete = false;
            m_entries.clear();
        }
        if (SetIndexFileURL(item.GetFilmRoll().GetString()) != VWC_OK) {
            return false;
        }
        int32_t status = VWC_E_ROLL_BUSY;
        // Only a busy server is asked again, at once and up to five times; any other status ends
        // the loop.
        for (int call = 0; call < kFetchRollCalls && status == VWC_E_ROLL_BUSY; ++call) {
            status = Subscribe(&FetchFilmRoll::OnEntry, this);
        }
        if (status != VWC_OK) {
            return false;
        }
        const uint64_t start = Os::MonotonicMilliseconds();
        std::unique_lock lock(m_control.mutex);
        for (;;) {
            // The condition is shared with the ring and the queue, so a wake-up may have nothing
            // to do with the roll; each pass checks the flags and the time anew.
            if (m_done || m_control.abort || m_control.skip) {
                break;
            }
            const uint64_t waited = Os::MonotonicMilliseconds() - start;
            if (waited >= kFetchRollWaitMs) {
                break; // a roll that never ends
            }
            // On a test clock the time moves by hand: look again often.
            const uint64_t slice =
                Os::IsClockSourceInstalled() ? kFetchRollLookMs : kFetchRollWaitMs - waited;
            m_control.changed.wait_for(lock, std::chrono::milliseconds(slice));
        }
        // A timeout or an abort leaves m_done false, and a roll that ended with an error leaves
        // m_complete false.
        return m_done && m_complete;
    }
    // The entries of a complete roll.
    std::vector<AudioModeChange> Entries() const {
        std::lock_guard lock(m_control.mutex);
        if (!m_complete) {
            throw ArrayIndexOutOfBoundsException("FilmRollInformer::GetFilmRoll");
        }
        return m_entries;
    }

private:
    static void OnEntry(void* context, const vwcFilmRollInfo* info, int32_t status) {
        try {
            auto* roll = static_cast<FetchFilmRoll*>(context);
            std::lock_guard lock(roll->m_control.mutex);
            // An entry is stored and the wait goes on; any other status ends the roll, and only
            // VWC_FILMROLL_COMPLETE makes its entries usable.
            if (status == VWC_FILMROLL_ENTRY) {
                int hours = 0;
                int minutes = 0;
                int seconds = 0;
                int milliseconds = 0;
                uint64_t time = 0;
                if (std::sscanf(info->time.c_str(), "%2d:%2d:%2d.%3d", &hours, &minutes, &seconds,
                                &milliseconds) == 4) {
                    // "01:02:03.450" gives ((1 * 60 + 2) * 60 + 3) * 1000 + 450 = 3723450 ms. A
                    // text that does not yield all four numbers keeps the time 0, and its entry is
                    // still stored.
                    time =
                        ((static_cast<uint64_t>(hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
                }
                roll->m_entries.push_back(AudioModeChange{time, info->audioMode});
                return;
            }
            roll->m_complete = status == VWC_FILMROLL_COMPLETE;
            roll->m_done = true;
            roll->m_control.changed.notify_all();
        } catch (...) {
            // Nothing may leave the roll's thread.
        }
    }

    FetchControl& m_control;
    // Under the control's lock.
    bool m_done = true;
    bool m_complete = false;
    std::vector<AudioModeChange> m_entries;
};

// Whether the item's film roll makes it bilingual.
bool FetchIsBilingual(const LContentsDownloadContext& item, FetchControl& control) {
    FetchFilmRoll roll(control);
    // Entries throws for an incomplete roll, so it is reached only after Read returned true. A
    // missing roll, no duration or no entries all mean not bilingual.
    if (!roll.Read(item) || item.GetDuration() == 0) {
        return false;
    }
    const std::vector<AudioModeChange> entries = roll.Entries();
    return !entries.empty() && BilingualShare(entries, item.GetDuration()) >= BilingualThreshold();
}

// Writes the stream as it comes into one work file, which becomes the item's movie.
class FetchFileWriter final : public FetchOutput {
public:
    // Keeps a reference to the item, which the worker owns until Download has returned and this
    // writer is gone.
    FetchFileWriter(const LContentsDownloadContext& context, FetchRing& ring, FetchObservable& observable,
                    FetchControl& control)
        : m_context(context), m_ring(ring), m_observable(observable), m_control(control) {}
    ~FetchFileWriter() override { WaitUntilDone(); }

    int Start() override {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::exception&) {
            // A thread that cannot be started is an ordinary start failure of this item; the
            // worker goes on with the queue.
            return kFetchNoOutput;
        }
        return 0;
    }
    void WaitUntilDone() override {
        // Pump waits here and the destructor waits again; after the first join the thread is no
        // longer joinable and the second call returns at once.
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    void Run() {
        try {
            Write();
        } catch (...) {
            // An exception leaving a thread's function would end the process, so the report, which
            // runs observers, is guarded as well.
            try {
                m_observable.Failed(kFetchException);
            } catch (...) {
                // An observer that throws again is not heard.
            }
        }
    }
    void Write() {
        // Every return before AddSource lets the last copy of this file go, which deletes the
        // partial work file.
        LFile file;
        if (!FetchMakeWorkFile(file)) {
            m_observable.Failed(kFetchNoName);
            return;
        }
        LFileWriter writer;
        if (!writer.Open(file)) {
            m_observable.Failed(kFetchNoOpen);
            return;
        }
        FetchRing::Block block;
        // Take returns false after an abort, a failure or a failed read. The writer then leaves
        // without a movie, and the report is up to the download thread.
        while (m_ring.Take(block) && !m_control.IsAborted()) {
            if (block.length == 0) {
                // The empty block marks the stream's end. The file is closed before a movie is
                // made of it, so that its data is written out first.
                writer.Close();
                LVideoSource source(m_context.GetTitle(), file, m_context.GetRecordingDate(), false);
                source.SetCreateNewFolder(true);
                source.SetConversionState(
                    LMpegConversionState(LMpegConversionState::CONVERSION_QUICK_NEEDED));
                if (m_context.HasFilmRoll()) {
                    // Runs on the writer's thread while Pump waits for the output, so a slow film
                    // roll delays the item's completion, by up to the roll's 30 seconds of
                    // waiting.
                    source.SetBilingual(FetchIsBilingual(m_context, m_control));
                }
                m_observable.AddSource(source);
                return;
            }
            if (!writer.Write(block.data, block.length)) {
                // This sets skip, so the download thread's next Acquire returns null and it stops
                // reading.
                m_observable.Failed(kFetchNoWrite);
                return;
            }
        }
    }

    const LContentsDownloadContext& m_context;
    FetchRing& m_ring;
    FetchObservable& m_observable;
    FetchControl& m_control;
    std::thread m_thread;
};

// One mutex, in m_control, guards the queue, the flags, the ring's indexes and the playback
// pointer. The worker reads from the server while the output's own thread empties the ring; both
// report through m_observable.
class ItemFetcher final : public ILItemFetcher {
public:
    ItemFetcher() : m_observable(m_control) {
        // Started in the body, once every member is built, because Run uses them at once.
        m_worker = std::thread([this] { Run(); });
    }
    ~ItemFetcher() override {
        // First the running item is stopped, then quit ends the idle worker. The join comes before
        // the members go, as the worker uses them to its last step.
        CancelAll();
        {
            std::lock_guard lock(m_control.mutex);
            m_control.quit = true;
            m_control.changed.notify_all();
        }
        m_worker.join();
    }

    void AddObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_observable.removeObserver(observer); }

    bool AddDownload(const LContentsDownloadContext& context) override {
        std::unique_lock lock(m_control.mutex);
        m_addAllowed.wait(lock, [&] { return !m_cancelling; });
        auto* copy = new (std::nothrow) LContentsDownloadContext(context);
        if (copy == nullptr) {
            return false;
        }
        m_control.queue.emplace_back(copy);
        m_control.changed.notify_all();
        return true;
    }

    // Calls run one at a time; a second caller waits for the first. It must not be called from
    // within an observer's notification, since it would wait for the very item that this
    // notification holds up.
    void CancelAll() override {
        std::unique_lock lock(m_control.mutex);
        m_addAllowed.wait(lock, [&] { return !m_cancelling; });
        m_cancelling = true;
        m_control.queue.clear();
        // Set under the same lock that empties the queue. The worker takes an item and clears idle
        // in one locked step, so an item is either still queued here or seen as running.
        m_control.abort = true;
        if (m_control.playing != nullptr) {
            // Called with the lock held, so the playback cannot be withdrawn and destroyed
            // meanwhile.
            m_control.playing->ReadCancel();
        }
        m_control.changed.notify_all();
        m_control.changed.wait(lock, [&] { return m_control.idle; });
        // Only after the worker is idle: cleared sooner, the running item could miss the abort.
        // The next item must start without it.
        m_control.abort = false;
        m_cancelling = false;
        m_addAllowed.notify_all();
    }

    bool WaitForIdle(unsigned long milliseconds) override {
        std::unique_lock lock(m_control.mutex);
        // Both tests are needed, because between two items the worker is briefly idle with work
        // still queued.
        m_control.changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [&] { return m_control.idle && m_control.queue.empty(); });
        return true;
    }

    void Release() override { delete this; }

private:
    // Ends the running item on every path, so that CancelAll and Release never wait for a worker
    // that died.
    struct FetchItemEnd {
        FetchControl& control;
        // Also runs when Download throws. Declared after the item in Run, it is destroyed before
        // it, and by then the item's last report has been made.
        ~FetchItemEnd() {
            std::lock_guard lock(control.mutex);
            control.idle = true;
            control.playing = nullptr;
            control.changed.notify_all();
        }
    };

    // The running item's playback for CancelAll, given up before the playback stops and goes.
    struct FetchPlaying {
        FetchPlaying(FetchControl& control, VwcLocalPlayback& playback)
            : m_control(control), m_playback(playback) {
            std::lock_guard lock(m_control.mutex);
            m_control.playing = &m_playback;
        }
        FetchPlaying(const FetchPlaying&) = delete;
        FetchPlaying& operator=(const FetchPlaying&) = delete;
        ~FetchPlaying() {
            {
                std::lock_guard lock(m_control.mutex);
                // Withdrawn under the lock first, so that CancelAll cannot reach a playback that
                // is stopping. Stop itself runs outside the lock.
                m_control.playing = nullptr;
            }
            m_playback.Stop();
        }
        FetchControl& m_control;
        VwcLocalPlayback& m_playback;
    };

    void Run() {
        for (;;) {
            std::unique_ptr<LContentsDownloadContext> item;
            {
                std::unique_lock lock(m_control.mutex);
                m_control.changed.wait(lock, [&] { return m_control.quit || !m_control.queue.empty(); });
                // Quit is tested first, so the worker ends even with items queued.
                if (m_control.quit) {
                    return;
                }
                item = std::move(m_control.queue.front());
                m_control.queue.pop_front();
                // A failure belongs to one item only, so the next starts with skip cleared. The
                // abort flag is left to CancelAll.
                m_control.skip = false;
                m_control.idle = false;
            }
            FetchItemEnd end{m_control};
            try {
                Download(*item);
            } catch (...) {
                // The worker ends; what is still queued stays unreported.
                try {
                    m_observable.Failed(kFetchException);
                } catch (...) {
                    // An observer that throws again is not heard.
                }
                return;
            }
        }
    }

    // Sets the playback up for the item; false when the server's player refused it.
    static bool Prepare(VwcLocalPlayback& playback, const LContentsDownloadContext& item) {
        // The passwords are set before the address and before playing starts. Each step runs only
        // when the one before it succeeded.
        if (!FetchSetPasswords(item, playback)) {
            return false;
        }
        return playback.SetURL(item.GetURL().GetString()) == VWC_OK && playback.Play() == VWC_OK;
    }

    void Download(const LContentsDownloadContext& item) {
        m_observable.Started(item.GetTitle());
        VwcLocalPlayback playback;
        if (!Prepare(playback, item)) {
            // Stopped by hand here, since FetchPlaying, which otherwise does it, does not exist
            // yet.
            playback.Stop();
            m_observable.Failed(kFetchRefused);
            return;
        }
        // The order of these locals matters. They go in reverse: the output first, which waits for
        // its thread, then the ring that thread reads, then the playback is withdrawn and stopped,
        // and last destroyed.
        FetchPlaying playing(m_control, playback);
        FetchRing ring(m_control);
        std::unique_ptr<FetchOutput> output;
        int started = kFetchNoOutput;
        if (item.IsAnalysisNeeded()) {
            try {
                output.reset(new (std::nothrow) FetchAnalyzerOutput(ring, m_observable, m_control));
            } catch (const InstantiationException&) {
                // No analyzer to be had: it cannot start, and the queue goes on.
                started = kFetchAnalyzerFailed;
            }
        } else {
            output.reset(new (std::nothrow) FetchFileWriter(item, ring, m_observable, m_control));
        }
        // A null output leaves `started` at its earlier value: 470003 when no analyzer could be
        // made, 7 when memory ran out.
        if (output != nullptr) {
            started = output->Start();
        }
        if (started != 0) {
            output.reset();
            m_observable.Failed(started);
            return;
        }
        Pump(playback, item, ring, *output);
    }

    // Reads the server's stream slot by slot into the ring until it ends, fails or is stopped. On
    // each way out the output is waited for before the final report, so no movie is added after
    // it.
    void Pump(VwcLocalPlayback& playback, const LContentsDownloadContext& item, FetchRing& ring,
              FetchOutput& output) {
        const uint64_t size = item.GetApproximateSize();
        uint64_t total = 0;
        uint8_t* slot = ring.Acquire();
        for (;;) {
            if (slot == nullptr) {
                // Reset wakes a consumer still waiting for a block, without which WaitUntilDone
                // could hang.
                ring.Reset();
                output.WaitUntilDone();
                // With skip set the failure has been reported already, and a second final report
                // is held back.
                if (!m_control.IsSkipped()) {
                    m_observable.Aborted();
                }
                return;
            }
            uint32_t count = 0;
            const int32_t status = playback.Read(slot, kFetchSlotBytes, &count, kFetchReadSeconds);
            // CancelAll's ReadCancel also ends up here, so the abort flag decides between aborted
            // and failed. If the output failed first, Failed stays silent.
            if (status != VWC_OK) {
                ring.Reset();
                output.WaitUntilDone();
                if (m_control.IsAborted()) {
                    m_observable.Aborted();
                } else {
                    m_observable.Failed(kFetchReadFailed);
                }
                return;
            }
            // An empty read is committed too: its length of 0 tells the output that the stream is
            // complete.
            ring.Commit(count);
            if (count == 0) {
                // The output may still be writing, closing the file or reading the film roll;
                // completion is reported only after that.
                output.WaitUntilDone();
                m_observable.Completed();
                return;
            }
            if (size != 0) {
                total += count;
                // For a size of 15400960 bytes one full slot of 1540096 gives 10. The size is
                // approximate, so the value passed can exceed 100; an unknown size of 0 gives no
                // progress.
                m_observable.Progress(static_cast<int>(total * 100 / size));
            }
            slot = ring.Acquire();
        }
    }

    // Declared before the observable, which keeps a reference to it.
    FetchControl m_control;
    FetchObservable m_observable;
    // CancelAll holds new items back while it runs.
    std::condition_variable m_addAllowed;
    // Under the control's lock; true from the start of CancelAll until the worker is idle.
    bool m_cancelling = false;
    std::thread m_worker;
};

} // namespace

ILItemFetcher* CreateItemFetcher() {
    // Null when there is no memory for it. The caller ends its life with Release, as the
    // interface's destructor is protected.
    return new (std::nothrow) ItemFetcher();
}

} // namespace Velmora
