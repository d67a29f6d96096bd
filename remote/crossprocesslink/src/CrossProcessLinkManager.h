// The channel object behind ILCrossProcessLink: the sending direction, the receive thread and the
// observable that hands received messages on.
#pragma once

#include "CrossProcessLink/ILCrossProcessLink.h"
#include "CrossProcessLink/LReceivedData.h"

#include "ProcessCommunicator.h"

#include "QelThread/QelObservable.h"
#include "QelThread/QelSyncObject.h"
#include "QelThread/QelThread.h"

#include "os/Event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora {

// Owns the one LReceivedData that every notification carries.
class DataReceiveObservable : public QelObservable {
public:
    void NotifyMessage(const uint8_t* data, uint32_t length);
    void NotifyFailure();

private:
    LReceivedData m_received;
};

// Receives on one direction until stopped; each message goes to the observable before the next
// receive. Opens its reader on construction.
class DataReceiveThread : public QelThread {
public:
    // The wait of one receive: how soon a stop is seen.
    static constexpr uint32_t kReceiveWaitMs = 300;

    // Throws IllegalStateException ("DataReceiveThread::DataReceiveThread") when the direction
    // cannot be opened.
    DataReceiveThread(const std::u16string& direction, uint32_t capacity, DataReceiveObservable& observable);
    ~DataReceiveThread() override;
    void run() override;
    // Asks the thread to end and waits for it.
    void Stop();

private:
    ProcessCommunicateReader m_reader;
    std::vector<uint8_t> m_buffer;
    DataReceiveObservable& m_observable;
    Os::Event m_stop{Os::EventReset::Manual, false};
};

class CrossProcessLinkManager : public ILCrossProcessLink {
public:
    CrossProcessLinkManager();
    ~CrossProcessLinkManager() override;

    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    int Open(int mode, const char16_t* name, int capacity) override;
    void Close() override;
    int Write(const void* data, int length, int timeOutMs) override;

    // The pause between two Writes.
    static constexpr uint32_t kWritePacingMs = 200;

private:
    QelSyncObject m_lock;
    DataReceiveObservable m_observable;
    std::unique_ptr<DataReceiveThread> m_receiver;
    ProcessCommunicateWriter m_writer;
    std::optional<uint32_t> m_lastSendTick;
};

} // namespace Velmora
