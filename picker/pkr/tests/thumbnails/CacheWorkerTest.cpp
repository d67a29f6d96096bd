// The disk cache's worker: the order of its jobs, the bound of the cache-write list, cancelling, and a
// shutdown while a decoder is stuck.
#include "ThumbnailFixture.h"

#include "browser/PKRNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace Velmora {
namespace {

// An item that only counts what the worker asks of it.
class ProbeItem : public PKRViewItem {
public:
    // The item gets a path and the cache but no window. The path names no file the tests need,
    // since the overrides below never open it.
    explicit ProbeItem(PKRDiskCache* cache) : PKRViewItem(u"C:\\probe.jpg", nullptr, HWND(), cache) {}
    uint32_t GetKind() const override { return kPKRFileItemKind; }
    void MakeThumbnail() override { ++thumbnails; }
    void MakeLargeImage() override { ++largeImages; }
    void WriteDiskCache() override { ++writes; }
    bool MakeImage() override { return false; }
    // The counters are atomic because the worker's thread raises them while the test's thread
    // reads them.
    std::atomic<int> thumbnails{0};
    std::atomic<int> largeImages{0};
    std::atomic<int> writes{0};
};

// Keeps the order of the jobs run.
class JobLog : public PKRCacheWorkerObserver {
public:
    // Called as a job starts, not when it ends: the shutdown test sees its entry while the decode
    // is still blocked. The name is copied into a string, but the item is stored as a bare pointer
    // with no reference, for comparison only.
    void OnJobRun(const char16_t* name, PKRViewItem* item) override {
        std::lock_guard<std::mutex> guard(lock);
        runs.emplace_back(name, item);
    }
    // Takes the lock because the tests poll it while the worker may be appending.
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return runs.size();
    }
    std::mutex lock;
    // Guarded by lock while the worker runs. The tests read it directly only once the cache has
    // gone idle.
    std::vector<std::pair<std::u16string, PKRViewItem*>> runs;
};

class CacheWorkerTest : public ThumbnailTest {
protected:
    void SetUp() override {
        ThumbnailTest::SetUp();
        // The base SetUp has to come first, since the cache is built on the fixture's cache root.
        cache = std::make_unique<PKRDiskCache>(CacheRoot().c_str());
        // The observer is handed over as a plain pointer. log is declared before cache, so it also
        // outlives the worker that reports to it.
        cache->Worker().SetObserver(&log);
    }
    void TearDown() override {
        // The cache goes first, letting go of its table's and jobs' references; then the test
        // gives up its own. After the shutdown test the pointer is already empty and this reset
        // does nothing.
        cache.reset();
        for (ProbeItem* item : probes) {
            item->Release();
        }
        ThumbnailTest::TearDown();
    }
    // A registered probe the test holds one reference on.
    ProbeItem* Probe() {
        auto* item = new ProbeItem(cache.get());
        // This is the test's own reference and RegisterItem adds the table's, so an idle probe
        // counts 2 and one with a waiting job counts 3.
        item->AddRef();
        cache->RegisterItem(item);
        probes.push_back(item);
        return item;
    }
    // Holds the named mutex so that the worker stops at the first job it takes (a blocker's).
    void BlockWorker() {
        ASSERT_EQ(PKRGetSourceFileMutex().Wait(Os::kWaitForever), Os::WaitStatus::Signalled);
        cache->QueueMakeThumbnail(Probe()->GetCacheIndex());
        // Waits until the blocker has left the queue. Without this, later requests could still be
        // sorted around it, and the run order would depend on timing. The blocker is the first
        // probe made, probes[0].
        ASSERT_TRUE(WaitFor([&] { return cache->Worker().RequestCount() == 0; }));
    }
    // Must follow every BlockWorker, as the worker stays at the blocker's job until the mutex is
    // released.
    void UnblockWorker() { PKRGetSourceFileMutex().Release(); }
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000) {
        PKRThumbnailSink pump;
        // The test's thread goes on pumping while it waits. A false result means the timeout
        // passed, so callers assert on it.
        return pump.PumpUntil(done, timeoutMs);
    }

    JobLog log;
    std::unique_ptr<PKRDiskCache> cache;
    std::vector<ProbeItem*> probes;
};

TEST_F(CacheWorkerTest, LargeImageRequestsOvertakeThumbnailsAndRequestsOvertakeCacheWrites) {
    BlockWorker();
    ProbeItem* a = Probe();
    ProbeItem* b = Probe();
    ProbeItem* c = Probe();
    ProbeItem* written = Probe();
    // Queued before everything else, yet expected to run last: cache writes wait until the
    // requests are done.
    cache->QueueWriteDiskCache(written->GetCacheIndex());
    cache->QueueMakeThumbnail(a->GetCacheIndex());
    cache->QueueMakeThumbnail(b->GetCacheIndex());
    EXPECT_EQ(c->RequestLargeImage(200, 150), 0);
    EXPECT_EQ(c->RequestLargeImage(200, 150), 1) << "the same size twice queues one job";
    // The three are a, b and c's single large image. The write sits in a list of its own, and the
    // blocker has already been taken.
    EXPECT_EQ(cache->Worker().RequestCount(), 3u);
    EXPECT_TRUE(cache->IsBusy());
    UnblockWorker();
    // Five runs are the blocker and the four jobs queued after it. The count alone is not enough,
    // as a run is logged when it starts; IsBusy tells that the last one has ended.
    ASSERT_TRUE(WaitFor([&] { return log.Count() == 5 && !cache->IsBusy(); }));
    // c was queued after a and b but runs before both, while a and b keep the order they were
    // queued in.
    const std::vector<std::pair<std::u16string, PKRViewItem*>> expected = {
        {u"MkDIB", probes[0]}, {u"MkSecondDIB", c}, {u"MkDIB", a}, {u"MkDIB", b}, {u"WrkDskCas", written}};
    EXPECT_EQ(log.runs, expected);
    EXPECT_EQ(c->largeImages.load(), 1);
    EXPECT_EQ(written->writes.load(), 1);
    EXPECT_TRUE(cache->WaitIdle(10));
}

