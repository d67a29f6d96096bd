// The output queue and its delivery thread.
#include "FilterGraph/OutputQueue.h"

namespace Velmora {

// Passes samples and stream events to a downstream pin in batches, either on the caller's thread
// or through a queue emptied by a worker thread. Both routes end in Deliver and DeliverBatch; the
// direct one collects samples in m_direct, the worker in a batch local to ThreadProc. m_mutex
// guards the queue, the flags and m_hr, the sticky result that stops further delivery until
// EndFlush or Reset clears it.
COutputQueue::COutputQueue(IPin* inputPin, HRESULT* hr, BOOL automatic, BOOL queue, LONG batchSize,
                           BOOL batchExact, LONG, DWORD, bool)
    : m_pPin(inputPin), m_bQueue(queue), m_lBatchSize(batchSize < 1 ? 1 : batchSize),
      m_bBatchExact(batchExact) {
    if (inputPin == nullptr) {
        if (hr != nullptr) {
            *hr = E_POINTER;
        }
        return;
    }
    m_pPin->AddRef();
    if (FAILED(m_pPin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_pInputPin)))) {
        m_pInputPin = nullptr;
        if (hr != nullptr) {
            *hr = VFW_E_NO_TRANSPORT;
        }
        return;
    }
    // Automatic mode overrides the queue argument: a worker is used only if the pin answers S_OK,
    // meaning Receive may block.
    if (automatic) {
        m_bQueue = m_pInputPin->ReceiveCanBlock() == S_OK;
    }
    // Started last, because the worker uses the pins and settings stored above.
    if (m_bQueue) {
        m_thread = std::thread([this] { ThreadProc(); });
    }
}

COutputQueue::~COutputQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_bTerminate = true;
    }
    m_changed.notify_all();
    // The worker must be gone before the queue is freed and the pins released, as it uses both.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    FreeQueued();
    for (IMediaSample* sample : m_direct) {
        sample->Release();
    }
    if (m_pInputPin != nullptr) {
        m_pInputPin->Release();
    }
    if (m_pPin != nullptr) {
        m_pPin->Release();
    }
}

void COutputQueue::FreeQueued() {
    std::deque<Item> dropped;
    {
        std::lock_guard lock(m_mutex);
        // Swapped out so that the releases run without the mutex held. Queued events are discarded
        // along with the samples.
        dropped.swap(m_items);
    }
    for (const Item& item : dropped) {
        if (item.kind == Kind::Sample) {
            item.sample->Release();
        }
    }
}

// Consumes the batch in either case: sent if m_hr is S_OK, otherwise just released. The mutex is
// not held during the downstream call, which may block.
void COutputQueue::DeliverBatch(std::vector<IMediaSample*>& batch) {
    if (batch.empty()) {
        return;
    }
    HRESULT failure;
    {
        std::lock_guard lock(m_mutex);
        failure = m_hr;
    }
    if (failure == S_OK) {
        LONG processed = 0;
        const HRESULT hr =
            m_pInputPin->ReceiveMultiple(batch.data(), static_cast<LONG>(batch.size()), &processed);
        std::lock_guard lock(m_mutex);
        // Only the first result other than S_OK is kept, and S_FALSE counts as one.
        if (hr != S_OK && m_hr == S_OK && !m_bFlushing) {
            m_hr = hr;
        }
    }
    for (IMediaSample* sample : batch) {
        sample->Release();
    }
    batch.clear();
}

void COutputQueue::Deliver(const Item& item, std::vector<IMediaSample*>& batch) {
    switch (item.kind) {
    case Kind::Sample:
        batch.push_back(item.sample);
        if (static_cast<LONG>(batch.size()) >= m_lBatchSize) {
            DeliverBatch(batch);
        }
        break;
    // This and the following events push out a partial batch first, so samples stay ahead of what
    // was queued after them.
    case Kind::SendAnyway:
        DeliverBatch(batch);
        break;
    case Kind::EndOfStream:
        DeliverBatch(batch);
        m_pPin->EndOfStream();
        break;
    case Kind::NewSegment:
        DeliverBatch(batch);
        m_pPin->NewSegment(item.start, item.stop, item.rate);
        break;
    }
}

void COutputQueue::ThreadProc() {
    std::vector<IMediaSample*> batch;
    std::unique_lock lock(m_mutex);
    while (!m_bTerminate) {
        if (!m_items.empty()) {
            const Item item = m_items.front();
            m_items.pop_front();
            // Set under the same lock as the pop, so that EndFlush and IsIdle never take an item
            // in flight for an empty, idle queue.
            m_bBusy = true;
            lock.unlock();
            Deliver(item, batch);
            lock.lock();
            continue;
        }
        // An inexact batch goes out as soon as the queue runs dry; a flush drops an exact one.
        if (!batch.empty() && (!m_bBatchExact || m_bFlushing)) {
            lock.unlock();
            DeliverBatch(batch);
            lock.lock();
            continue;
        }
        // A held partial batch counts as busy. With exact batches of 3, seven samples go out as 3
        // and 3, and the seventh keeps the queue busy until more samples, an event or a flush
        // arrives.
        m_bBusy = !batch.empty();
        m_changed.notify_all();
        // The flush condition wakes the worker to drop a held exact batch; without it EndFlush
        // would wait on m_bBusy indefinitely.
        m_changed.wait(lock,
                       [&] { return m_bTerminate || !m_items.empty() || (m_bFlushing && !batch.empty()); });
    }
    lock.unlock();
    // On termination a partial batch is released, not delivered.
    for (IMediaSample* sample : batch) {
        sample->Release();
    }
}

