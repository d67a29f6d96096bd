// AssetItemVideo: a movie item, analysed by the media probe.
#pragma once

#include "AssetItem.h"

#include "AssetItem/ILAssetItemVideo.h"

namespace Velmora {

class AssetItemVideo final : public AssetItem, public ILAssetItemVideo {
public:
    explicit AssetItemVideo(unsigned long id) : AssetItem(id) {}
    ~AssetItemVideo() override;

protected:
    // The known-data gate, then the probe; the probe's format must be an LVideoFormat (any other
    // class throws std::bad_cast). Sets the span to the movie's duration when it is still 0/0.
    std::unique_ptr<LMediaFormat> AnalyzeSource() override;
    std::shared_ptr<ILAssetItem> RegisterSameKind(ILAssetItemManager& catalogue, const LFile& file) override;
};

} // namespace Velmora
