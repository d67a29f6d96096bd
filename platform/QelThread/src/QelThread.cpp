// QelThread: a thread object whose run method runs on a thread of its own.
#include "QelThread/QelThread.h"

#include "WaitLimits.h"

#include "os/Clock.h"
#include "os/DebugOutput.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// What the running thread needs after its owner may be gone: the runner holds its own reference.
struct QelThread::State {
    std::string name;
    std::mutex mutex;
    std::condition_variable endedChanged;
    std::thread thread;
    bool started = false;
    bool ended = false;
    bool detached = false;
    bool joinable = true;
    bool prioritySet = false;
    int priority = 0;
    pid_t tid = 0;
};

namespace {

void WriteLine(const std::string& text) {
    Velmora::Os::WriteDebugOutput(Velmora::Os::Utf8ToUtf16(text + "\n"));
}

// Five nice values per priority step: -2 is nice 10, 0 is nice 0, 2 is nice -10.
void ApplyNice(pid_t tid, int priority) {
    // A raise without the right to it fails with EACCES or EPERM; the thread keeps its value.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -5 * priority);
}

void NameThisThread(const std::string& name) {
    if (name.empty()) {
        return;
    }
    // The system keeps 15 bytes of a thread name.
    (void)pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

} // namespace

QelThread::QelThread(const char* name) : state_(std::make_shared<State>()) {
    state_->name = name != nullptr ? name : "";
}

QelThread::~QelThread() {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->thread.joinable()) {
            return;
        }
        // Deleted from within its own run(): the thread cannot wait for itself.
        if (state_->thread.get_id() == std::this_thread::get_id()) {
            state_->thread.detach();
            return;
        }
        if (!state_->ended) {
            WriteLine("QelThread::~QelThread: \"" + state_->name + "\" still runs; waiting for its end");
        }
    }
    join(-1);
}

void QelThread::runThread(std::shared_ptr<State> state, QelThread* self) {
    {
        std::lock_guard lock(state->mutex);
        state->tid = gettid();
        if (state->prioritySet) {
            ApplyNice(state->tid, state->priority);
        }
    }
    NameThisThread(state->name);
    try {
        self->run();
    } catch (const std::exception& error) {
        WriteLine("QelThread::run: \"" + state->name + "\" ended by an exception: " + error.what());
    } catch (...) {
        WriteLine("QelThread::run: \"" + state->name + "\" ended by an unknown exception");
    }
    bool deleteSelf = false;
    {
        std::lock_guard lock(state->mutex);
        state->ended = true;
        deleteSelf = state->detached || !state->joinable;
        state->endedChanged.notify_all();
    }
    // After this point a joined owner may be gone: only `state` (our own reference) is touched.
    if (deleteSelf) {
        delete self;
    }
}

void QelThread::setJoinable(bool joinable) {
    std::lock_guard lock(state_->mutex);
    if (!state_->started) {
        state_->joinable = joinable;
    }
}

bool QelThread::isJoinable() const {
    std::lock_guard lock(state_->mutex);
    return state_->joinable;
}

bool QelThread::start() {
    std::lock_guard lock(state_->mutex);
    if (state_->started) {
        return false;
    }
    try {
        state_->thread = std::thread(&QelThread::runThread, state_, this);
    } catch (const std::system_error& error) {
        WriteLine("QelThread::start: \"" + state_->name + "\" could not start: " + error.what());
        return false;
    }
    state_->started = true;
    return true;
}

void QelThread::setPriority(int priority) {
    std::lock_guard lock(state_->mutex);
    state_->priority = std::clamp(priority, -2, 2);
    state_->prioritySet = true;
    if (state_->tid != 0 && !state_->ended) {
        ApplyNice(state_->tid, state_->priority);
    }
}

int QelThread::getPriority() const {
    std::lock_guard lock(state_->mutex);
    return state_->priority;
}

bool QelThread::join(long milliseconds) {
    std::unique_lock lock(state_->mutex);
    if (!state_->started) {
        return true;
    }
    if (state_->thread.get_id() == std::this_thread::get_id()) {
        return state_->ended;
    }
    auto ended = [this] { return state_->ended; };
    if (milliseconds < 0 || milliseconds > QelDetail::kLongestTimedWaitMs) {
        state_->endedChanged.wait(lock, ended);
    } else if (!state_->endedChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), ended)) {
        return false;
    }
    // The runner touches nothing of ours once it marked the end, so it can be reaped under the lock.
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
    return true;
}

int QelThread::join() {
    return join(-1) ? 0 : -1;
}

void QelThread::sleep(long milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    const uint64_t due = Velmora::Os::MonotonicMilliseconds() + static_cast<uint64_t>(milliseconds);
    // Short slices, so that a test clock moved forward ends the sleep soon after.
    for (uint64_t now = Velmora::Os::MonotonicMilliseconds(); now < due; now = Velmora::Os::MonotonicMilliseconds()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(due - now, 10)));
    }
}

void QelThread::detach() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->started && !state_->ended) {
            WriteLine("QelThread::detach: \"" + state_->name + "\" did not end in time; detached");
            state_->detached = true;
            if (state_->thread.joinable()) {
                state_->thread.detach();
            }
            return;
        }
    }
    delete this;
}

const std::string& QelThread::getName() const {
    return state_->name;
}
