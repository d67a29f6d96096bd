// The longest time-out that is waited as a time-out; longer ones wait without limit.
#pragma once

namespace QelDetail {

// Longer time-outs would overflow the clock's arithmetic (nanoseconds in 64 bits).
inline constexpr long kLongestTimedWaitMs = 100L * 365 * 24 * 3600 * 1000;

} // namespace QelDetail
