// The largest value threads have reported, kept without losing a report to a race.
#pragma once

#include <atomic>

namespace Velmora::TestSupport {

// Raises `most` to `value` unless it already holds at least that much. A plain load and store would
// let a thread that read before another's store write its smaller figure over the larger one.
template <typename T>
void RaiseToAtLeast(std::atomic<T>& most, T value) {
    T seen = most.load();
    while (seen < value && !most.compare_exchange_weak(seen, value)) {
    }
}

} // namespace Velmora::TestSupport
