// The media item catalogue as the model reaches it, with a hook through which tests put a double.
#pragma once

namespace Velmora {

class ILAssetItemManager;

// The catalogue set by SetStructCatalogue, else the process catalogue (GetAssetItemManager, which
// throws as it does). Not locked: the hook is set before the model is used.
ILAssetItemManager* GetStructCatalogue();
// Null returns to the process catalogue. The caller keeps ownership.
void SetStructCatalogue(ILAssetItemManager* catalogue);

} // namespace Velmora
