// The registry values of cut making, with their defaults.
#include "ClipKeeper/CutMakingSettings.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/LString.h"

namespace Velmora {
namespace {

constexpr uint32_t kDefaultPieceMs = 600000;
constexpr unsigned long kDefaultBilingualThreshold = 20;

} // namespace

uint32_t ReadCutDivideIntervalMs() {
    const LRegistryLoader loader(u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General");
    unsigned long value = 0;
    if (!loader.Load(u"CutDivideInterval", value) || value == 0) {
        return kDefaultPieceMs;
    }
    return static_cast<uint32_t>(value);
}

unsigned long ReadBilingualThreshold() {
    unsigned long value = kDefaultBilingualThreshold;
    try {
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\VideoCapsule");
        if (!registry.Load(u"\\BilingualThreshold", value)) {
            value = kDefaultBilingualThreshold;
        }
    } catch (const SystemApiErrorException&) {
        // A key that cannot be opened reads as missing.
        value = kDefaultBilingualThreshold;
    }
    return value;
}

} // namespace Velmora
