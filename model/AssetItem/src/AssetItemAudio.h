// AssetItemAudio: an audio item, analysed by our own WAV and MP3 readers or the media engine.
#pragma once

#include "AssetItem.h"

#include "AssetItem/ILAssetItemAudio.h"

namespace Velmora {

class AssetItemAudio final : public AssetItem, public ILAssetItemAudio {
public:
    explicit AssetItemAudio(unsigned long id) : AssetItem(id) {}
    ~AssetItemAudio() override;

protected:
    std::unique_ptr<LMediaFormat> AnalyzeSource() override;
    std::shared_ptr<ILAssetItem> RegisterSameKind(ILAssetItemManager& catalogue, const LFile& file) override;
};

} // namespace Velmora
