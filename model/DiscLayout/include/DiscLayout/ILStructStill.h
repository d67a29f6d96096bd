// ILStructStill: one picture of a photo album, with its caption, date, rotation and marks.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItemPicture;
class LDateTime;
class LString;

// Every setter marks the still (and so its album) modified, only when the value changes. No locks.
class DISCLAYOUT_API ILStructStill : public virtual ILStructBase {
public:
    virtual void SetDisplayOnMenu(bool display) = 0;
    virtual bool IsDisplayOnMenu() = 0;
    virtual void SetCaption(const LString& caption) = 0;
    virtual const LString& GetCaption() = 0;
    virtual void SetDateTime(const LDateTime& date) = 0;
    virtual const LDateTime& GetDateTime() = 0;
    virtual void SetInSlideShow(bool inSlideShow) = 0;
    virtual bool IsInSlideShow() = 0;
    virtual std::shared_ptr<ILAssetItemPicture> GetPicture() = 0;
    virtual const LString& GetPathName() = 0;
    // Tenths of a degree, normalised into 0..3599; a change is also handed to the picture's tag.
    virtual void SetRotation(int32_t rotation) = 0;
    virtual int32_t GetRotation() = 0;
    // The rotation in quarter turns, 0..3.
    virtual int32_t GetQuarterTurns() = 0;
    virtual void SetThumbnail(bool thumbnail) = 0;
    virtual bool IsThumbnail() = 0;
    ~ILStructStill() override;
};

} // namespace Velmora
