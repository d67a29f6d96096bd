// The bounded blocking queue: order, blocking and waking, time-outs, closing.
#include "QelThread/QelQueue.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Returns -1 for a refused take, so the tests that use it put only other values. The default
// time-out is negative and waits without limit.
int Take(QelQueue& queue, long milliseconds = -1) {
    int value = -1;
    return queue.take(&value, milliseconds) ? value : -1;
}

TEST(QelQueue, HandsOutEntriesInOrderAcrossTheRingEnd) {
    QelQueue queue(3, sizeof(int));
    int next = 0;
    int expected = 0;
    for (int round = 0; round < 5; ++round) {
        // The first round puts 0, 1, 2 and takes 0 and 1; the second puts 3 and 4 and takes 2 and
        // 3. One entry stays behind each time and the head moves on by two slots, so the filled
        // part keeps crossing the end of the ring.
        while (queue.count() < queue.capacity()) {
            ASSERT_TRUE(queue.put(&next));
            ++next;
        }
        EXPECT_EQ(Take(queue), expected++);
        EXPECT_EQ(Take(queue), expected++);
    }
    EXPECT_EQ(queue.count(), 1u);
}

TEST(QelQueue, TimesOutWhenEmptyOrFull) {
    QelQueue queue(1, sizeof(int));
    // Zero only looks and returns at once; the 20 in the next line goes through a real timed wait.
    EXPECT_EQ(Take(queue, 0), -1);
    EXPECT_EQ(Take(queue, 20), -1);
    int value = 5;
    EXPECT_TRUE(queue.put(&value, 0));
    EXPECT_FALSE(queue.put(&value, 0));
    EXPECT_FALSE(queue.put(&value, 20));
    EXPECT_EQ(queue.count(), 1u);
}

// A time-out too long for the clock's arithmetic (LONG_MAX milliseconds) is a wait without limit.
TEST(QelQueue, HugeTimeOutsAreWaitsWithoutLimit) {
    QelQueue queue(1, sizeof(int));
    int value = 9;
    // There is room, so the call returns at once; what matters is that the huge value is not
    // mistaken for a time-out that has already passed.
    EXPECT_TRUE(queue.put(&value, LONG_MAX));
    EXPECT_EQ(Take(queue, LONG_MAX), 9);
}

TEST(QelQueue, BlockedTakeWakesOnPut) {
    QelQueue queue(2, sizeof(int));
    TestSignal taking;
    int got = 0;
    std::thread taker([&] {
        // Set just before the take, so the put below may come before or during the wait; the
        // result must be 42 either way.
        taking.set();
        got = Take(queue);
    });
    ASSERT_TRUE(taking.wait());
    int value = 42;
    EXPECT_TRUE(queue.put(&value));
    taker.join();
    EXPECT_EQ(got, 42);
}

TEST(QelQueue, BlockedPutWaitsForRoom) {
    QelQueue queue(1, sizeof(int));
    int first = 1;
    ASSERT_TRUE(queue.put(&first));
    TestSignal putDone;
    std::thread putter([&] {
        int second = 2;
        EXPECT_TRUE(queue.put(&second));
        putDone.set();
    });
    // The queue is full, so the putter cannot finish until the take below frees the only slot and
    // wakes it.
    EXPECT_FALSE(putDone.wait(20));
    EXPECT_EQ(Take(queue), 1);
    EXPECT_TRUE(putDone.wait());
    putter.join();
    EXPECT_EQ(Take(queue), 2);
}

TEST(QelQueue, CloseWakesEveryWaiterAndKeepsWhatWasPut) {
    QelQueue empty(1, sizeof(int));
    QelQueue full(1, sizeof(int));
    int value = 3;
    ASSERT_TRUE(full.put(&value));
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            // A waiter that starts only after the close is refused as well, so the count of four
            // does not depend on timing: three takers and one putter.
            if (Take(empty) == -1) {
                ++woken;
            }
        });
    }
    waiters.emplace_back([&] {
        int other = 4;
        if (!full.put(&other)) {
            ++woken;
        }
    });
    empty.close();
    full.close();
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken, 4);
    EXPECT_FALSE(full.put(&value, 0));
    // The entry put before the close still comes out; the next take finds the ring empty and
    // closed and returns at once despite its unlimited wait.
    EXPECT_EQ(Take(full), 3);
    EXPECT_EQ(Take(full), -1);
}

TEST(QelQueue, ManyProducersAndConsumersLoseNothing) {
    // Far fewer slots than the 8000 entries, so producers can run into a full ring and have to
    // wait for consumers.
    QelQueue queue(200, sizeof(void*));
    constexpr int producers = 4;
    constexpr int perProducer = 2000;
    std::atomic<int64_t> sum{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&queue, p] {
            for (intptr_t i = 1; i <= perProducer; ++i) {
                // Gives each producer a range of its own: producer 1 puts 2001 to 4000, and all
                // four together put 1 to 8000 once each.
                intptr_t entry = i + p * perProducer;
                EXPECT_TRUE(queue.put(&entry));
            }
        });
    }
    for (int c = 0; c < 2; ++c) {
        threads.emplace_back([&queue, &sum] {
            // Each of the two consumers takes exactly 4000 entries, so both end without a close.
            for (int i = 0; i < producers * perProducer / 2; ++i) {
                intptr_t entry = 0;
                EXPECT_TRUE(queue.take(&entry));
                sum += entry;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const int64_t n = producers * perProducer;
    // The sum of 1 to 8000 is 8000 * 8001 / 2 = 32004000; a single lost entry would make it
    // smaller.
    EXPECT_EQ(sum, n * (n + 1) / 2);
    EXPECT_EQ(queue.count(), 0u);
}

TEST(QelQueue, RefusesBadSizesAndNullEntries) {
    EXPECT_THROW(QelQueue(0, 4), std::invalid_argument);
    EXPECT_THROW(QelQueue(4, 0), std::invalid_argument);
    // The product would wrap around in size_t; the constructor must refuse it before it allocates.
    EXPECT_THROW(QelQueue(SIZE_MAX / 2, 4), std::invalid_argument);
    QelQueue queue(1, 4);
    EXPECT_THROW(queue.put(nullptr), std::invalid_argument);
    EXPECT_THROW(queue.take(nullptr), std::invalid_argument);
}

} // namespace
