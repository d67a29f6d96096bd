// AudioTimelineResults: the rendered sound of a run's titles and slide shows.
#pragma once

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemList.h"

#include <memory>
#include <vector>

namespace Velmora {

// One AC-3 list per title, in title order: the main sound, and the left and right channels of
// bilingual titles (an entry may be empty: that cut or run of cuts has no rendered sound); and one
// AC-3 file per converted slide show.
struct AudioTimelineResults {
    std::vector<ILAssetItemList> mainLists;
    std::vector<ILAssetItemList> leftLists;
    std::vector<ILAssetItemList> rightLists;
    std::vector<std::shared_ptr<ILAssetItem>> slideshowFiles;
};

} // namespace Velmora
