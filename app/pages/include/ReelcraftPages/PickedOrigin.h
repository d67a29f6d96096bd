// Where a picked item came from: the items the content picker chose, and the item's place among
// them. The copy dialog fetches a media server's item through them.
#pragma once

#include <cstddef>
#include <memory>

namespace Velmora {

class QaveCopyItems;

struct PickedOrigin {
    std::shared_ptr<QaveCopyItems> items; // none: an item of no picker, which is never fetched
    size_t index = 0;
};

} // namespace Velmora
