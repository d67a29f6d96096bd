// AssetItemCollaborators: the default factories and the ones tests put in their place.
#include "AssetItemCollaborators.h"

#include "AssetProbe/ILAssetProbe.h"
#include "FormatShifter/ILFormatShifterManager.h"

#include <atomic>

namespace Velmora {

namespace {

// Holds one replaceable factory pointer each for the conversion manager and the media probe. Null
// stands for the default, which the getters put in on reading, so storing null restores it. The
// pointers are atomic, so a setter and a getter may run on different threads.
std::atomic<FormatShifterManagerFactory> g_managerFactory{nullptr};
std::atomic<AssetProbeFactory> g_probeFactory{nullptr};

} // namespace

FormatShifterManagerFactory CurrentFormatShifterManagerFactory() {
    FormatShifterManagerFactory factory = g_managerFactory.load();
    return factory ? factory : &CreateFormatShifterManager;
}

AssetProbeFactory CurrentAssetProbeFactory() {
    AssetProbeFactory factory = g_probeFactory.load();
    return factory ? factory : &CreateAssetProbe;
}

void SetFormatShifterManagerFactory(FormatShifterManagerFactory factory) {
    g_managerFactory.store(factory);
}

void SetAssetProbeFactory(AssetProbeFactory factory) {
    g_probeFactory.store(factory);
}

} // namespace Velmora
