// ILStructStillList: a photo album: an ordered list of stills with a name and at most one slide show.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <memory>

namespace Velmora {

class ILAssetItemPicture;
class ILStructSlideShow;
class ILStructStill;
class LString;

// The album owns its stills and its slide show; it has no parent, so marks stop at it. Accept holds
// the process-wide still-list lock for the whole walk (stills, then the slide show); the edits take
// no lock and rely on their callers. The display rule: after a still leaves, when stills remain and
// none is shown on the menu, the first one is.
class DISCLAYOUT_API ILStructStillList : public virtual ILStructBase {
public:
    // The album's index in the manager; NoSuchElementException when it is not one of its albums.
    virtual unsigned GetListIndex() = 0;
    virtual void SetName(const LString& name) = 0;
    virtual const LString& GetName() = 0;
    virtual unsigned GetStillCount() = 0;
    // `index` below the count, else `index` minus the count.
    virtual unsigned WrapStillIndex(unsigned index) = 0;
    // ArrayIndexOutOfBoundsException "StructStillList::GetStructStill" at or beyond the count.
    virtual ILStructStill* GetStructStill(unsigned index) = 0;
    // Appends a new still for `picture`.
    virtual void MakeStructStill(std::shared_ptr<ILAssetItemPicture> picture) = 0;
    // Takes a still made by this model and appends it; returns it, or null (nothing done) for others.
    virtual ILStructStill* AddStructStill(ILStructStill* still) = 0;
    // Moves `still` of this album to the end of `destination`.
    virtual void MoveStructStill(ILStructStillList* destination, ILStructStill* still) = 0;
    // ArrayIndexOutOfBoundsException "StructStillList::ChangeStillOrder" for an index beyond.
    virtual void ChangeStillOrder(unsigned from, unsigned to) = 0;
    virtual void DeleteStructStill(ILStructStill* still) = 0;
    // ArrayIndexOutOfBoundsException "StructStillList::DeleteStructStillAt" at or beyond the count.
    virtual void DeleteStructStillAt(unsigned index) = 0;
    virtual void DeleteAllStills() = 0;
    // By path in the shell's order; by date, stills of equal date in path order.
    virtual void SortStillsByPath() = 0;
    virtual void SortStillsByDate() = 0;
    virtual void CreateSlideShow() = 0;
    virtual void DeleteSlideShow() = 0;
    virtual ILStructSlideShow* GetSlideShow() = 0;
    virtual unsigned GetDisplayedStillCount() = 0;
    // ArrayIndexOutOfBoundsException "StructStillList::GetThumbnailStill" for an empty album.
    virtual ILStructStill* GetThumbnailStill() = 0;
    // The first still marked as thumbnail; 0 when none is.
    virtual unsigned GetThumbnailStillIndex() = 0;
    // ArrayIndexOutOfBoundsException "StructStillList::SetThumbnailStillindex" at or beyond the count.
    virtual void SetThumbnailStillindex(unsigned index) = 0;
    ~ILStructStillList() override;
};

} // namespace Velmora
