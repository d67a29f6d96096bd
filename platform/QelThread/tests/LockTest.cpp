// The monitor and the transaction: exclusion between threads, re-entry, release on every path.
#include "QelThread/QelMonitor.h"
#include "QelThread/QelTransaction.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Guarded = std::function<void(const std::function<void()>&)>;

// Runs a body through `guarded` on several threads at once and reports whether two bodies ever
// overlapped, and whether a plain counter lost updates.
void ExpectExclusive(const Guarded& guarded) {
    constexpr int threads = 4;
    constexpr int rounds = 2000;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    int counter = 0;
    // Holds every worker back until all four have started, so that they compete for the lock
    // instead of running one after another.
    std::latch ready(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            ready.arrive_and_wait();
            for (int i = 0; i < rounds; ++i) {
                guarded([&] {
                    // The increment returns the new number of bodies inside; a 2 means that
                    // another thread is in here at the same moment.
                    if (++inside != 1) {
                        overlapped = true;
                    }
                    // Deliberately not atomic: two overlapping bodies could read the same value
                    // and lose an update, and the total would fall short of 4 * 2000 = 8000.
                    counter = counter + 1;
                    --inside;
                });
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, threads * rounds);
}

TEST(QelMonitor, ExcludesOtherThreads) {
    QelSyncObject object;
    ExpectExclusive([&](const std::function<void()>& body) {
        QelMonitor monitor(&object);
        // A monitor compares equal to 0 when it has entered its object. A failed assertion leaves
        // only this lambda, so the body is then skipped.
        ASSERT_EQ(monitor, 0);
        body();
    });
}

TEST(QelMonitor, SameThreadReentersAndAnotherThreadWaitsForTheLastLeave) {
    QelSyncObject object;
    TestSignal entered;
    // Declared outside the block, so that it can be joined after the outer monitor has left;
    // joining it inside would wait forever.
    std::thread other;
    {
        QelMonitor outer(&object);
        {
            QelMonitor inner(&object);
            EXPECT_EQ(outer, 0);
            EXPECT_EQ(inner, 0);
        }
        bool tookIt = true;
        // The attempt needs a thread of its own, because the holding thread would simply be let in
        // again.
        std::thread([&] { tookIt = object.try_lock(); }).join();
        EXPECT_FALSE(tookIt);
        other = std::thread([&] {
            QelMonitor monitor(&object);
            entered.set();
        });
        // The inner monitor has left but the outer one still holds the object, so this is false
        // however early or late the other thread gets to run.
        EXPECT_FALSE(entered.isSet());
    }
    EXPECT_TRUE(entered.wait());
    other.join();
}

TEST(QelMonitor, NullObjectIsNeverEntered) {
    QelMonitor monitor(nullptr);
    EXPECT_NE(monitor, 0);
}

TEST(QelTransaction, ExcludesOtherThreads) {
    QelRWLock lock;
    ExpectExclusive([&](const std::function<void()>& body) {
        QelTransaction transaction(&lock, QelLockExclusive);
        body();
    });
}

void ThrowInsideNestedTransactions(QelRWLock& lock) {
    QelTransaction outer(&lock, QelLockExclusive);
    // This second hold on the same thread would block if the lock were not recursive. The
    // exception then destroys inner and outer in turn, which gives two unlocks for two locks.
    QelTransaction inner(&lock, QelLockExclusive);
    throw std::runtime_error("inside");
}

TEST(QelTransaction, NestsOnTheSameThreadAndIsReleasedByAnException) {
    QelRWLock lock;
    EXPECT_THROW(ThrowInsideNestedTransactions(lock), std::runtime_error);
    TestSignal entered;
    // A different thread has to try: this one could enter again even if one of the two holds had
    // been left behind.
    std::thread other([&] {
        QelTransaction transaction(&lock, QelLockExclusive);
        entered.set();
    });
    EXPECT_TRUE(entered.wait());
    other.join();
}

TEST(QelTransaction, RefusesANullLockAndUnknownModes) {
    QelRWLock lock;
    EXPECT_THROW(QelTransaction(nullptr, QelLockExclusive), std::invalid_argument);
    // The cast makes a mode that differs from QelLockExclusive, the only one accepted.
    EXPECT_THROW(QelTransaction(&lock, static_cast<LockMode>(2)), std::invalid_argument);
    try {
        QelTransaction transaction(nullptr, QelLockExclusive);
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "QelTransaction::QelTransaction");
    }
    QelTransaction fine(&lock, QelLockExclusive);
}

} // namespace
