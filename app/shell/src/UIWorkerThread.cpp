/*
 * Runs a given function on its own thread and ends it through events. Start makes three events and
 * the thread; the body is expected to watch the stop and work events, and the done event is set
 * once the body has returned. StopAndJoin raises stop, serves incoming sent messages until done is
 * set, then joins and closes the handles. The destructor goes the same way, so a running worker
 * never outlives its object.
 */
#include "UIWorkerThread.h"

#include "UiRuntime/Messages.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Velmora {

UIWorkerThread::~UIWorkerThread() {
    StopAndJoin();
}

bool UIWorkerThread::Start(std::function<void()> body, bool belowNormal, const char* name) {
    if (m_started) {
        return false;
    }
    // The events exist before the thread, since the body may wait on them at once.
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_work = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_stop || !m_work || !m_done) {
        for (HANDLE* event : {&m_stop, &m_work, &m_done}) {
            if (*event) {
                CloseHandle(*event);
                *event = HANDLE{};
            }
        }
        return false;
    }
    m_started = true;
    m_thread = std::thread([this, body = std::move(body), belowNormal] {
        if (belowNormal) {
            // One step below the process's own priority (a higher nice value needs no right).
            const auto self = static_cast<id_t>(::syscall(SYS_gettid));
            ::setpriority(PRIO_PROCESS, self, ::getpriority(PRIO_PROCESS, self) + 1);
        }
        body();
        m_finished = true;
        SetEvent(m_done);
    });
    // Named before Start returns, so that the system lists it by its name from the first moment.
    ::pthread_setname_np(m_thread.native_handle(), name);
    return true;
}

bool UIWorkerThread::WaitStopOrWork() const {
    const HANDLE events[] = {m_stop, m_work};
    // Stop stands first: when both events are set, the wait reports the lowest index, so stop wins
    // over work. A failed wait also reads as stop.
    return WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1;
}

bool UIWorkerThread::StopRequested() const {
    return WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0;
}

void UIWorkerThread::StopAndJoin() {
    if (!m_started) {
        return;
    }
    if (m_thread.joinable()) {
        SetEvent(m_stop);
        // Answer what the worker sends until it has ended.
        while (MsgWaitForMultipleObjectsEx(1, &m_done, INFINITE, QS_SENDMESSAGE, 0) != WAIT_OBJECT_0) {
            MSG message{};
            PeekMessageW(&message, HWND{}, 0, 0,
                         static_cast<UINT>(PM_NOREMOVE) | static_cast<UINT>(PM_QS_SENDMESSAGE));
        }
        m_thread.join();
    }
    // Closed only after the join, when the worker can no longer use them. m_started stays true, so
    // the object cannot be started again.
    for (HANDLE* event : {&m_stop, &m_work, &m_done}) {
        if (*event) {
            CloseHandle(*event);
            *event = HANDLE{};
        }
    }
}

} // namespace Velmora
