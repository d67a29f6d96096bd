// COutputQueue: an output pin's queue of samples and stream calls for the downstream input pin,
// delivered in order on a thread of its own (or at once, when the downstream pin never waits).
#pragma once

#include "FilterGraph/FilterGraphExport.h"
#include "FilterGraph/Interfaces.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {

// Samples handed to Receive keep their order with the end of stream and new segments queued between
// them. The first failure of the downstream Receive is kept: from then on samples are released
// unsent and Receive answers that result (S_FALSE included) until BeginFlush or Reset. EndFlush
// returns only when nothing more is delivered from before the flush. Samples of one batch (up to
// `batchSize`) go out in one ReceiveMultiple. The queue holds a reference to `inputPin`.
class FILTERGRAPH_API COutputQueue {
public:
    static constexpr LONG DEFAULTCACHE = 10;

    // `automatic`: queue only when the downstream pin's ReceiveCanBlock says it may wait, else
    // `queue` decides. `batchExact`: a batch waits until it is full (or a stream call or SendAnyway).
    COutputQueue(IPin* inputPin, HRESULT* hr, BOOL automatic = TRUE, BOOL queue = TRUE, LONG batchSize = 1,
                 BOOL batchExact = FALSE, LONG listSize = DEFAULTCACHE, DWORD priority = 0,
                 bool flushingOpt = false);
    COutputQueue(const COutputQueue&) = delete;
    COutputQueue& operator=(const COutputQueue&) = delete;
    // Delivers nothing more; samples still queued are released.
    ~COutputQueue();

    // Takes the sample's reference (released after delivery, or unsent).
    HRESULT Receive(IMediaSample* sample);
    HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed);
    void EOS();
    void NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    // Drops what is queued and passes BeginFlush downstream at once.
    void BeginFlush();
    // Passes EndFlush downstream once the queue is idle, and clears the kept failure.
    void EndFlush();
    // Sends a partial batch now.
    void SendAnyway();
    // Drops what is queued and clears the kept failure.
    void Reset();
    BOOL IsIdle();
    BOOL IsQueued() const { return m_bQueue; }

private:
    enum class Kind { Sample, EndOfStream, NewSegment, SendAnyway };
    struct Item {
        Kind kind;
        IMediaSample* sample;
        REFERENCE_TIME start;
        REFERENCE_TIME stop;
        double rate;
    };

    void ThreadProc();
    // Sends the batch (on whichever thread delivers), keeping the first failure.
    void DeliverBatch(std::vector<IMediaSample*>& batch);
    void Deliver(const Item& item, std::vector<IMediaSample*>& batch);
    void FreeQueued();

    IPin* m_pPin;
    IMemInputPin* m_pInputPin = nullptr;
    BOOL m_bQueue;
    LONG m_lBatchSize;
    BOOL m_bBatchExact;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    std::vector<IMediaSample*> m_direct; // the batch of the unqueued form
    HRESULT m_hr = S_OK;
    bool m_bFlushing = false;
    bool m_bTerminate = false;
    bool m_bBusy = false; // the thread holds items it took from the queue
    std::thread m_thread;
};

} // namespace Velmora
