// The channel object: open and close of both directions, the paced Write, the receive thread.
#include "CrossProcessLinkManager.h"

#include "CoreKit/Exceptions.h"

#include "QelThread/QelMonitor.h"

#include "os/Clock.h"

#include <new>

namespace Velmora {
namespace {

// Joins two one-way directions into a duplex link: a receive thread reads one and passes messages
// to the observers, while callers send on the other from their own threads. Open starts the
// receiver first and opens the writer last, and the open writer is what marks the link as open.
// One lock covers the operations, except for Close's wait for the thread's end. Both prefixes are
// part of the names on which the two processes must agree.
constexpr const char16_t* kFromClient = u"FROM_CLIENT";
constexpr const char16_t* kFromServer = u"FROM_SERVER_";

} // namespace

ILCrossProcessLink::~ILCrossProcessLink() = default;

ILCrossProcessLink* CreateCommunicator() {
    return new (std::nothrow) CrossProcessLinkManager();
}

// The same m_received is refilled for each notification, so an observer that keeps a message must
// copy it.
void DataReceiveObservable::NotifyMessage(const uint8_t* data, uint32_t length) {
    m_received.SetData(data, length);
    m_received.SetResult(0);
    setChanged();
    notifyObservers(&m_received);
}

void DataReceiveObservable::NotifyFailure() {
    m_received.Clear();
    // Must follow Clear, which puts the result back to 0.
    m_received.SetResult(ILCrossProcessLink::kFailed);
    setChanged();
    notifyObservers(&m_received);
}

DataReceiveThread::DataReceiveThread(const std::u16string& direction, uint32_t capacity,
                                     DataReceiveObservable& observable)
    : m_buffer(capacity, 0), m_observable(observable) {
    if (!m_reader.Open(direction, capacity)) {
        throw IllegalStateException("DataReceiveThread::DataReceiveThread");
    }
}

// The thread uses this class's members, so it has to end before they are destroyed.
DataReceiveThread::~DataReceiveThread() {
    Stop();
}

void DataReceiveThread::Stop() {
    m_stop.Set();
    join();
    m_reader.Close();
}

void DataReceiveThread::run() {
    while (m_stop.Wait(0) != Os::WaitStatus::Signalled) {
        uint32_t count = 0;
        int result = m_reader.Receive(m_buffer.data(), kReceiveWaitMs, count);
        if (result == ILCrossProcessLink::kSuccess) {
            // An empty message has been taken and its sender gets 0, but observers are not told.
            if (count > 0) {
                m_observable.NotifyMessage(m_buffer.data(), count);
            }
        } else if (result != ILCrossProcessLink::kTimedOut) {
            m_observable.NotifyFailure();
        }
    }
    m_reader.Close();
}

CrossProcessLinkManager::CrossProcessLinkManager() = default;

CrossProcessLinkManager::~CrossProcessLinkManager() {
    CrossProcessLinkManager::Close();
}

void CrossProcessLinkManager::AddObserver(QelObserver* observer) {
    QelMonitor monitor(&m_lock);
    m_observable.addObserver(observer);
}

void CrossProcessLinkManager::RemoveObserver(QelObserver* observer) {
    QelMonitor monitor(&m_lock);
    m_observable.removeObserver(observer);
}

int CrossProcessLinkManager::Open(int mode, const char16_t* name, int capacity) {
    QelMonitor monitor(&m_lock);
    // A Close still waiting for the receive thread has not closed the writer yet, so Open answers
    // 183 then too.
    if (m_writer.IsOpen()) {
        return kAlreadyOpen;
    }
    if (name == nullptr || capacity <= 0 || (mode != 0 && mode != 1)) {
        return kOpenFailed;
    }
    const std::u16string channel(name);
    const std::u16string fromClient = kFromClient + channel;
    const std::u16string fromServer = kFromServer + channel;
    // With the name A, mode 0 receives on FROM_CLIENTA and sends on FROM_SERVER_A; two sides in
    // the same mode do not reach each other.
    const std::u16string& receiving = mode == 0 ? fromClient : fromServer;
    const std::u16string& sending = mode == 0 ? fromServer : fromClient;
    try {
        auto receiver = std::make_unique<DataReceiveThread>(receiving, static_cast<uint32_t>(capacity), m_observable);
        if (!receiver->start()) {
            return kOpenFailed;
        }
        m_receiver = std::move(receiver);
        if (!m_writer.Open(sending, static_cast<uint32_t>(capacity))) {
            m_receiver.reset();
            return kOpenFailed;
        }
    } catch (const std::exception&) {
        m_receiver.reset();
        m_writer.Close();
        return kOpenFailed;
    }
    return kSuccess;
}

void CrossProcessLinkManager::Close() {
    std::unique_ptr<DataReceiveThread> receiver;
    {
        QelMonitor monitor(&m_lock);
        receiver = std::move(m_receiver);
    }
    // The receive thread is stopped outside the lock: an observer may be sending an answer from it
    // (the sending direction stays open until the thread has ended).
    receiver.reset();
    QelMonitor monitor(&m_lock);
    // Another Close and a new Open may have run during the wait; a receiver found here means the
    // writer belongs to that opening and must stay.
    if (!m_receiver) {
        m_writer.Close();
    }
}

int CrossProcessLinkManager::Write(const void* data, int length, int timeOutMs) {
    QelMonitor monitor(&m_lock);
    if (!m_writer.IsOpen() || length < 0 || (data == nullptr && length > 0)) {
        return kFailed;
    }
    const uint32_t started = Os::GetTickCount();
    if (m_lastSendTick) {
        // Unsigned difference: right across the tick count's wrap too.
        const uint32_t since = started - *m_lastSendTick;
        if (since < kWritePacingMs) {
            // With a last tick of 4294967290 and a start at 10, the difference is 16 and this
            // sleeps 184 ms.
            QelThread::sleep(static_cast<long>(kWritePacingMs - since));
        }
    }
    m_lastSendTick = started;
    const uint32_t waitMs = timeOutMs < 0 ? 0 : static_cast<uint32_t>(timeOutMs);
    int result = m_writer.Send(static_cast<const uint8_t*>(data), static_cast<uint32_t>(length), waitMs);
    QelThread::sleep(1);
    // The pause counts from here, so it is the full 200 ms after a slow or timed-out send as well,
    // and also across a Close and a new Open.
    m_lastSendTick = Os::GetTickCount();
    return result;
}

} // namespace Velmora
