// LAsDevice: a disc drive as the authoring engine sees it.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"

// Holds the engine's device record. Deleted by its caller.
class ASBRIDGE_API LAsDevice : public LAsBase {
public:
    // Selects the engine's device `index`; on success `*device` is a new wrapper the caller deletes.
    // The engine's code is logged when it fails.
    static LAsError SelectDevice(unsigned long index, LAsDevice** device);
};
