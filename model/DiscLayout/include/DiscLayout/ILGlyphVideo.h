// ILGlyphVideo: a moving picture on a menu page (a background or a button thumbnail).
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayout/ILGlyph.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class LVideoTime;

class DISCLAYOUT_API ILGlyphVideo : public virtual ILGlyph {
public:
    virtual void GetVideo(std::shared_ptr<ILAssetItem>& video) = 0;
    virtual void GetMaskPicture(std::shared_ptr<ILAssetItem>& mask) = 0;
    // The item and source position that play at `time`: for a button thumbnail linked to a chapter
    // (or a title with chapters: its thumbnail chapter) the chapter's media at that time; otherwise
    // the own video, with `sourceTime` = `time` only for a glyph that is not a button's.
    virtual void GetVideoAt(std::shared_ptr<ILAssetItem>& video, const LVideoTime& time,
                            LVideoTime& sourceTime) = 0;
    ~ILGlyphVideo() override;
};

} // namespace Velmora
