// Where the burning SDK takes its units from: the machine's drives, or a backend installed in their
// place that stands for other drives (a scripted drive that plays a disc and its faults).
#pragma once

#include "BurningSdk/Unit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::BurningSdk {

// The drives of the SDK and what lies below its C functions. Called from any thread, at times under the
// SDK's own locks: a backend never calls the SDK back.
class BURNINGSDK_API UnitBackend {
public:
    virtual ~UnitBackend();
    // The units the SDK opens with (and lists while it is closed), one per letter.
    virtual std::vector<std::unique_ptr<Unit>> MakeUnits() = 0;
    // What PrimoSDK_Init answers; the SDK opens with the units only on an answer of success. The
    // machine's drives answer PRIMOSDK_INIT_END_NEEDED.
    virtual uint32_t InitResult() { return PRIMOSDK_INIT_END_NEEDED; }
    // What PrimoSDK_GetHandle answers instead of making a handle; PRIMOSDK_OK makes it.
    virtual uint32_t HandleResult() { return PRIMOSDK_OK; }

    // Told of the calls the SDK serves: PrimoSDK_Init and PrimoSDK_End as they start, a handle made
    // or released, a path added to an open image (AddFolder, AddFile), the flags of a write.
    virtual void Initialising() {}
    virtual void Ending() {}
    virtual void HandleOpened() {}
    virtual void HandleReleased() {}
    virtual void ImagePathAdded(const char* /*imagePath*/) {}
    virtual void WriteRequested(uint32_t /*flags*/) {}
};

// Installs `backend` (not owned, outliving its installation) for the whole process: every session
// opened from now on has its units. nullptr returns to the machine's drives.
BURNINGSDK_API void SetUnitBackend(UnitBackend* backend);

} // namespace Velmora::BurningSdk
