// What the tours share: the format of a registered movie, and the video system it chooses for the disc.
#pragma once

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "Utility/LVideoFormat.h"

#include <memory>

namespace TourSupport {

// The analysed format of a movie item; null when the item is empty or not a movie.
inline const Velmora::LVideoFormat* VideoOf(const std::shared_ptr<Velmora::ILAssetItem>& item) {
    std::shared_ptr<Velmora::ILAssetItemInfo> source = item ? item->GetSourceInfo() : nullptr;
    return source ? dynamic_cast<const Velmora::LVideoFormat*>(source->GetFormat()) : nullptr;
}

// A movie of the PAL system, or one whose system is unknown but whose rate is 25 or 50 a second.
inline bool IsPalMovie(const Velmora::LVideoFormat& format) {
    const uint32_t rate = format.frameRate;
    return format.videoSystem == Velmora::VS_PAL ||
           (format.videoSystem != Velmora::VS_NTSC &&
            ((rate >= 2475 && rate <= 2525) || (rate >= 4950 && rate <= 5050)));
}

} // namespace TourSupport
