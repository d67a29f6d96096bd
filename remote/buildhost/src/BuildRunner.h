// The client's side of the conversation: the request sender and holder of the client state, the
// translator of what the server sends on its own, and the channel's observer.
#pragma once

#include "BuildHost/BuildHostRecords.h"
#include "BuildHost/IBuildHost.h"

#include "QelThread/QelObserver.h"

#include "os/Event.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace Velmora {

class AuthoringThread;
class ILCrossProcessLink;

namespace ClientSide {

enum ClientState : int { kNotInitialized = 0, kIdle = 1, kAuthoring = 2 };

// Sends requests and waits for their answers; one request at a time (the caller's serialise them).
// Only a record with the awaited id answers a request: a late answer, or one of another id, is kept
// as the last record but releases nothing.
class BuildRunner {
public:
    explicit BuildRunner(ILCrossProcessLink& link);
    BuildRunner(const BuildRunner&) = delete;
    BuildRunner& operator=(const BuildRunner&) = delete;

    void SetStartParameters(int dvdType, const char16_t* errorLogPath, int errorLogFlag, int writingMode);
    void SetListener(IBuildHostListener* listener, AuthoringThread* thread);
    IBuildHostListener* Listener() const { return m_listener.load(); }
    // The in-writing flag of the watch thread, when there is one.
    void SetWriting(bool writing);

    int State() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }
    // 0; 256 before initialising; 257 while authoring unless `anyState`.
    int CheckState(bool anyState) const;

    // Writes one request: 0, or 267 when the channel refused it. Sets the activity event first.
    int Send(const BuildHostRequest& request);
    // Sends and waits up to `timeOutMs` for the answer with the request's id: its result (0 copies
    // the answer into `answer`), 266 without one in time, or Send's code.
    int Request(const BuildHostRequest& request, uint32_t timeOutMs, BuildHostResult* answer);
    // Initialize, sent when the server stands by: 257 unless not initialised, else Send's code.
    int Initialize();

    // A record from the server, on the receive thread: kept as the last record, translated when it
    // is a notification, else handed to a waiting request of its id.
    void Receive(const BuildHostResult& record);
    BuildHostResult LastRecord() const;

    Os::Event& Activity() { return m_activity; }
    Os::Event& Exit() { return m_exit; }
    Os::Event& Standby() { return m_standby; }

private:
    // The translator: true when it handled the record.
    bool Translate(const BuildHostResult& record);
    void Fail(int result);

    ILCrossProcessLink& m_link;
    std::atomic<IBuildHostListener*> m_listener{nullptr};
    std::atomic<AuthoringThread*> m_thread{nullptr};
    std::atomic<int> m_state{kNotInitialized};

    int m_dvdType = 0;
    std::optional<std::u16string> m_errorLogPath;
    int m_errorLogFlag = 0;
    int m_writingMode = 0;

    mutable std::mutex m_mutex; // guards the records and the awaited id
    BuildHostResult m_last;
    BuildHostResult m_answer;
    uint8_t m_awaited = 0;
    Os::Event m_reply{Os::EventReset::Automatic, false};

    Os::Event m_activity{Os::EventReset::Automatic, false};
    Os::Event m_exit{Os::EventReset::Automatic, false};
    Os::Event m_standby{Os::EventReset::Automatic, false};
};

// The channel's observer: every message of the server's length goes to the runner; anything else
// (a failed receive, a message of another length) is dropped.
class BuildHostObserver : public QelObserver {
public:
    explicit BuildHostObserver(BuildRunner& runner) : m_runner(runner) {}
    void update(QelObservable& observable, void* record) override;

private:
    BuildRunner& m_runner;
};

} // namespace ClientSide
} // namespace Velmora
