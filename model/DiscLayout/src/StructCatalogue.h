// The media item catalogue as the model reaches it, with a hook through which tests put a double.
#pragma once

#include "DiscLayout/DiscLayoutExport.h"

namespace Velmora {

class ILAssetItemManager;

// The catalogue set by SetStructCatalogue, else the process catalogue (GetAssetItemManager, which
// throws as it does). Not locked: the hook is set before the model is used.
DISCLAYOUT_API ILAssetItemManager* GetStructCatalogue();
// Null returns to the process catalogue. The caller keeps ownership.
DISCLAYOUT_API void SetStructCatalogue(ILAssetItemManager* catalogue);

} // namespace Velmora
