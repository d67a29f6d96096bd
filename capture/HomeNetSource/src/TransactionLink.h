// TransactionLink: how callbacks from other threads (the device library's, a time-out thread) reach a
// transaction without outliving it.
#pragma once

#include "QelThread/QelMonitor.h"
#include "QelThread/QelSyncObject.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace Velmora {

class OrbelTransactionBase;

// A callback carries the link's token (what the device library hands back as its context) and enters
// the transaction under the connection's lock, the lock every notification and every deletion of a
// transaction holds. A transaction cuts its link first thing in its destructor, under that lock; so a
// callback has either run to its end before the destruction began, or finds no transaction and does
// nothing. Tokens are never reused; a late callback with the token of a transaction that went finds
// nothing, even when a new transaction lives at the old address.
class TransactionLink {
public:
    TransactionLink(OrbelTransactionBase* target, std::shared_ptr<QelSyncObject> connectionLock);
    TransactionLink(const TransactionLink&) = delete;
    TransactionLink& operator=(const TransactionLink&) = delete;
    ~TransactionLink();

    // A new link to `target`, known by its token until it is cut.
    static std::shared_ptr<TransactionLink> Open(OrbelTransactionBase* target,
                                                 std::shared_ptr<QelSyncObject> connectionLock);
    // The link of `token`, or null once it was cut.
    static std::shared_ptr<TransactionLink> Find(void* token);

    void* Token() const { return reinterpret_cast<void*>(token_); }

    // Runs `handler(transaction)` under the connection's lock unless the link was cut.
    template <class Handler> void Enter(Handler&& handler) {
        QelMonitor monitor(lock_.get());
        if (target_ != nullptr) {
            handler(*target_);
        }
    }
    // Enter for the link of `token`; nothing when there is none.
    template <class Handler> static void Enter(void* token, Handler&& handler) {
        if (std::shared_ptr<TransactionLink> link = Find(token)) {
            link->Enter(handler);
        }
    }

    // For a thread of the transaction's own that reports while another thread may be deleting the
    // transaction under the connection's lock and waiting for that thread: runs `handler(transaction)`
    // under the connection's lock as Enter does, but gives up waiting for the lock as soon as the link
    // is cut, so the deleting thread is never waited for. False when the link was cut (nothing ran).
    template <class Handler> bool Report(Handler&& handler) {
        while (!lock_->try_lock()) {
            if (cut_.load()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QelMonitor held(lock_.get());
        lock_->unlock(); // the monitor holds it now
        if (target_ == nullptr) {
            return false;
        }
        handler(*target_);
        return true;
    }

    // Waits for a callback inside the transaction to end, then makes every later one find nothing. A
    // reporter waiting for the connection's lock gives up at once.
    void Cut();

private:
    std::atomic<bool> cut_{false};
    OrbelTransactionBase* target_;
    std::shared_ptr<QelSyncObject> lock_;
    uintptr_t token_ = 0;
};

} // namespace Velmora
