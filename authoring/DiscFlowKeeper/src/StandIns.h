// The analog capture, download and capsule-import managers of a build without those packages: they
// find no device and queue nothing.
#pragma once

namespace Velmora {

class ILAnalogDeviceManager;
class ILCapsuleIntake;
class ILItemFetcher;

ILAnalogDeviceManager* CreateNoAnalogDeviceManager();
ILItemFetcher* CreateNoItemFetcher();
ILCapsuleIntake* CreateNoCapsuleIntake();

} // namespace Velmora
