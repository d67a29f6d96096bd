// ILStructMediaUnit: one span of one media item (with an optional audio item) in the DVD structure.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class LDateTime;
class LMpegConversionState;
class LVideoTime;

// The unit's span is its media item's span. Items are shared with the catalogue; a unit holds one
// reference to each. Units take no lock (see ILStructBase).
class DISCLAYOUT_API ILStructMediaUnit : public virtual ILStructBase {
public:
    // The items; empty when there is none.
    virtual std::shared_ptr<ILAssetItem> GetMediaItem() = 0;
    virtual std::shared_ptr<ILAssetItem> GetAudioItem() = 0;
    // Replace the item and mark the unit modified.
    virtual void SetMediaItem(std::shared_ptr<ILAssetItem> item) = 0;
    virtual void SetAudioItem(std::shared_ptr<ILAssetItem> item) = 0;
    // The duration of the media (audio) item's span; NoSuchElementException
    // "StructMediaUnit::GetDuration" without that item.
    virtual LVideoTime GetDuration() = 0;
    virtual LVideoTime GetAudioDuration() = 0;
    // The setters of the flags and the date mark nothing modified.
    virtual bool IsBilingual() = 0;
    virtual void SetBilingual(bool bilingual) = 0;
    virtual void SetRecordingDateTime(const LDateTime& recorded) = 0;
    virtual const LDateTime& GetRecordingDateTime() = 0;
    virtual void SetCanCreateSubtitle(bool canCreate) = 0;
    virtual bool CanCreateSubtitle() = 0;
    virtual const LMpegConversionState& GetMpegConversionState() = 0;
    // Moves the state up to `state` when that is higher; marks the unit modified either way.
    virtual void ChangeMpegConversionState(const LMpegConversionState& state) = 0;
    // A copy of the unit's own kind with clones of its items, owned by the caller; it keeps this
    // unit's parent pointer until its new holder sets its own. Null when memory ran out (plain and
    // titler units) or OutOfMemoryException (transition and shake units).
    virtual ILStructMediaUnit* Clone() = 0;
    ~ILStructMediaUnit() override;
};

} // namespace Velmora
