// Tick count and thread ids over the kernel's clocks, with the test clock hook.
#include "os/Clock.h"

#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace Velmora::Os {
namespace {

std::atomic<TestClock*> g_testClock{nullptr};

uint64_t ReadClock(clockid_t id) {
    timespec now{};
    clock_gettime(id, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

} // namespace

TestClock::~TestClock() = default;

uint32_t GetTickCount() {
    if (TestClock* clock = g_testClock.load()) {
        return static_cast<uint32_t>(clock->NowMilliseconds());
    }
    return static_cast<uint32_t>(ReadClock(CLOCK_BOOTTIME));
}

uint64_t MonotonicMilliseconds() {
    if (TestClock* clock = g_testClock.load()) {
        return clock->NowMilliseconds();
    }
    return ReadClock(CLOCK_MONOTONIC);
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

void SetTestClock(TestClock* clock) { g_testClock.store(clock); }

bool IsTestClockInstalled() { return g_testClock.load() != nullptr; }

} // namespace Velmora::Os
