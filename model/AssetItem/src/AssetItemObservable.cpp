// AssetItemObservable: the key function of the item's one-off observable.
#include "AssetItemObservable.h"

namespace Velmora {

AssetItemObservable::~AssetItemObservable() = default;

} // namespace Velmora
