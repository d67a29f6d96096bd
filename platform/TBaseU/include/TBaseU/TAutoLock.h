// TAutoLock: holds a TSyncObject for its own lifetime.
#pragma once

#include "TBaseU/TSyncObject.h"

// Takes `lock` at construction and gives it back at destruction; a null lock is ignored.
class TAutoLock {
public:
    explicit TAutoLock(TSyncObject* lock) : m_lock(lock) {
        if (m_lock != nullptr) {
            m_lock->Lock();
        }
    }
    TAutoLock(const TAutoLock&) = delete;
    TAutoLock& operator=(const TAutoLock&) = delete;
    ~TAutoLock() {
        if (m_lock != nullptr) {
            m_lock->Unlock();
        }
    }

private:
    TSyncObject* m_lock;
};
