// The per-object lock of the device plug-ins and its scope guard. The lock is re-entrant for the
// thread that holds it: an operation holding its object's lock may call the object's other operations.
#pragma once

#include <mutex>

namespace Velmora::NolmDevices {

class MyCritSec {
public:
    MyCritSec() = default;
    MyCritSec(const MyCritSec&) = delete;
    MyCritSec& operator=(const MyCritSec&) = delete;
    virtual ~MyCritSec() = default;

    void Lock() { m_section.lock(); }
    void Unlock() { m_section.unlock(); }

private:
    std::recursive_mutex m_section;
};

// Holds `lock` for the guard's life; a null lock makes the guard do nothing.
class MyAutoLock {
public:
    explicit MyAutoLock(MyCritSec* lock) : m_lock(lock) {
        if (m_lock != nullptr) {
            m_lock->Lock();
        }
    }
    MyAutoLock(const MyAutoLock&) = delete;
    MyAutoLock& operator=(const MyAutoLock&) = delete;
    virtual ~MyAutoLock() {
        if (m_lock != nullptr) {
            m_lock->Unlock();
        }
    }

private:
    MyCritSec* m_lock;
};

} // namespace Velmora::NolmDevices
