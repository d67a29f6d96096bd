// The registry values of cut making, with their defaults.
#include "ClipKeeper/CutMakingSettings.h"

#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/LString.h"
#include "Utility/BilingualShare.h"

namespace Velmora {
namespace {

// Looks up the piece length in the registry on each call, with ten minutes as the fallback, and
// passes on the bilingual threshold from the shared helper.
constexpr uint32_t kDefaultPieceMs = 600000;

} // namespace

uint32_t ReadCutDivideIntervalMs() {
    const LRegistryLoader loader(u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General");
    unsigned long value = 0;
    // A stored 300000 is returned as it is; a stored 0 gives 600000.
    if (!loader.Load(u"CutDivideInterval", value) || value == 0) {
        return kDefaultPieceMs;
    }
    return static_cast<uint32_t>(value);
}

unsigned long ReadBilingualThreshold() {
    return static_cast<unsigned long>(BilingualThreshold());
}

} // namespace Velmora
