/*
 * Scales on unsigned magnitudes, checks the range, and puts the sign back last.
 */
#include "MulDiv.h"

#include <limits>

namespace Velmora {

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) {
        return -1;
    }
    const int64_t product = static_cast<int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const uint64_t magnitude =
        product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    const uint64_t divisor = denominator < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(denominator))
                                             : static_cast<uint64_t>(denominator);
    // Adding half the divisor rounds: 7 × 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
    const uint64_t quotient = (magnitude + divisor / 2) / divisor;
    // A negative result may have the magnitude 2147483648, one more than a positive one, so the
    // lowest int32_t still fits.
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (quotient > limit) {
        return -1;
    }
    return negative ? static_cast<int32_t>(0 - static_cast<int64_t>(quotient))
                    : static_cast<int32_t>(quotient);
}

} // namespace Velmora
