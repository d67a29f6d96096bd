// Samples, allocators, the output queue and the reference clock.
#include "FilterDoubles/ComPtr.h"
#include "FilterGraph/Allocator.h"
#include "FilterGraph/OutputQueue.h"
#include "FilterGraph/ReferenceClock.h"
#include "OsDoubles/TestClock.h"
#include "os/Win32Handles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// Drives a sample pool, a delivery queue and a clock through their interfaces and checks the
// result codes and the order of effects. Allocator only sets the pool's properties, so a test must
// commit the pool before drawing from it. SampleOf draws a sample and stamps it with a length, the
// queue passes it on, and RecordingPin turns that length into text that the test compares. Helper
// threads make the calls that are expected to block, while the test thread frees a sample or
// decommits the pool to end the wait. The clock test replaces the time source, so time moves only
// when the test moves it.
ComPtr<IMemAllocator> Allocator(LONG count, LONG size, LONG align = 1) {
    ComPtr<IMemAllocator> allocator(CMemAllocator::Create());
    ALLOCATOR_PROPERTIES wanted{count, size, align, 0};
    ALLOCATOR_PROPERTIES actual{};
    EXPECT_EQ(allocator->SetProperties(&wanted, &actual), S_OK);
    return allocator;
}

// A pool of one sample makes the second GetBuffer return the one just released, so any state left
// from its first use would show.
TEST(MediaSample, TimesAndFlagsReadBackAsSetAndClearWhenTheSampleComesBack) {
    ComPtr<IMemAllocator> allocator = Allocator(1, 100);
    ASSERT_EQ(allocator->Commit(), S_OK);
    IMediaSample* sample = nullptr;
    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    EXPECT_EQ(sample->GetTime(&start, &stop), VFW_E_SAMPLE_TIME_NOT_SET);
    REFERENCE_TIME from = 5;
    EXPECT_EQ(sample->SetTime(&from, nullptr), S_OK);
    // A start without a stop still counts as success: the stop reads as start + 1, so 5 gives 6.
    EXPECT_EQ(sample->GetTime(&start, &stop), VFW_S_NO_STOP_TIME);
    EXPECT_EQ(stop, 6);
    REFERENCE_TIME to = 9;
    sample->SetTime(&from, &to);
    EXPECT_EQ(sample->GetTime(&start, &stop), S_OK);
    EXPECT_EQ(stop, 9);
    EXPECT_EQ(sample->SetActualDataLength(101), VFW_E_BUFFER_OVERFLOW);
    EXPECT_EQ(sample->SetActualDataLength(100), S_OK);
    sample->SetSyncPoint(TRUE);
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(sample->GetMediaType(&type), S_FALSE);
    // Without this release the next GetBuffer, which has no AM_GBF_NOWAIT, would wait forever for
    // the only sample.
    sample->Release();

    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK) << "the one sample came back";
    EXPECT_EQ(sample->IsSyncPoint(), S_FALSE);
    EXPECT_EQ(sample->GetTime(&start, &stop), VFW_E_SAMPLE_TIME_NOT_SET);
    EXPECT_EQ(sample->GetActualDataLength(), 0);
    sample->Release();
    allocator->Decommit();
}