TEST_F(CacheWorkerTest, TheCacheWriteListNeverExceeds1025AndCancelsAreOneItemsOwn) {
    BlockWorker();
    std::vector<ProbeItem*> written;
    // 1030 writes against a bound of 1025 push out five, written[0] to written[4]. The size is
    // checked after each addition, so it may not go over even for a moment between calls.
    for (int i = 0; i < 1030; ++i) {
        written.push_back(Probe());
        cache->QueueWriteDiskCache(written.back()->GetCacheIndex());
        ASSERT_LE(cache->Worker().CacheWriteCount(), 1025u);
    }
    EXPECT_EQ(cache->Worker().CacheWriteCount(), 1025u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(written[static_cast<size_t>(i)]->GetRefCount(), 2)
            << "the oldest jobs went with their references";
    }
    // The first write that survived: one reference each for the test, the table and the waiting
    // job. The dropped ones above are back to 2.
    EXPECT_EQ(written[5]->GetRefCount(), 3);
    ProbeItem* kept = Probe();
    ProbeItem* cancelled = Probe();
    cache->QueueMakeThumbnail(cancelled->GetCacheIndex());
    cache->QueueMakeThumbnail(kept->GetCacheIndex());
    // Cancelling does not take the job out of the queue. It still appears in the log as a run, but
    // MakeThumbnail is not called for it.
    cache->CancelItemJobs(cancelled->GetCacheIndex());
    cancelled->Prioritize();
    UnblockWorker();
    // Three requests, namely the blocker, the cancelled one and the kept one, and then the 1025
    // writes that stayed in the list.
    ASSERT_TRUE(WaitFor([&] { return log.Count() == 3 + 1025 && !cache->IsBusy(); }));
    EXPECT_EQ(log.runs[1], (std::pair<std::u16string, PKRViewItem*>(u"MkDIB", cancelled)))
        << "moved to the front";
    EXPECT_EQ(log.runs[2], (std::pair<std::u16string, PKRViewItem*>(u"MkDIB", kept)));
    EXPECT_EQ(log.runs[3].first, u"WrkDskCas");
    EXPECT_EQ(cancelled->thumbnails.load(), 0) << "a cancelled job runs as a no-op";
    EXPECT_EQ(kept->thumbnails.load(), 1);
    // Indexes 4 and 5 are the two sides of the bound: the last write dropped and the first one
    // kept.
    EXPECT_EQ(written[4]->writes.load(), 0);
    EXPECT_EQ(written[5]->writes.load(), 1);
    EXPECT_EQ(written.back()->writes.load(), 1);
}

TEST_F(CacheWorkerTest, AShutdownLeavesAStuckDecoderBehindAndFreesEveryJob) {
    // A named pipe nobody writes to: opening it to read its first bytes blocks the decode.
    const std::string stuck = cRoot + "/stuck.jpg";
    ASSERT_EQ(::mkfifo(stuck.c_str(), 0600), 0);
    PKRThumbnailSink sink;
    // A real file item, not a probe, since the decode has to open the pipe to get stuck.
    PKRFileViewItem* item = MakeFileItem(u"C:\\stuck.jpg", sink.Window(), cache.get());
    item->AddRef();
    cache->RegisterItem(item);
    cache->QueueMakeThumbnail(item->GetCacheIndex());
    // The log entry is made as the job starts, so a count of 1 means the worker has taken the
    // decode and the jobs queued next must wait behind it.
    ASSERT_TRUE(WaitFor([&] { return log.Count() == 1; }));
    std::vector<ProbeItem*> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(Probe());
        cache->QueueMakeThumbnail(queued.back()->GetCacheIndex());
        cache->QueueWriteDiskCache(queued.back()->GetCacheIndex());
    }
    // A steady clock, so a change of the system time cannot spoil the measurement.
    const auto start = std::chrono::steady_clock::now();
    // This is the shutdown under test: destroying the cache must not wait for the blocked open,
    // and must drop the six queued jobs without running them.
    cache.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3)) << "the stuck decode was given up";
    for (ProbeItem* probe : queued) {
        EXPECT_EQ(probe->GetRefCount(), 1) << "every job and the table let go";
        EXPECT_EQ(probe->thumbnails.load(), 0);
        EXPECT_EQ(probe->writes.load(), 0);
    }
    // Only the test's reference is left, so the abandoned decode does not keep the item alive.
    EXPECT_EQ(item->GetRefCount(), 1);
    EXPECT_EQ(item->GetImage(), nullptr) << "the abandoned decode's result is dropped";
    // The pipe's writer lets the abandoned loader read its end and finish on its own.
    const int writer = ::open(stuck.c_str(), O_WRONLY | O_NONBLOCK);
    // A non-blocking open for writing fails when nobody has the pipe open for reading, so a
    // negative value is accepted here. If it succeeds, closing it gives the blocked reader its end
    // of file.
    if (writer >= 0) {
        ::close(writer);
    }
    // The index named a slot in the cache's table, and that cache is gone.
    item->SetCacheIndex(-1);
    item->Release();
}

} // namespace
} // namespace Velmora
