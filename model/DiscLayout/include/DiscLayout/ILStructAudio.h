// ILStructAudio: one piece of background music of a slide show.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <memory>

namespace Velmora {

class ILAssetItemAudio;

// Making an entry for an item with a source record resets the item's span to the whole piece (items
// are shared, so every holder sees it). No operation marks anything modified or locks.
class DISCLAYOUT_API ILStructAudio : public virtual ILStructBase {
public:
    virtual void GetAudio(std::shared_ptr<ILAssetItemAudio>& audio) = 0;
    // A new entry without parent for the same item, owned by the caller.
    virtual ILStructAudio* Clone() = 0;
    ~ILStructAudio() override;
};

} // namespace Velmora
