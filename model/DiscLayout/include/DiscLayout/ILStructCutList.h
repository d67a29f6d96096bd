// ILStructCutList: one movie title of the disc, an ordered list of cuts (chapters).
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItem;
class ILStructCut;
class ILStructTitlerTransitionUnit;
class LString;
class LVideoSource;
class LVideoTime;

// The list owns its cuts. Accept and the structural edits said to be locked hold the process-wide
// cut-list lock for their whole run, so walks on other threads never see half an edit; the other
// operations take no lock and rely on their callers to serialise. A visitor run by Accept must not
// call a locked operation of a cut list. A list has no parent: marks stop at it.
class DISCLAYOUT_API ILStructCutList : public virtual ILStructBase {
public:
    virtual unsigned GetCutCount() = 0;
    virtual int32_t GetSelectedCutCount() = 0;
    virtual unsigned GetMaxCutCount() = 0;
    // ArrayIndexOutOfBoundsException "StructCutList::getCut" at or beyond the count.
    virtual ILStructCut* GetStructCut(unsigned index) = 0;
    // The list's index among the titles; NoSuchElementException "CutListKeeper::GetListIndex" when it
    // is not a title.
    virtual unsigned GetCutListIndex() = 0;
    virtual ILStructCut* GetThumbnailCut() = 0;
    virtual unsigned GetThumbnailCutindex() = 0;
    virtual void SetThumbnailCutindex(unsigned index) = 0;
    // Locked. The three Make operations append a new cut; the first two refuse a full list with
    // NumberOfElementsIsAlreadyMaximumException ("StructCutList::MakeStructCut()" and
    // "StructCutList::DivideStructCut()").
    virtual void MakeStructCut() = 0;
    virtual void MakeStructCutFromMedia(std::shared_ptr<ILAssetItem> video,
                                        std::shared_ptr<ILAssetItem> audio, const LVideoSource& source) = 0;
    virtual void MakeStructCutNoLimit() = 0;
    // Takes a cut made by this model (others are ignored) and appends it;
    // NumberOfElementsIsAlreadyMaximumException "StructCutList::AddStructCut()" when full.
    virtual void AddStructCut(ILStructCut* cut) = 0;
    // Takes the cut and inserts it at `index` (the count appends); NumberOfElementsIsAlreadyMaximum
    // "StructCutList::insertCut()" when full, ArrayIndexOutOfBounds "StructCutList::insertCut" beyond.
    virtual void InsertStructCut(ILStructCut* cut, unsigned index) = 0;
    // Locked.
    virtual void DeleteAllStructCuts() = 0;
    virtual void DeleteStructCut(unsigned index) = 0;
    // Locked; hands the cut (without parent) to the caller, who owns it; null for a bad index.
    virtual ILStructCut* RemoveStructCut(unsigned index) = 0;
    virtual void EnsureCutOnMenu() = 0;
    // Locked: appends the material of the cut at `source` to the cut at `target`, then deletes the
    // source cut.
    virtual void CombineStructCut(unsigned source, unsigned target) = 0;
    // Locked: splits the cut at `index` at `position` (cut time); `divided` tells whether two cuts
    // came out (a piece under a second is dropped when `force` is set).
    virtual void DivideStructCut(unsigned index, const LVideoTime& position, bool force, bool& divided) = 0;
    // Locked: places a copy of `titler` at, before or after the cut at `index` by its type.
    virtual void InsertTitlerTransition(unsigned index, ILStructTitlerTransitionUnit& titler) = 0;
    virtual void SetCutListName(const LString& name) = 0;
    virtual const LString& GetCutListName() = 0;
    virtual int32_t GetMenuCutCount() = 0;
    virtual bool IsBilingual() = 0;
    // `multiChannel`: some unit's audio has more than two channels; `bilingual`: some cut is
    // bilingual or bilingual audio is forced. The result is whether it is forced.
    virtual bool GetAudioTraits(bool& multiChannel, bool& bilingual) = 0;
    virtual void SetAudioChannel(int32_t channels) = 0;
    virtual int32_t GetAudioChannel() = 0;
    // A text kept with the list; setting it marks nothing modified.
    virtual void SetExtraText(const LString& text) = 0;
    virtual const LString& GetExtraText() = 0;
    // The last cut of the run from `start` that can share one DVD title; false when `start` is
    // beyond the list.
    virtual bool GetCombinableCutRange(unsigned start, unsigned& last) = 0;
    ~ILStructCutList() override;
};

} // namespace Velmora
