// ILStructCut: one chapter of a movie title, a run of media units optionally led by a titler.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"

#include <memory>

class QelObserver;
class TImage;

namespace Velmora {

class ILAssetItem;
class ILStructMediaUnit;
class LDateTime;
class LGuid;
class LString;
class LVideoTime;

// A cut owns its units and its thumbnail keeper. Times inside a cut count from 0 at the start of its
// first unit. Edits come from one thread at a time (the walks of its list hold the cut-list lock);
// thumbnail results arrive on a conversion worker (see GetIndexThumbnailAsync).
class DISCLAYOUT_API ILStructCut : public virtual ILStructBase {
public:
    // Always true; a different value marks the cut modified.
    virtual bool SetDisplayOnMenu(bool display) = 0;
    virtual bool GetDisplayOnMenu() = 0;
    virtual void SetCaptionTitle(const LString& caption) = 0;
    virtual const LString& GetCaptionTitle() = 0;
    virtual bool IsBilingual() = 0;
    // Whether `other` may be stored in the same DVD title as this cut.
    virtual bool CanCombine(ILStructCut* other) = 0;
    // The first unit's recording date; an empty cut ignores the setter and answers the null date.
    virtual void SetRecordingDateTime(const LDateTime& recorded) = 0;
    virtual const LDateTime& GetRecordingDateTime() = 0;
    // IllegalArgumentException "StructCut::SetThumbnailIndexTime()" beyond the cut's duration.
    virtual void SetThumbnailIndexTime(const LVideoTime& time) = 0;
    virtual const LVideoTime& GetThumbnailIndexTime() = 0;
    // The item and source position of a moving thumbnail that loops from the thumbnail time to the
    // end of the cut; empty when that stretch is empty.
    virtual std::shared_ptr<ILAssetItem> GetThumbnailLoopMedia(LVideoTime playTime,
                                                               LVideoTime& sourcePosition) = 0;
    // The item playing at `cutTime` and the position in it; empty (and `sourcePosition` untouched)
    // at or beyond the duration.
    virtual std::shared_ptr<ILAssetItem> GetMediaItemByTime(LVideoTime cutTime,
                                                            LVideoTime& sourcePosition) = 0;
    virtual unsigned GetMediaUnitCount() = 0;
    // ArrayIndexOutOfBoundsException "StructCut::getUnit" at or beyond the count.
    virtual ILStructMediaUnit* GetMediaUnit(unsigned index) = 0;
    // Takes a unit made by this model (others are ignored) and appends it.
    virtual void AddMediaUnit(ILStructMediaUnit* unit) = 0;
    virtual void AddMediaUnitFromMedia(const std::shared_ptr<ILAssetItem>& video,
                                       std::shared_ptr<ILAssetItem> audio) = 0;
    // The leading titler's type, or -1.
    virtual int32_t GetTitlerType() = 0;
    // The leading titler, or null.
    virtual ILStructTitlerTransitionUnit* GetTitlerTransition() = 0;
    // A new titler, owned by the caller and placed nowhere, whose background is the first unit's
    // movie item (empty for a picture). ArrayIndexOutOfBoundsException "StructCut::getUnit" for a cut
    // without units; null when memory runs out.
    virtual ILStructTitlerTransitionUnit*
    CreateTitlerTransition(const TITLER_TYPE& type, const LGuid& pluginGuid, const LGuid& transitionGuid) = 0;
    // Appends a titler built from the arguments (to rebuild a cut that is a titler alone).
    virtual void AddTitlerTransitionUnit(const TITLER_TYPE& type, const LGuid& pluginGuid,
                                         const LGuid& transitionGuid, std::shared_ptr<ILAssetItem> video,
                                         std::shared_ptr<ILAssetItem> audio) = 0;
    // Lays a copy of `titler` over the start of the first unit, which then starts the titler's
    // duration later; a titler already there is removed first. IllegalStateException
    // "StructCut::SetTitler" for a cut without units; std::bad_cast for a titler not made here.
    virtual void SetTitler(ILStructTitlerTransitionUnit& titler) = 0;
    // Removes the leading titler and gives the covered unit its in-points back. IllegalStateException
    // "StructCut::RemoveTitlerTransition()" when the titler is the cut's only unit.
    virtual void RemoveTitlerTransition() = 0;
    // Re-derives a laid-over titler from the unit behind it after that unit changed.
    virtual void UpdateTitlerTransition() = 0;
    virtual LVideoTime GetDuration() = 0;
    // The cut's position in its list; NoSuchElementException for a cut in no list.
    virtual unsigned GetCutIndex() = 0;
    virtual unsigned GetCutListIndex() = 0;
    // Starts the extraction of the 80 by 60 thumbnail; `observer` receives a record carrying its own
    // copy of the picture, on the thread that finished the extraction.
    virtual void GetIndexThumbnailAsync(QelObserver* observer) = 0;
    // The picture extracted last (the cut keeps it), or null.
    virtual TImage* GetIndexThumbnail() = 0;
    // Stops `observer` from receiving thumbnails.
    virtual void CancelIndexThumbnail(QelObserver* observer) = 0;
    ~ILStructCut() override;
};

} // namespace Velmora
