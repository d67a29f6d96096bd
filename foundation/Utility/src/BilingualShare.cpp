// The bilingual share and its threshold.
#include "Utility/BilingualShare.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"

namespace Velmora {

namespace {
constexpr int32_t kBilingualMode = 2;
constexpr unsigned long kDefaultBilingualThreshold = 20;
} // namespace

int BilingualShare(const std::vector<AudioModeChange>& changes, uint64_t duration) {
    if (duration == 0) {
        return 0;
    }
    int32_t previous = -1;
    uint64_t spanStart = 0;
    uint64_t sum = 0;
    for (const AudioModeChange& change : changes) {
        if (change.mode == previous) {
            continue;
        }
        if (change.time > spanStart) {
            if (previous == kBilingualMode) {
                sum += change.time - spanStart;
            }
            spanStart = change.time;
        }
        previous = change.mode;
    }
    if (previous == kBilingualMode && duration > spanStart) {
        sum += duration - spanStart;
    }
    return static_cast<int>(sum * 100 / duration);
}

int BilingualThreshold() {
    unsigned long threshold = kDefaultBilingualThreshold;
    try {
        // The value's own name first; the name with a leading backslash, as older versions wrote it,
        // when that is missing.
        LRegistry key(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\VideoCapsule"));
        if (!key.Load(LString(u"BilingualThreshold"), threshold) &&
            !key.Load(LString(u"\\BilingualThreshold"), threshold)) {
            threshold = kDefaultBilingualThreshold;
        }
    } catch (const SystemApiErrorException&) {
        // A key that cannot be opened reads as missing.
        threshold = kDefaultBilingualThreshold;
    }
    return static_cast<int>(threshold);
}

} // namespace Velmora