HRESULT COutputQueue::Receive(IMediaSample* sample) {
    LONG processed = 0;
    return ReceiveMultiple(&sample, 1, &processed);
}

// Past the pointer check, takes over the caller's reference to each sample, releasing them all if
// the queue already holds a failure. In queued mode S_OK means accepted, not delivered; a
// downstream failure shows up in a later call.
HRESULT COutputQueue::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
    if (samples == nullptr || processed == nullptr) {
        return E_POINTER;
    }
    *processed = 0;
    HRESULT failure;
    {
        // Checking m_hr and queuing share one lock, so no sample slips in after BeginFlush has set
        // S_FALSE.
        std::lock_guard lock(m_mutex);
        failure = m_pInputPin == nullptr ? VFW_E_NOT_CONNECTED : m_hr;
        if (failure == S_OK && m_bQueue) {
            for (LONG i = 0; i < count; ++i) {
                m_items.push_back(Item{Kind::Sample, samples[i], 0, 0, 0.0});
            }
            *processed = count;
        }
    }
    if (failure != S_OK) {
        for (LONG i = 0; i < count; ++i) {
            samples[i]->Release();
        }
        return failure;
    }
    if (m_bQueue) {
        m_changed.notify_all();
        return S_OK;
    }
    for (LONG i = 0; i < count; ++i) {
        Deliver(Item{Kind::Sample, samples[i], 0, 0, 0.0}, m_direct);
    }
    // An exact remainder stays in m_direct for the next call.
    if (!m_bBatchExact) {
        DeliverBatch(m_direct);
    }
    *processed = count;
    std::lock_guard lock(m_mutex);
    return m_hr;
}

// The event is queued behind earlier samples and, unlike them, is passed on even when m_hr holds a
// failure.
void COutputQueue::EOS() {
    if (m_pInputPin == nullptr) {
        return;
    }
    if (!m_bQueue) {
        Deliver(Item{Kind::EndOfStream, nullptr, 0, 0, 0.0}, m_direct);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back(Item{Kind::EndOfStream, nullptr, 0, 0, 0.0});
    }
    m_changed.notify_all();
}

void COutputQueue::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    if (m_pInputPin == nullptr) {
        return;
    }
    if (!m_bQueue) {
        Deliver(Item{Kind::NewSegment, nullptr, start, stop, rate}, m_direct);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back(Item{Kind::NewSegment, nullptr, start, stop, rate});
    }
    m_changed.notify_all();
}

// In queued mode this is a marker, so it affects samples queued before it and not later ones.
void COutputQueue::SendAnyway() {
    if (m_pInputPin == nullptr) {
        return;
    }
    if (!m_bQueue) {
        DeliverBatch(m_direct);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back(Item{Kind::SendAnyway, nullptr, 0, 0, 0.0});
    }
    m_changed.notify_all();
}

void COutputQueue::BeginFlush() {
    {
        std::lock_guard lock(m_mutex);
        m_bFlushing = true;
        // Nothing from before the flush is delivered any more.
        m_hr = S_FALSE;
    }
    // Runs after m_hr is set, so that new samples are refused before the old ones are thrown away.
    FreeQueued();
    m_changed.notify_all();
    if (m_pPin != nullptr) {
        m_pPin->BeginFlush();
    }
}

void COutputQueue::EndFlush() {
    if (m_bQueue) {
        std::unique_lock lock(m_mutex);
        // Waits for the worker to finish with data from before the flush; only then may m_hr
        // return to S_OK.
        m_changed.wait(lock, [this] { return m_items.empty() && !m_bBusy; });
    } else {
        for (IMediaSample* sample : m_direct) {
            sample->Release();
        }
        m_direct.clear();
    }
    {
        std::lock_guard lock(m_mutex);
        m_bFlushing = false;
        m_hr = S_OK;
    }
    if (m_pPin != nullptr) {
        m_pPin->EndFlush();
    }
}

void COutputQueue::Reset() {
    FreeQueued();
    std::lock_guard lock(m_mutex);
    m_hr = S_OK;
}

BOOL COutputQueue::IsIdle() {
    std::lock_guard lock(m_mutex);
    return m_items.empty() && !m_bBusy && m_direct.empty();
}

} // namespace Velmora
