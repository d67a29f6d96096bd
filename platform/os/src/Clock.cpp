// Tick count and thread ids over the kernel's clocks, or over the installed clock source.
#include "os/Clock.h"

#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace Velmora::Os {
namespace {

std::atomic<ClockSource*> g_source{nullptr};

uint64_t ReadClock(clockid_t id) {
    timespec now{};
    clock_gettime(id, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

} // namespace

ClockSource::~ClockSource() = default;

uint32_t GetTickCount() {
    if (ClockSource* source = g_source.load()) {
        return static_cast<uint32_t>(source->NowMilliseconds());
    }
    return static_cast<uint32_t>(ReadClock(CLOCK_BOOTTIME));
}

uint64_t MonotonicMilliseconds() {
    if (ClockSource* source = g_source.load()) {
        return source->NowMilliseconds();
    }
    return ReadClock(CLOCK_MONOTONIC);
}

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

void SetClockSource(ClockSource* source) {
    g_source.store(source);
}

bool IsClockSourceInstalled() {
    return g_source.load() != nullptr;
}

} // namespace Velmora::Os
