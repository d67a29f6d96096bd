// What the objects of one device manager share: the trace, the library's threads, the content objects.
#pragma once

#include "CallLog.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace NetDevHub {

class ContentObject;

// The threads the library starts for its searches and requests. Each is joined when the device
// manager goes; threads that have ended are joined whenever a new one starts. Any thread.
class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers();

    void Start(std::function<void()> body);
    // Waits for every thread, including those that threads still running start meanwhile.
    void JoinAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    std::mutex mutex_;
    std::vector<Worker> workers_;
};

// The objects outlive the threads: the workers, declared last, are joined first.
class Library {
public:
    Library();
    ~Library();

    // Keeps `object` until the device manager goes and answers it.
    ContentObject* Keep(std::unique_ptr<ContentObject> object);

    CallLog log;

private:
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<ContentObject>> pool_;

public:
    // Set when the device manager is being deleted: transfers in progress end, nothing is delivered.
    std::atomic<bool> closing{false};
    Workers workers;
};

} // namespace NetDevHub