TEST(MemAllocator, GetBufferWaitsForAFreeSampleAndFailsOnceDecommitted) {
    ComPtr<IMemAllocator> allocator = Allocator(1, 64, 16);
    ALLOCATOR_PROPERTIES properties{};
    allocator->GetProperties(&properties);
    EXPECT_EQ(properties.cbBuffer, 64);
    IMediaSample* sample = nullptr;
    EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
    ASSERT_EQ(allocator->Commit(), S_OK);
    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
    IMediaSample* second = nullptr;
    // This thread holds the only sample, so a call without AM_GBF_NOWAIT would block it for good;
    // with the flag the empty pool answers at once.
    EXPECT_EQ(allocator->GetBuffer(&second, nullptr, nullptr, AM_GBF_NOWAIT), VFW_E_TIMEOUT);
    ALLOCATOR_PROPERTIES wanted{2, 64, 1, 0};
    EXPECT_EQ(allocator->SetProperties(&wanted, &properties), VFW_E_ALREADY_COMMITTED);

    // The thread gives back the sample it got, because the pool has just one and the next
    // GetBuffer on the test thread needs it.
    auto waiter = std::async(std::launch::async, [&] {
        IMediaSample* got = nullptr;
        const HRESULT hr = allocator->GetBuffer(&got, nullptr, nullptr, 0);
        if (got != nullptr) {
            got->Release();
        }
        return hr;
    });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    sample->Release();
    EXPECT_EQ(waiter.get(), S_OK);

    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    auto refused = std::async(std::launch::async, [&] {
        IMediaSample* got = nullptr;
        return allocator->GetBuffer(&got, nullptr, nullptr, 0);
    });
    EXPECT_EQ(refused.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Decommit ends the wait even though the sample is still held here, so the blocked call fails
    // instead of waiting for a release.
    ASSERT_EQ(allocator->Decommit(), S_OK);
    EXPECT_EQ(refused.get(), VFW_E_NOT_COMMITTED);
    // Decommitting is not enough to change the properties: the sample still held blocks the
    // change, and the same call succeeds once it is released.
    EXPECT_EQ(allocator->SetProperties(&wanted, &properties), VFW_E_BUFFERS_OUTSTANDING);
    sample->Release();
    EXPECT_EQ(allocator->SetProperties(&wanted, &properties), S_OK);
}

// A downstream pin that records what reaches it, and on which thread.
class RecordingPin final : public IPin, public IMemInputPin {
public:
    // Both bases derive from IUnknown, so a request for IID_IUnknown goes through the IPin side
    // and gives the same pointer each time, as COM identity requires.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IPin) {
            *object = static_cast<IPin*>(this);
        } else if (iid == IID_IMemInputPin) {
            *object = static_cast<IMemInputPin*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // The count is kept but reaching zero deletes nothing, since the tests hold the pin as a local
    // variable that must outlive the queue using it.
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override { return --m_count; }

    HRESULT Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Disconnect() override { return E_NOTIMPL; }
    HRESULT ConnectedTo(IPin**) override { return E_NOTIMPL; }
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT QueryPinInfo(PIN_INFO*) override { return E_NOTIMPL; }
    HRESULT QueryDirection(PIN_DIRECTION* direction) override {
        *direction = PINDIR_INPUT;
        return S_OK;
    }
    HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT QueryAccept(const AM_MEDIA_TYPE*) override { return S_OK; }
    HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
    HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    HRESULT EndOfStream() override { return Note("eos"); }
    HRESULT BeginFlush() override { return Note("begin"); }
    HRESULT EndFlush() override { return Note("end"); }
    // Only the start goes into the record: NewSegment(40, 80, 1.0) is noted as "segment 40".
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME, double) override {
        return Note("segment " + std::to_string(start));
    }

    HRESULT GetAllocator(IMemAllocator**) override { return E_NOTIMPL; }
    HRESULT NotifyAllocator(IMemAllocator*, BOOL) override { return S_OK; }
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    // A single sample is recorded as a batch of one, so both ways of delivery leave the same kind
    // of entry and give the same answer.
    HRESULT Receive(IMediaSample* sample) override {
        LONG processed = 0;
        return ReceiveMultiple(&sample, 1, &processed);
    }
    // The data length identifies a sample, so lengths 1 and 2 in one call become "samples 1 2". No
    // reference is taken, and the whole batch is reported as processed whatever m_answer says.
    HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override {
        std::string batch = "samples";
        for (LONG i = 0; i < count; ++i) {
            batch += " " + std::to_string(samples[i]->GetActualDataLength());
        }
        Note(batch);
        *processed = count;
        return m_answer;
    }
    HRESULT ReceiveCanBlock() override { return m_canBlock; }

    // Calls can arrive on the queue's thread while the test reads the record, so the entry and the
    // thread's id are stored under one lock.
    HRESULT Note(const std::string& what) {
        std::lock_guard lock(m_mutex);
        m_seen.push_back(what);
        m_threads.insert(std::this_thread::get_id());
        return S_OK;
    }
    std::vector<std::string> Seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    // Also false when nothing has arrived yet, because the set of threads is then empty.
    bool SeenOnlyOn(std::thread::id id) {
        std::lock_guard lock(m_mutex);
        return m_threads.size() == 1 && *m_threads.begin() == id;
    }

    // Read during delivery without the lock, so change it only while the queue is idle.
    HRESULT m_answer = S_OK;
    HRESULT m_canBlock = S_OK;

private:
    std::atomic<uint32_t> m_count{1};
    std::mutex m_mutex;
    std::vector<std::string> m_seen;
    std::set<std::thread::id> m_threads;
};

