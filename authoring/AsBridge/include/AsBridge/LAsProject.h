// LAsProject: one authoring-engine project as the suite sees it (made by LAsBasicFunction).
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"

// An engine project. Made by LAsBasicFunction::CreateProject or OpenProject; ended by Close (which
// deletes it) or by deleting it directly, which also clears the current-project record whichever
// project it names. Outputs are written only on success. One thread at a time.
class ASBRIDGE_API LAsProject : public LAsBase {
public:
    enum Type : int { TYPE_DEFAULT = 0, TYPE_1 = 1, TYPE_2 = 2, TYPE_3 = 3 };
    enum TV : int { TV_NTSC = 0, TV_PAL = 1 };

    // Cleans up first when asked (that error wins), closes the engine project, then deletes this
    // object whatever the results.
    virtual LAsError Close(bool cleanUp) = 0;
    // Engine 2 gives PAL, anything else NTSC.
    virtual LAsError GetTV(TV& tv) = 0;
    // Engine 2 and 3 give 2 and 3, anything else TYPE_DEFAULT.
    virtual LAsError GetType(Type& type) = 0;

protected:
    ~LAsProject() override;
};
