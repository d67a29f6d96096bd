// The catalogue hook of the model.
#include "StructCatalogue.h"

#include "AssetItem/ILAssetItemManager.h"

namespace Velmora {

namespace {

ILAssetItemManager* catalogueOverride = nullptr;

} // namespace

ILAssetItemManager* GetStructCatalogue() {
    return catalogueOverride != nullptr ? catalogueOverride : GetAssetItemManager();
}

void SetStructCatalogue(ILAssetItemManager* catalogue) {
    catalogueOverride = catalogue;
}

} // namespace Velmora