// The caller owns the one reference returned; the tests hand it to COutputQueue::Receive and do
// not release it themselves. The call blocks while the pool is empty, and the length must fit the
// buffer size.
IMediaSample* SampleOf(IMemAllocator* allocator, LONG length) {
    IMediaSample* sample = nullptr;
    EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    sample->SetActualDataLength(length);
    return sample;
}

// Polls up to 5000 times with a 1 ms sleep, then asks once more, so a queue that turns idle during
// the last sleep still counts.
bool WaitUntil(COutputQueue& queue) {
    for (int i = 0; i < 5000 && !queue.IsIdle(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return queue.IsIdle();
}

TEST(OutputQueue, DeliversInOrderOnItsThreadAndKeepsTheFirstFailure) {
    RecordingPin pin;
    ComPtr<IMemAllocator> allocator = Allocator(8, 16);
    allocator->Commit();
    HRESULT hr = S_OK;
    {
        // Automatic choice is on, so the pin's ReceiveCanBlock answer of S_OK selects a queue with
        // its own thread. Batches are exactly two samples: 1 and 2 travel together, and 3 is held
        // until EOS pushes it out. The enclosing scope destroys the queue before the record and
        // the pool get their final check.
        COutputQueue queue(&pin, &hr, TRUE, TRUE, 2, TRUE);
        ASSERT_EQ(hr, S_OK);
        EXPECT_TRUE(queue.IsQueued());
        queue.NewSegment(40, 80, 1.0);
        EXPECT_EQ(queue.Receive(SampleOf(allocator.get(), 1)), S_OK);
        EXPECT_EQ(queue.Receive(SampleOf(allocator.get(), 2)), S_OK);
        EXPECT_EQ(queue.Receive(SampleOf(allocator.get(), 3)), S_OK);
        queue.EOS();
        ASSERT_TRUE(WaitUntil(queue));
        EXPECT_EQ(pin.Seen(), (std::vector<std::string>{"segment 40", "samples 1 2", "samples 3", "eos"}));
        EXPECT_FALSE(pin.SeenOnlyOn(std::this_thread::get_id()));

        pin.m_answer = S_FALSE;
        EXPECT_EQ(queue.Receive(SampleOf(allocator.get(), 4)), S_OK);
        // One sample does not fill a batch of two, so without this call sample 4 would stay in the
        // queue and the pin's S_FALSE would not come back.
        queue.SendAnyway();
        ASSERT_TRUE(WaitUntil(queue));
        // The refused sample 5 never reaches the pin, yet its reference is still released, as the
        // final count of the pool shows.
        EXPECT_EQ(queue.Receive(SampleOf(allocator.get(), 5)), S_FALSE) << "the downstream answer is kept";
        queue.BeginFlush();
        queue.EndFlush();
        pin.m_answer = S_OK;
        EXPECT_EQ(queue.Receive(SampleOf(allocator.get(), 6)), S_OK) << "a flush clears it";
        queue.SendAnyway();
        ASSERT_TRUE(WaitUntil(queue));
    }
    const std::vector<std::string> seen = pin.Seen();
    // Four entries come from the first part, then "samples 4", "begin", "end" and "samples 6".
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[4], "samples 4");
    EXPECT_EQ(seen[5], "begin");
    EXPECT_EQ(seen[6], "end");
    EXPECT_EQ(seen[7], "samples 6");
    ALLOCATOR_PROPERTIES properties{};
    allocator->GetProperties(&properties);
    // Holding all the buffers at once proves none is still out. AM_GBF_NOWAIT makes a lost sample
    // fail the check rather than hang, and its entry stays null, which the release loop skips.
    std::vector<IMediaSample*> back(static_cast<size_t>(properties.cBuffers));
    for (IMediaSample*& sample : back) {
        EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT), S_OK)
            << "every sample came back";
    }
    for (IMediaSample* sample : back) {
        if (sample != nullptr) {
            sample->Release();
        }
    }
    allocator->Decommit();
}

