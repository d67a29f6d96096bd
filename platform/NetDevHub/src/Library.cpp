// The library's threads and the objects it keeps.
#include "Library.h"

#include "ContentObject.h"

namespace NetDevHub {

// Keeps track of the library's threads and content objects so that they last as long as the device
// manager needs them. Start records a thread with a flag that the thread sets on ending, and the
// next Start joins the flagged ones. JoinAll empties the list again and again until nothing new
// turns up.
Workers::~Workers() {
    JoinAll();
}

void Workers::Start(std::function<void()> body) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([body = std::move(body), ended] {
        try {
            body();
        } catch (...) {
            // A callback of the library's user threw; the thread ends as it would have.
        }
        ended->store(true);
    });
    std::vector<Worker> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->ended->load()) {
                finished.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        workers_.push_back(Worker{std::move(thread), std::move(ended)});
    }
    // Joined after the lock is released, so other threads can start work meanwhile.
    for (Worker& worker : finished) {
        worker.thread.join();
    }
}

void Workers::JoinAll() {
    for (;;) {
        std::vector<Worker> running;
        {
            std::lock_guard lock(mutex_);
            // Taken out under the lock but joined without it: a running thread may call Start, and
            // the next round picks up what it started.
            running.swap(workers_);
        }
        if (running.empty()) {
            return;
        }
        for (Worker& worker : running) {
            worker.thread.join();
        }
    }
}

Library::Library() = default;

Library::~Library() {
    closing.store(true);
    workers.JoinAll();
}

ContentObject* Library::Keep(std::unique_ptr<ContentObject> object) {
    std::lock_guard lock(poolMutex_);
    pool_.push_back(std::move(object));
    return pool_.back().get();
}

} // namespace NetDevHub
