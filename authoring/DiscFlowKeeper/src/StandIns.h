// The download and capsule-import managers of a build without those packages: they
// find no device and queue nothing.
#pragma once

namespace Velmora {

class ILCapsuleIntake;
class ILItemFetcher;

ILItemFetcher* CreateNoItemFetcher();
ILCapsuleIntake* CreateNoCapsuleIntake();

} // namespace Velmora
