// The frames of a list of media items played end to end: which item plays a frame, and the picture
// of a frame. One generator (the picture of one item's file) is kept, so asking again for the frame it
// holds costs nothing and frames inside one item do not open its file again.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "AssetItem/ILAssetItemList.h"
#include "Utility/LVideoTime.h"

#include <cstdint>
#include <memory>

class TImage;

namespace Velmora {

class RLQPAGES_API AssetItemFrameList : public ILAssetItemList {
public:
    AssetItemFrameList();
    ~AssetItemFrameList() override;
    AssetItemFrameList(const AssetItemFrameList&) = delete;
    AssetItemFrameList& operator=(const AssetItemFrameList&) = delete;

    // Replaces the items; the generator of the items before goes.
    void SetItems(const std::vector<std::shared_ptr<ILAssetItem>>& list);
    // The item playing 0-based `frame` of the list (beyond its end the frames wrap round its total
    // length), with the frame's time inside the item's file and the item's index; the first item
    // (time 0) when no item has a length, empty for an empty list.
    std::shared_ptr<ILAssetItem> FindItemAtFrame(int64_t frame, LVideoTime& localTime, int& itemIndex) const;
    // The picture of 1-based `frameNumber`, owned by the list until the next call, or null; `changed`
    // tells whether this call rendered it.
    TImage* GetFrameImage(int frameNumber, bool& changed);

private:
    std::unique_ptr<TImage> m_generator;
    int m_generatorItem = -1;
    int64_t m_generatorFrame = -1; // the item's frame the generator holds
};

} // namespace Velmora
