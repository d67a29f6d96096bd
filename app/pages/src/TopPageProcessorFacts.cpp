// The top page's processor facts.
#include "ReelcraftPages/TopPageProcessorFacts.h"

#include "CoreKit/LProcessorInformation.h"

#include <mutex>
#include <optional>

namespace Velmora {
namespace {
std::mutex g_factsLock;
std::optional<TopPageProcessorFacts> g_setFacts;
} // namespace

// A family of -1 drops the facts set before, and mhz and mobile are then ignored.
void SetTopPageProcessorFacts(int family, unsigned long mhz, bool mobile) {
    const std::lock_guard<std::mutex> hold(g_factsLock);
    if (family == -1) {
        g_setFacts.reset();
    } else {
        g_setFacts = TopPageProcessorFacts{family, mhz, mobile};
    }
}

TopPageProcessorFacts GetTopPageProcessorFacts() {
    {
        // The lock covers the copy alone, so a caller holds its own facts whatever is set later.
        const std::lock_guard<std::mutex> hold(g_factsLock);
        if (g_setFacts) {
            return *g_setFacts;
        }
    }
    // Read once, at the first call that finds no set facts; dropping set facts later gives this
    // same answer again.
    static const TopPageProcessorFacts machine = [] {
        const LProcessorInformation information;
        return TopPageProcessorFacts{static_cast<int>(information.GetProcessorFamily()),
                                     information.GetProcessorSpeed(), information.IsMobileProcessor()};
    }();
    return machine;
}

} // namespace Velmora
