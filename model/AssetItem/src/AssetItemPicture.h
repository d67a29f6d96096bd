// AssetItemPicture: a still-picture item, analysed through the image generator.
#pragma once

#include "AssetItem.h"

#include "AssetItem/ILAssetItemPicture.h"

namespace Velmora {

class AssetItemPicture final : public AssetItem, public ILAssetItemPicture {
public:
    explicit AssetItemPicture(unsigned long id) : AssetItem(id) {}
    ~AssetItemPicture() override;

    TImage* CreateImage() override;
    void SetPictureTag(long tag) override;
    long GetPictureTag() override;

protected:
    // Size, codec, shooting date (Exif, else the file's local last-write time), file size; the span
    // becomes 0 to 1000 ms when it is still 0/0.
    std::unique_ptr<LMediaFormat> AnalyzeSource() override;
    std::shared_ptr<ILAssetItem> RegisterSameKind(ILAssetItemManager& catalogue, const LFile& file) override;
    void CopyKindFields(AssetItem& clone) override;

private:
    long m_pictureTag = 0;
};

} // namespace Velmora