TEST(OutputQueue, DeliversAtOnceWhenTheDownstreamPinNeverWaits) {
    RecordingPin pin;
    // Must be set before the queue is built, since the constructor's default arguments let the
    // pin's answer decide whether a thread is used.
    pin.m_canBlock = S_FALSE;
    ComPtr<IMemAllocator> allocator = Allocator(2, 16);
    allocator->Commit();
    HRESULT hr = S_OK;
    COutputQueue queue(&pin, &hr);
    EXPECT_FALSE(queue.IsQueued());
    EXPECT_EQ(queue.Receive(SampleOf(allocator.get(), 7)), S_OK);
    queue.EOS();
    // No wait is needed here: delivery happens inside Receive and EOS, on the calling thread.
    EXPECT_EQ(pin.Seen(), (std::vector<std::string>{"samples 7", "eos"}));
    EXPECT_TRUE(pin.SeenOnlyOn(std::this_thread::get_id()));
}

class SteppedClock final : public Os::TestClock {
public:
    uint64_t NowMilliseconds() override { return m_now.load(); }
    // Atomic because the advises are signalled while the test thread is blocked in a wait, so
    // another thread reads the time.
    std::atomic<uint64_t> m_now{1000};
};

TEST(ReferenceClock, AdvisesFireWhenTheClockReachesThem) {
    SteppedClock testClock;
    // Installed before the clock is created and removed only after the inner scope has released
    // it, so the clock does not outlive its time source.
    Os::SetTestClock(&testClock);
    {
        HRESULT hr = S_OK;
        CUnknown* made = CSystemClock::CreateInstance(nullptr, &hr);
        // A new CUnknown starts with no references. This one keeps the object alive across the
        // query, after which the ComPtr's own reference takes over.
        made->NonDelegatingAddRef();
        ComPtr<IReferenceClock> clock;
        made->NonDelegatingQueryInterface(IID_IReferenceClock, clock.OutVoid());
        made->NonDelegatingRelease();
        REFERENCE_TIME now = 0;
        ASSERT_EQ(clock->GetTime(&now), S_OK);
        EXPECT_EQ(now, 1000 * MILLISECONDS);

        // Both events reset themselves, so each successful wait uses up one signal and a later
        // wait needs a new one.
        HANDLE once = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HANDLE periodic = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        DWORD_PTR onceCookie = 0;
        DWORD_PTR periodicCookie = 0;
        // Due at base plus offset, 1000 + 500 = 1500 ms, so the step to 1100 fires only the
        // periodic advise, whose first time is 1000 + 100.
        ASSERT_EQ(clock->AdviseTime(now, 500 * MILLISECONDS, reinterpret_cast<HEVENT>(once), &onceCookie),
                  S_OK);
        ASSERT_EQ(clock->AdvisePeriodic(now + 100 * MILLISECONDS, 100 * MILLISECONDS,
                                        reinterpret_cast<HSEMAPHORE>(periodic), &periodicCookie),
                  S_OK);
        EXPECT_EQ(WaitForSingleObject(once, 30), WAIT_TIMEOUT);
        testClock.m_now = 1100;
        EXPECT_EQ(WaitForSingleObject(periodic, 5000), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(once, 30), WAIT_TIMEOUT);
        testClock.m_now = 1500;
        EXPECT_EQ(WaitForSingleObject(once, 5000), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(periodic, 5000), WAIT_OBJECT_0);
        EXPECT_EQ(clock->Unadvise(onceCookie), S_FALSE) << "a single advise ends when it fires";
        EXPECT_EQ(clock->Unadvise(periodicCookie), S_OK);
        // Far beyond many further periods, so a periodic advise that survived Unadvise would
        // signal here.
        testClock.m_now = 1000000;
        EXPECT_EQ(WaitForSingleObject(periodic, 30), WAIT_TIMEOUT);
        testClock.m_now = 10;
        REFERENCE_TIME later = 0;
        clock->GetTime(&later);
        EXPECT_EQ(later, 1000000 * MILLISECONDS) << "the clock never runs backwards";
        EXPECT_EQ(clock->AdviseTime(0, 0, 0, &onceCookie), E_INVALIDARG);
        // The events are closed only after the single advise has fired and the periodic one is
        // cancelled, so no pending advise refers to a closed handle.
        CloseHandle(once);
        CloseHandle(periodic);
    }
    Os::SetTestClock(nullptr);
}

} // namespace
} // namespace Velmora
