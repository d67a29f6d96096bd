// AssetItemCollaborators: where the catalogue and the movie items get their conversion manager and
// media probe from.
#pragma once

namespace Velmora {

class ILFormatShifterManager;
struct ILAssetProbe;

using FormatShifterManagerFactory = ILFormatShifterManager* (*)();
using AssetProbeFactory = ILAssetProbe* (*)();

// The factories in force: the FormatShifter and AssetProbe deliverables' own by default.
FormatShifterManagerFactory CurrentFormatShifterManagerFactory();
AssetProbeFactory CurrentAssetProbeFactory();

// Replace the factories (null restores the defaults). For tests, which put doubles in their place;
// set them before the catalogue first needs them.
void SetFormatShifterManagerFactory(FormatShifterManagerFactory factory);
void SetAssetProbeFactory(AssetProbeFactory factory);

} // namespace Velmora
